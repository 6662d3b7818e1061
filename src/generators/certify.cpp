// Certifying a generator: first that its pairs form a function that is a
// bijection on the literals it moves and commutes with negation, then that
// the image of every clause touching a moved variable is again a clause.
#include "generators/certify.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace symbreak {
namespace {

std::string clauseText(const std::vector<Literal>& lits) {
  std::string text;
  for (Literal lit : lits) text += std::to_string(lit) + " ";
  return text + "0";
}

uint64_t hashOf(const std::vector<Literal>& sorted) {
  uint64_t h = 0x9e3779b97f4a7c15ull ^ sorted.size();
  for (Literal lit : sorted) {
    h ^= static_cast<uint32_t>(lit);
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 32;
  }
  return h;
}

void normalize(std::vector<Literal>& lits) {
  if (lits.size() <= 8) {  // the usual clause: insertion sort, no call overhead
    for (size_t i = 1; i < lits.size(); ++i) {
      const Literal x = lits[i];
      size_t j = i;
      for (; j > 0 && lits[j - 1] > x; --j) lits[j] = lits[j - 1];
      lits[j] = x;
    }
  } else {
    std::sort(lits.begin(), lits.end());
  }
  lits.erase(std::unique(lits.begin(), lits.end()), lits.end());
}

}  // namespace

struct Certifier::Index {
  std::vector<char> inScope;  // by variable: moved by some generator
  // Clauses touching the scope, by variable: occ[occStart[v] .. occStart[v+1]).
  std::vector<uint64_t> occStart;
  std::vector<uint32_t> occ;
  // Open addressing over the clauses in scope, as sets: slot -> clause + 1.
  std::vector<uint32_t> slots;
  std::vector<uint32_t> fingerprints;
  uint64_t mask = 0;
  // Scratch.
  std::vector<uint32_t> stamp;  // by clause, for visiting each clause once
  uint32_t round = 0;
  std::vector<Literal> a, b;
};

Certifier::Certifier(const Formula& formula, std::span<const LiteralMap> generators)
    : formula_(formula), index_(std::make_unique<Index>()) {
  Index& ix = *index_;
  // Sized by the largest variable the generators move, not by the problem
  // line's count.
  const size_t varsNum = static_cast<size_t>(std::max(formula.varsNum, 0));
  size_t n = 0;
  for (const LiteralMap& map : generators) {
    for (auto [from, to] : map.pairs) {
      for (Literal lit : {from, to}) {
        size_t var = static_cast<size_t>(variableOf(lit));
        if (from != to && var <= varsNum) n = std::max(n, var);
      }
    }
  }
  if (n == 0) return;
  ix.inScope.assign(n + 1, 0);
  for (const LiteralMap& map : generators) {
    for (auto [from, to] : map.pairs) {
      if (from == to) continue;
      for (Literal lit : {from, to}) {
        size_t var = static_cast<size_t>(variableOf(lit));
        if (var >= 1 && var <= n) ix.inScope[var] = 1;
      }
    }
  }
  auto inScope = [&](int32_t var) { return static_cast<size_t>(var) <= n && ix.inScope[var]; };
  const ClauseList& clauses = formula.clauses;
  if (clauses.size() >= UINT32_MAX) return;  // too many clauses to index: certify() refuses
  // One pass over the formula finds the clauses touching the scope; only
  // those are read again.
  ix.occStart.assign(n + 2, 0);
  std::vector<uint32_t> touching;
  for (size_t c = 0; c < clauses.size(); ++c) {
    bool touches = false;
    for (Literal lit : clauses[c]) {
      if (inScope(variableOf(lit))) {
        ++ix.occStart[variableOf(lit) + 1];
        touches = true;
      }
    }
    if (touches) touching.push_back(static_cast<uint32_t>(c));
  }
  for (size_t v = 1; v <= n + 1; ++v) ix.occStart[v] += ix.occStart[v - 1];
  ix.occ.resize(ix.occStart[n + 1]);
  std::vector<uint64_t> fill(ix.occStart.begin(), ix.occStart.end() - 1);
  uint64_t capacity = 16;
  while (capacity < touching.size() + touching.size() / 2 + 1) capacity *= 2;
  ix.slots.assign(capacity, 0);
  ix.fingerprints.assign(capacity, 0);
  ix.mask = capacity - 1;
  for (uint32_t c : touching) {
    for (Literal lit : clauses[c]) {
      if (inScope(variableOf(lit))) ix.occ[fill[variableOf(lit)]++] = c;
    }
    ix.a.assign(clauses[c].begin(), clauses[c].end());
    normalize(ix.a);
    uint64_t h = hashOf(ix.a);
    uint64_t slot = h & ix.mask;
    while (ix.slots[slot] != 0) slot = (slot + 1) & ix.mask;
    ix.slots[slot] = c + 1;
    ix.fingerprints[slot] = static_cast<uint32_t>(h >> 32);
  }
  ix.stamp.assign(clauses.size(), 0);
}

Certifier::~Certifier() = default;

