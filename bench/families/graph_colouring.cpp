// Builds the three graphs and the direct colouring encoding over any graph.
#include "families/graph_colouring.hpp"

#include <cstdlib>

namespace symbreak::families {

Graph completeGraph(int32_t vertices) {
  Graph g;
  g.vertices = vertices;
  for (int32_t u = 0; u < vertices; ++u)
    for (int32_t w = u + 1; w < vertices; ++w) g.edges.push_back({u, w});
  return g;
}

Graph kneserGraph(int32_t points, int32_t k) {
  // The K-subsets as bit masks, in lexicographic order of their sorted
  // elements.
  std::vector<uint64_t> sets;
  std::vector<int32_t> pick(static_cast<size_t>(k));
  for (int32_t i = 0; i < k; ++i) pick[i] = i;
  for (;;) {
    uint64_t mask = 0;
    for (int32_t p : pick) mask |= uint64_t{1} << p;
    sets.push_back(mask);
    int32_t i = k - 1;
    while (i >= 0 && pick[i] == points - k + i) --i;
    if (i < 0) break;
    ++pick[i];
    for (int32_t j = i + 1; j < k; ++j) pick[j] = pick[j - 1] + 1;
  }
  Graph g;
  g.vertices = static_cast<int32_t>(sets.size());
  for (int32_t u = 0; u < g.vertices; ++u)
    for (int32_t w = u + 1; w < g.vertices; ++w)
      if ((sets[u] & sets[w]) == 0) g.edges.push_back({u, w});
  return g;
}

Graph queenGraph(int32_t n) {
  Graph g;
  g.vertices = n * n;
  for (int32_t u = 0; u < n * n; ++u)
    for (int32_t w = u + 1; w < n * n; ++w) {
      const int32_t dr = std::abs(u / n - w / n), dc = std::abs(u % n - w % n);
      if (dr == 0 || dc == 0 || dr == dc) g.edges.push_back({u, w});
    }
  return g;
}

CnfFormula graphColouring(const Graph& graph, int32_t colours) {
  CnfFormula f;
  f.vars = graph.vertices * colours;
  auto var = [colours](int32_t vertex, int32_t colour) { return vertex * colours + colour + 1; };
  for (int32_t v = 0; v < graph.vertices; ++v) {
    Clause some;
    for (int32_t c = 0; c < colours; ++c) some.push_back(var(v, c));
    f.clauses.push_back(std::move(some));
  }
  for (int32_t v = 0; v < graph.vertices; ++v)
    for (int32_t c = 0; c < colours; ++c)
      for (int32_t d = c + 1; d < colours; ++d) f.clauses.push_back({-var(v, c), -var(v, d)});
  for (auto [u, w] : graph.edges)
    for (int32_t c = 0; c < colours; ++c) f.clauses.push_back({-var(u, c), -var(w, c)});
  return f;
}

}  // namespace symbreak::families
