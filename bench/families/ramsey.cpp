// Builds the Ramsey clauses by walking the vertex subsets of each size.
#include "families/ramsey.hpp"

#include <cstddef>
#include <vector>

namespace symbreak::families {
namespace {

// Calls visit(subset) for every k-subset of 0..n-1 in lexicographic order.
template <class Visit>
void subsets(int32_t n, int32_t k, Visit visit) {
  if (k > n) return;
  std::vector<int32_t> pick(static_cast<size_t>(k));
  for (int32_t i = 0; i < k; ++i) pick[i] = i;
  for (;;) {
    visit(pick);
    int32_t i = k - 1;
    while (i >= 0 && pick[i] == n - k + i) --i;
    if (i < 0) return;
    ++pick[i];
    for (int32_t j = i + 1; j < k; ++j) pick[j] = pick[j - 1] + 1;
  }
}

void cliqueClauses(CnfFormula& f, int32_t n, int32_t k, int32_t sign) {
  subsets(n, k, [&](const std::vector<int32_t>& pick) {
    Clause clause;
    for (size_t a = 0; a < pick.size(); ++a)
      for (size_t b = a + 1; b < pick.size(); ++b)
        clause.push_back(sign * edgeVariable(n, pick[a], pick[b]));
    f.clauses.push_back(std::move(clause));
  });
}

}  // namespace

int32_t edgeVariable(int32_t n, int32_t i, int32_t j) {
  // Edges {i, *} come after the i rows before them: i*n - i(i+1)/2 of them.
  return i * n - i * (i + 1) / 2 + (j - i - 1) + 1;
}

CnfFormula ramsey(int32_t s, int32_t t, int32_t n) {
  CnfFormula f;
  f.vars = n * (n - 1) / 2;
  cliqueClauses(f, n, s, -1);
  cliqueClauses(f, n, t, +1);
  return f;
}

}  // namespace symbreak::families
