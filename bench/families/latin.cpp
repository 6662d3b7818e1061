// Writes the Latin-square constraints, the orthogonality links of MOLS, and
// the seeded givens of a single square.
#include "families/latin.hpp"

#include <cstddef>
#include <numeric>
#include <vector>

#include "families/rng.hpp"

namespace symbreak::families {
namespace {

void exactlyOne(CnfFormula& f, const Clause& lits) {
  f.clauses.push_back(lits);
  for (size_t a = 0; a < lits.size(); ++a)
    for (size_t b = a + 1; b < lits.size(); ++b) f.clauses.push_back({-lits[a], -lits[b]});
}

// Variable of square s, row r, column c, symbol v.
struct Layout {
  int32_t n;
  int32_t operator()(int32_t s, int32_t r, int32_t c, int32_t v) const {
    return ((s * n + r) * n + c) * n + v + 1;
  }
};

void squareClauses(CnfFormula& f, Layout x, int32_t s) {
  const int32_t n = x.n;
  Clause lits(static_cast<size_t>(n));
  for (int32_t r = 0; r < n; ++r)
    for (int32_t c = 0; c < n; ++c) {
      for (int32_t v = 0; v < n; ++v) lits[v] = x(s, r, c, v);
      exactlyOne(f, lits);
    }
  for (int32_t r = 0; r < n; ++r)
    for (int32_t v = 0; v < n; ++v) {
      for (int32_t c = 0; c < n; ++c) lits[c] = x(s, r, c, v);
      exactlyOne(f, lits);
    }
  for (int32_t c = 0; c < n; ++c)
    for (int32_t v = 0; v < n; ++v) {
      for (int32_t r = 0; r < n; ++r) lits[r] = x(s, r, c, v);
      exactlyOne(f, lits);
    }
}

}  // namespace

CnfFormula mutuallyOrthogonal(int32_t squares, int32_t order) {
  const Layout x{order};
  const int32_t n = order;
  CnfFormula f;
  f.vars = squares * n * n * n;
  for (int32_t s = 0; s < squares; ++s) squareClauses(f, x, s);
  for (int32_t s = 0; s < squares; ++s)
    for (int32_t t = s + 1; t < squares; ++t) {
      const int32_t first = f.vars + 1;  // y of (r, c, v, w) is first + ((r*n+c)*n+v)*n+w
      f.vars += n * n * n * n;
      auto y = [&](int32_t r, int32_t c, int32_t v, int32_t w) {
        return first + ((r * n + c) * n + v) * n + w;
      };
      for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c)
          for (int32_t v = 0; v < n; ++v)
            for (int32_t w = 0; w < n; ++w) {
              f.clauses.push_back({-y(r, c, v, w), x(s, r, c, v)});
              f.clauses.push_back({-y(r, c, v, w), x(t, r, c, w)});
              f.clauses.push_back({y(r, c, v, w), -x(s, r, c, v), -x(t, r, c, w)});
            }
      for (int32_t v = 0; v < n; ++v)
        for (int32_t w = 0; w < n; ++w) {
          Clause met;
          for (int32_t r = 0; r < n; ++r)
            for (int32_t c = 0; c < n; ++c) met.push_back(y(r, c, v, w));
          f.clauses.push_back(std::move(met));
        }
    }
  return f;
}

CnfFormula latinSquare(int32_t order, int32_t givens, uint64_t seed) {
  const int32_t n = order;
  CnfFormula f = mutuallyOrthogonal(1, n);
  Rng rng(seed);
  std::vector<int32_t> rows(n), cols(n), symbols(n);
  for (auto* p : {&rows, &cols, &symbols}) {
    std::iota(p->begin(), p->end(), 0);
    rng.shuffle(*p);
  }
  std::vector<int32_t> cells(static_cast<size_t>(n) * n);
  std::iota(cells.begin(), cells.end(), 0);
  rng.shuffle(cells);
  const Layout x{n};
  for (int32_t k = 0; k < givens; ++k) {
    const int32_t r = cells[k] / n, c = cells[k] % n;
    f.clauses.push_back({x(0, r, c, symbols[(rows[r] + cols[c]) % n])});
  }
  return f;
}

}  // namespace symbreak::families