namespace {

using MovedPairs = std::vector<std::pair<Literal, Literal>>;

Literal imageIn(const MovedPairs& pairs, Literal lit) {
  auto it = std::lower_bound(pairs.begin(), pairs.end(), std::make_pair(lit, INT32_MIN));
  return it != pairs.end() && it->first == lit ? it->second : lit;
}

// The moved (literal, image) pairs of `map`, sorted, once it is known to be
// a permutation of the literals that commutes with negation.
Result<MovedPairs> movedPairs(const LiteralMap& map, int64_t n) {
  auto refuse = [](std::string why) { return Error{"", 0, std::move(why)}; };

  // A function: every literal mapped at most once, and within range.
  MovedPairs pairs;
  pairs.reserve(map.pairs.size());
  for (auto [from, to] : map.pairs) {
    if (from == 0 || to == 0 || variableOf(from) > n || variableOf(to) > n) {
      return refuse("maps " + std::to_string(from) + " -> " + std::to_string(to) +
                    ", outside the formula's literals");
    }
    pairs.emplace_back(from, to);
  }
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  for (size_t i = 1; i < pairs.size(); ++i) {
    if (pairs[i].first == pairs[i - 1].first) {
      return refuse("maps " + std::to_string(pairs[i].first) + " to both " +
                    std::to_string(pairs[i - 1].second) + " and " +
                    std::to_string(pairs[i].second));
    }
  }
  std::erase_if(pairs, [](const auto& p) { return p.first == p.second; });
  auto image = [&](Literal lit) { return imageIn(pairs, lit); };
  // A bijection: images distinct, and every image is itself moved (a fixed
  // literal already maps onto itself).
  std::vector<Literal> images;
  images.reserve(pairs.size());
  for (auto [from, to] : pairs) {
    if (image(to) == to) {
      return refuse("is not a permutation: " + std::to_string(from) + " and " + std::to_string(to) +
                    " both map to " + std::to_string(to));
    }
    images.push_back(to);
  }
  std::sort(images.begin(), images.end());
  for (size_t i = 1; i < images.size(); ++i) {
    if (images[i] == images[i - 1]) {
      return refuse("is not a permutation: two literals map to " + std::to_string(images[i]));
    }
  }
  for (auto [from, to] : pairs) {
    if (image(-from) != -to) {
      return refuse("does not respect negation: " + std::to_string(from) + " -> " +
                    std::to_string(to) + " but " + std::to_string(-from) + " -> " +
                    std::to_string(image(-from)));
    }
  }
  return pairs;
}

}  // namespace

Status checkPermutation(const LiteralMap& map, int64_t varsNum) {
  Result<MovedPairs> pairs = movedPairs(map, varsNum);
  if (!pairs) return pairs.error();
  return std::nullopt;
}

Status Certifier::certify(const LiteralMap& map) {
  auto refuse = [](std::string why) { return Error{"", 0, std::move(why)}; };
  Result<MovedPairs> moved = movedPairs(map, formula_.varsNum);
  if (!moved) return moved.error();
  const MovedPairs& pairs = moved.value();
  auto image = [&](Literal lit) { return imageIn(pairs, lit); };
  if (pairs.empty()) return std::nullopt;

  // The clause set onto itself.
  Index& ix = *index_;
  const ClauseList& clauses = formula_.clauses;
  if (++ix.round == 0) {
    std::fill(ix.stamp.begin(), ix.stamp.end(), 0);
    ix.round = 1;
  }
  for (auto [from, to] : pairs) {
    if (from < 0) continue;  // each moved variable once, by its positive literal
    if (static_cast<size_t>(from) >= ix.inScope.size() || !ix.inScope[from] ||
        ix.occStart.empty()) {
      return refuse("moves a variable it was not indexed for");
    }
    for (uint64_t k = ix.occStart[from]; k < ix.occStart[from + 1]; ++k) {
      uint32_t c = ix.occ[k];
      if (ix.stamp[c] == ix.round) continue;
      ix.stamp[c] = ix.round;
      ix.a.clear();
      for (Literal lit : clauses[c]) ix.a.push_back(image(lit));
      normalize(ix.a);
      uint64_t h = hashOf(ix.a);
      bool found = false;
      for (uint64_t slot = h & ix.mask; ix.slots[slot] != 0; slot = (slot + 1) & ix.mask) {
        if (ix.fingerprints[slot] != static_cast<uint32_t>(h >> 32)) continue;
        auto candidate = clauses[ix.slots[slot] - 1];
        ix.b.assign(candidate.begin(), candidate.end());
        normalize(ix.b);
        if (ix.b == ix.a) {
          found = true;
          break;
        }
      }
      if (!found) {
        std::vector<Literal> original(clauses[c].begin(), clauses[c].end());
        return refuse("maps the clause \"" + clauseText(original) + "\" onto \"" +
                      clauseText(ix.a) + "\", which is no clause of the formula");
      }
    }
  }
  return std::nullopt;
}

}  // namespace symbreak
