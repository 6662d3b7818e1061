// Builds the relativized pigeonhole clauses in the documented order.
#include "families/relativized_pigeonhole.hpp"

namespace symbreak::families {

CnfFormula relativizedPigeonhole(int32_t pigeons, int32_t places) {
  const int32_t k = pigeons, n = places, holes = pigeons - 1;
  auto p = [n](int32_t u, int32_t v) { return u * n + v + 1; };
  auto q = [k, n](int32_t v) { return k * n + v + 1; };
  auto r = [k, n, holes](int32_t v, int32_t w) { return k * n + n + v * holes + w + 1; };
  CnfFormula f;
  f.vars = k * n + n + n * holes;
  for (int32_t u = 0; u < k; ++u) {
    Clause some;
    for (int32_t v = 0; v < n; ++v) some.push_back(p(u, v));
    f.clauses.push_back(std::move(some));
  }
  for (int32_t v = 0; v < n; ++v)
    for (int32_t u = 0; u < k; ++u)
      for (int32_t u2 = u + 1; u2 < k; ++u2) f.clauses.push_back({-p(u, v), -p(u2, v)});
  for (int32_t u = 0; u < k; ++u)
    for (int32_t v = 0; v < n; ++v) f.clauses.push_back({-p(u, v), q(v)});
  for (int32_t v = 0; v < n; ++v) {
    Clause some{-q(v)};
    for (int32_t w = 0; w < holes; ++w) some.push_back(r(v, w));
    f.clauses.push_back(std::move(some));
  }
  for (int32_t w = 0; w < holes; ++w)
    for (int32_t v = 0; v < n; ++v)
      for (int32_t v2 = v + 1; v2 < n; ++v2)
        f.clauses.push_back({-q(v), -q(v2), -r(v, w), -r(v2, w)});
  return f;
}

}  // namespace symbreak::families
