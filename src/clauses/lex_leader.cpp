// Completion, reduction and the chained lex-leader construction: per
// generator one unit clause for the first position, then four clauses per
// ordinary position under the chain's auxiliary variable, and two clauses at
// a last position, which ends the chain.
#include "clauses/lex_leader.hpp"

#include <algorithm>
#include <limits>

namespace symbreak {

PermutationTable completePermutations(const std::vector<LiteralMap>& certified) {
  PermutationTable table;
  table.reserve(certified.size());
  for (const LiteralMap& map : certified) {
    Permutation p;
    for (auto [from, to] : map.pairs) {
      if (from > 0 && from != to) p.entries.push_back({from, to});
    }
    std::sort(p.entries.begin(), p.entries.end(),
              [](const auto& a, const auto& b) { return a.var < b.var; });
    p.entries.erase(std::unique(p.entries.begin(), p.entries.end()), p.entries.end());
    table.push_back(std::move(p));
  }
  return table;
}

std::vector<ReducedPermutation> reducePermutations(const PermutationTable& table) {
  std::vector<ReducedPermutation> reduced;
  reduced.reserve(table.size());
  std::vector<char> visited;
  std::vector<char> dropped;
  std::vector<char> last;
  for (const Permutation& p : table) {
    const auto& entries = p.entries;
    visited.assign(entries.size(), 0);
    dropped.assign(entries.size(), 0);
    last.assign(entries.size(), 0);
    for (size_t j = 0; j < entries.size(); ++j) {
      if (visited[j]) continue;
      if (entries[j].image == -entries[j].var) {  // a phase shift
        visited[j] = last[j] = 1;
        continue;
      }
      // Walk the cycle of variables from its smallest member; a walk that
      // leaves the entries or runs longer than them is no cycle and ends
      // without dropping anything.
      size_t largest = j;
      size_t minus = 0;
      size_t h = j;
      bool closed = false;
      for (size_t steps = 0; steps <= entries.size(); ++steps) {
        visited[h] = 1;
        if (entries[h].var > entries[largest].var) largest = h;
        minus += entries[h].image < 0;
        h = p.indexOf(variableOf(entries[h].image));
        if (h == j) {
          closed = true;
          break;
        }
        if (h == entries.size() || visited[h]) break;
      }
      if (!closed) continue;
      if (minus % 2 == 0) {
        dropped[largest] = 1;
      } else {
        last[largest] = 1;
      }
    }
    ReducedPermutation r;
    for (size_t j = 0; j < entries.size(); ++j) {
      if (!dropped[j]) r.positions.push_back({entries[j].var, entries[j].image, last[j] != 0});
    }
    reduced.push_back(std::move(r));
  }
  return reduced;
}

Result<SbpClauses> generateSbpClauses(const std::vector<ReducedPermutation>& reduced,
                                      int32_t varsNum, uint64_t maxPositions) {
  SbpClauses out;
  ClauseList& sbp = out.clauses;
  int64_t nextVar = varsNum;
  auto newVar = [&]() -> Literal { return static_cast<Literal>(++nextVar); };
  for (const ReducedPermutation& r : reduced) {
    const auto& pos = r.positions;
    if (pos.empty()) continue;
    out.chains.push_back({static_cast<size_t>(&r - reduced.data()), sbp.size(), 0});
    uint64_t limit = maxPositions == 0 ? pos.size() : std::min<uint64_t>(maxPositions, pos.size());
    if (nextVar + static_cast<int64_t>(limit) > std::numeric_limits<int32_t>::max()) {
      return Error{"", 0, "too many auxiliary variables for 32-bit variable numbers"};
    }
    // A chain cut short by maxPositions ends at its last compared position.
    const bool cut = limit < pos.size();
    const auto& first = pos[0];
    if (first.image == -first.var) {
      sbp.addClause(std::vector<Literal>{-first.var});
      continue;
    }
    sbp.addClause(std::vector<Literal>{-first.var, first.image});
    if (cut && limit == 1) continue;
    Literal e = newVar();
    sbp.addClause(std::vector<Literal>{e});
    Literal p = first.var;
    Literal pImage = first.image;
    for (uint64_t j = 1; j < limit; ++j) {
      const Literal k = pos[j].var;
      const Literal kImage = pos[j].image;
      if (kImage == -k) {  // a phase shift: x(k) must be false
        sbp.addClause(std::vector<Literal>{-e, -p, -k});
        sbp.addClause(std::vector<Literal>{-e, pImage, -k});
        break;
      }
      sbp.addClause(std::vector<Literal>{-e, -p, -k, kImage});
      if (pos[j].last || (cut && j + 1 == limit)) {
        sbp.addClause(std::vector<Literal>{-e, pImage, -k, kImage});
        break;
      }
      const Literal next = newVar();
      sbp.addClause(std::vector<Literal>{-e, -p, next});
      sbp.addClause(std::vector<Literal>{-e, pImage, -k, kImage});
      sbp.addClause(std::vector<Literal>{-e, pImage, next});
      p = k;
      pImage = kImage;
      e = next;
    }
  }
  for (size_t c = 0; c < out.chains.size(); ++c) {
    const size_t end = c + 1 < out.chains.size() ? out.chains[c + 1].firstClause : sbp.size();
    out.chains[c].clauseCount = end - out.chains[c].firstClause;
  }
  out.nextVar = static_cast<int32_t>(nextVar);
  return out;
}

}  // namespace symbreak
