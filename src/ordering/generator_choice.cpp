// The chain's Schreier generators, filtered to small involutions; the
// conjugates of involutions that reach past the matrices found.
#include "ordering/generator_choice.hpp"

#include <algorithm>
#include <set>

#include "ordering/stabiliser_chain.hpp"

namespace symbreak {
namespace {

constexpr uint64_t kBudget = uint64_t{1} << 21;
constexpr size_t kExtra = 16;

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
    if (made[g].entries.size() < largest && made[g].isInvolution())
      found.push_back(std::move(made[g]));
  }
  std::stable_sort(found.begin(), found.end(), [](const Permutation& a, const Permutation& b) {
    return a.entries.size() < b.entries.size();
  });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  if (found.size() > given + kExtra) found.resize(given + kExtra);
  return found;
}

PermutationTable rowConjugates(const PermutationTable& generators,
                               const std::vector<LiteralMatrix>& matrices, int32_t varsNum) {
  PermutationTable found;
  const std::vector<MatrixCell> cells = matrixCells(matrices, varsNum, false);
  const auto cellOf = [&](int32_t var) {
    const auto v = static_cast<size_t>(var);
    return v < cells.size() ? cells[v] : MatrixCell{};
  };
  bool inside = false, outside = false;
  for (const Permutation& p : generators)
    for (const auto& e : p.entries) (cellOf(e.var).matrix != -1 ? inside : outside) = true;
  if (!inside || !outside) return found;
  // A conjugate moves as many literals as its involution: twice the columns
  // of the matrix whose row it moves.
  std::set<size_t> sizes;
  for (const LiteralMatrix& m : matrices) sizes.insert(2 * m.columnCount());
  const size_t most = generators.size() + kExtra;
  Spread k;
  k.reset(varsNum);
  uint64_t work = 0;
  for (size_t a = 0; a < generators.size() && found.size() < most && work < kBudget; ++a) {
    k.set(generators[a]);
    for (size_t b = 0; b < generators.size() && found.size() < most && work < kBudget; ++b) {
      const Permutation& g = generators[b];
      if (a == b || !sizes.count(g.entries.size()) || !g.isInvolution()) continue;
      work += g.entries.size();
      const size_t half = g.entries.size() / 2;
      // k g k^-1 moves k(v) for every v that g moves: it must move one
      // whole row of a matrix and as many literals of none.
      MatrixCell row;
      size_t in = 0, out = 0;
      bool oneRow = true;
      for (const auto& e : g.entries) {
        const MatrixCell c = cellOf(variableOf(k(e.var)));
        if (c.matrix == -1) {
          ++out;
        } else if (in++ == 0) {
          row = c;
        } else {
          oneRow = oneRow && c.matrix == row.matrix && c.row == row.row;
        }
        if (!oneRow || in > half || out > half) break;
      }
      if (!oneRow || in == 0 || in != out ||
          in != matrices[static_cast<size_t>(row.matrix)].columnCount()) {
        continue;
      }
      // Few pass: each is formed and compared in full.
      Permutation c = compose(compose(inverse(generators[a]), g), generators[a]);
      const auto same = [&](const Permutation& p) { return p == c; };
      if (std::none_of(generators.begin(), generators.end(), same) &&
          std::none_of(found.begin(), found.end(), same)) {
        found.push_back(std::move(c));
      }
    }
    k.unset(generators[a]);
  }
  return found;
}

}  // namespace symbreak
