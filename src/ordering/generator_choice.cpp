// The chain's Schreier generators, filtered to small involutions; and a
// generator's row permutations taken out of it.
#include "ordering/generator_choice.hpp"

#include <algorithm>
#include <set>

#include "ordering/stabiliser_chain.hpp"

namespace symbreak {
namespace {

constexpr uint64_t kBudget = uint64_t{1} << 21;
constexpr size_t kExtra = 16;

bool isInvolution(const Permutation& p) {
  return std::all_of(p.entries.begin(), p.entries.end(),
                     [&](const Permutation::Entry& e) { return p.apply(e.image) == e.var; });
}

}  // namespace

PermutationTable smallInvolutions(const PermutationTable& generators) {
  size_t largest = 0, given = 0;
  for (const Permutation& p : generators) {
    largest = std::max(largest, p.entries.size());
    given += !p.entries.empty();
  }
  PermutationTable found;
  if (largest < 4) return found;
  StabiliserChain chain = stabiliserChain(generators, kBudget);
  PermutationTable& made = chain.witnesses.generators;
  for (size_t g = given; g < made.size(); ++g) {
    if (made[g].entries.size() < largest && isInvolution(made[g]))
      found.push_back(std::move(made[g]));
  }
  std::stable_sort(found.begin(), found.end(), [](const Permutation& a, const Permutation& b) {
    return a.entries.size() < b.entries.size();
  });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  if (found.size() > given + kExtra) found.resize(given + kExtra);
  return found;
}

Permutation withoutRowPermutations(const Permutation& p, const std::vector<LiteralMatrix>& matrices,
                                   const std::vector<MatrixCell>& cells) {
  Permutation out = p;
  for (size_t i = 0; i < matrices.size(); ++i) {
    const LiteralMatrix& m = matrices[i];
    const auto inMatrix = [&](int32_t var) {
      return static_cast<size_t>(var) < cells.size() &&
             cells[static_cast<size_t>(var)].matrix == static_cast<int32_t>(i);
    };
    // Where each row goes, and how many of its cells are moved.
    std::vector<int64_t> target(m.rowCount(), -1);
    std::vector<size_t> moved(m.rowCount(), 0);
    bool rows = true, anyRow = false;
    for (const Permutation::Entry& e : out.entries) {
      if (!inMatrix(e.var)) continue;
      const int32_t to = variableOf(e.image);
      if (!inMatrix(to)) {
        rows = false;
        break;
      }
      const uint32_t r = cells[static_cast<size_t>(e.var)].row;
      const uint32_t q = cells[static_cast<size_t>(to)].row;
      if (target[r] != -1 && target[r] != q) {
        rows = false;
        break;
      }
      target[r] = q;
      ++moved[r];
      anyRow = anyRow || q != r;
    }
    if (!rows || !anyRow) continue;
    // A row that goes elsewhere goes whole; the others stay; no two rows
    // go to the same one.
    std::vector<char> hit(m.rowCount(), 0);
    for (size_t r = 0; r < m.rowCount() && rows; ++r) {
      if (target[r] == -1) target[r] = static_cast<int64_t>(r);
      if (target[r] != static_cast<int64_t>(r) && moved[r] != m.columnCount()) rows = false;
      if (hit[static_cast<size_t>(target[r])]++) rows = false;
    }
    if (!rows) continue;
    // The inverse of the whole-row permutation: rows[target[r]][c] back to
    // rows[r][c].
    Permutation back;
    for (size_t r = 0; r < m.rowCount(); ++r) {
      const auto q = static_cast<size_t>(target[r]);
      if (q == r) continue;
      for (size_t c = 0; c < m.columnCount(); ++c) {
        const Literal from = m.rows[q][c], to = m.rows[r][c];
        back.entries.push_back({variableOf(from), from > 0 ? to : -to});
      }
    }
    std::sort(back.entries.begin(), back.entries.end(),
              [](const auto& a, const auto& b) { return a.var < b.var; });
    out = compose(out, back);
  }
  return out;
}

}  // namespace symbreak
