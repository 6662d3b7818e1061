// Isolated cliques of binary clauses found edge by edge: the candidate of
// an edge uv is u, v and the literals in a binary clause with both; for an
// edge of an isolated clique that is the clique itself, for any other edge
// it fails the check (some member outside it meets two, or two members do
// not meet), so each isolated clique is found from its first edge and
// nothing else is taken for one.
#include "partition/clique_vertices.hpp"

#include <vector>

#include "base/stamp_set.hpp"

namespace symbreak {
namespace {

// The cliques found, and for each vertex the ones it is in (a list through
// the entries of `members`). An edge uv is in at most one of them; while u
// is at hand, its cliques are marked, so asking whether v shares one costs
// the cliques of v.
struct Cliques {
  std::vector<uint32_t> start{0};
  std::vector<int32_t> members;
  std::vector<int32_t> cliqueOfEntry, nextEntry;
  std::vector<int32_t> firstEntry;
  StampSet marked;  // the cliques of the vertex at hand

  explicit Cliques(int32_t n) : firstEntry(static_cast<size_t>(n), -1) {}

  int32_t size() const { return static_cast<int32_t>(start.size()) - 1; }
  size_t sizeOf(int32_t c) const {
    return start[static_cast<size_t>(c) + 1] - start[static_cast<size_t>(c)];
  }
  // `clique` starts with the vertex at hand; the new clique is marked for it.
  void add(const std::vector<int32_t>& clique) {
    const int32_t id = size();
    for (int32_t u : clique) {
      const auto entry = static_cast<int32_t>(members.size());
      members.push_back(u);
      cliqueOfEntry.push_back(id);
      nextEntry.push_back(firstEntry[static_cast<size_t>(u)]);
      firstEntry[static_cast<size_t>(u)] = entry;
    }
    start.push_back(static_cast<uint32_t>(members.size()));
    marked.resize(static_cast<size_t>(size()));
    marked.insert(static_cast<size_t>(id));
  }
  template <class Visit>
  void forEachCliqueOf(int32_t u, const Visit& visit) const {
    for (int32_t e = firstEntry[static_cast<size_t>(u)]; e >= 0;
         e = nextEntry[static_cast<size_t>(e)]) {
      visit(cliqueOfEntry[static_cast<size_t>(e)]);
    }
  }
  void markCliquesOf(int32_t u) {
    marked.clear();
    forEachCliqueOf(u, [&](int32_t c) { marked.insert(static_cast<size_t>(c)); });
  }
  // Whether v is in one of the marked cliques.
  bool sharesMarked(int32_t v, size_t& work) const {
    bool shared = false;
    forEachCliqueOf(v, [&](int32_t c) {
      ++work;
      shared = shared || marked.contains(static_cast<size_t>(c));
    });
    return shared;
  }
};

}  // namespace

std::optional<ColouredGraph> withCliqueVertices(const GraphView& graph,
                                                std::span<const char> literal, double keptShare,
                                                size_t workPerEdge) {
  const int32_t n = graph.vertexNum();
  const size_t edges = graph.neighbours.size() / 2;
  // The cliques can take at most the binary clauses' edges away.
  size_t binary = 0;
  for (int32_t u = 0; u < n; ++u) {
    if (!literal[static_cast<size_t>(u)]) continue;
    for (int32_t w : graph.neighboursOf(u)) binary += literal[static_cast<size_t>(w)] != 0;
  }
  if (static_cast<double>(edges - binary / 2) > keptShare * static_cast<double>(edges)) {
    return std::nullopt;
  }
  const size_t budget = workPerEdge * graph.neighbours.size() + static_cast<size_t>(n);
  size_t work = 0;
  Cliques cliques(n);
  // The vertices in a binary clause with u (and u's clause vertices).
  StampSet nearU(static_cast<size_t>(n));
  // The check of a candidate: its members, and the counts of the vertices
  // counted (those in `counted`).
  StampSet inCandidate(static_cast<size_t>(n)), counted(static_cast<size_t>(n));
  std::vector<uint32_t> count(static_cast<size_t>(n), 0);
  std::vector<int32_t> candidate;
  for (int32_t u = 0; u < n; ++u) {
    if (!literal[static_cast<size_t>(u)]) continue;
    const auto near = graph.neighboursOf(u);
    work += near.size();
    nearU.clear();
    for (int32_t w : near) nearU.insert(static_cast<size_t>(w));
    cliques.markCliquesOf(u);
    for (int32_t v : near) {
      if (v < u || !literal[static_cast<size_t>(v)] || cliques.sharesMarked(v, work)) continue;
      const auto nearV = graph.neighboursOf(v);
      work += nearV.size();
      if (work > budget) return std::nullopt;
      candidate.assign({u, v});
      for (int32_t w : nearV) {
        if (literal[static_cast<size_t>(w)] && nearU.contains(static_cast<size_t>(w))) {
          candidate.push_back(w);
        }
      }
      if (candidate.size() < 4) continue;
      inCandidate.clear();
      counted.clear();
      for (int32_t a : candidate) inCandidate.insert(static_cast<size_t>(a));
      bool isolated = true;
      for (size_t i = 0; i < candidate.size() && isolated; ++i) {
        const auto nearA = graph.neighboursOf(candidate[i]);
        work += nearA.size();
        for (int32_t w : nearA) {
          const auto x = static_cast<size_t>(w);
          if (!literal[x]) continue;
          if (counted.insert(x)) count[x] = 0;
          if (++count[x] >= 2 && !inCandidate.contains(x)) {
            isolated = false;
            break;
          }
        }
      }
      for (size_t i = 0; i < candidate.size() && isolated; ++i) {
        const auto a = static_cast<size_t>(candidate[i]);
        isolated = counted.contains(a) && count[a] + 1 == candidate.size();
      }
      if (work > budget) return std::nullopt;
      if (isolated) cliques.add(candidate);
    }
  }
  size_t kept = edges;
  for (int32_t c = 0; c < cliques.size(); ++c) {
    const size_t k = cliques.sizeOf(c);
    kept -= k * (k - 1) / 2 - k;
  }
  if (cliques.size() == 0 || static_cast<double>(kept) > keptShare * static_cast<double>(edges)) {
    return std::nullopt;
  }

  ColouredGraph out;
  const int32_t m = cliques.size();
  out.colourNum = graph.colourNum + 1;
  out.colours.assign(graph.colours.begin(), graph.colours.end());
  out.colours.resize(static_cast<size_t>(n) + static_cast<size_t>(m), graph.colourNum);
  out.offsets.reserve(out.colours.size() + 1);
  out.neighbours.reserve(graph.neighbours.size());
  for (int32_t u = 0; u < n; ++u) {
    const bool lit = literal[static_cast<size_t>(u)] != 0;
    cliques.markCliquesOf(u);
    for (int32_t w : graph.neighboursOf(u)) {
      if (lit && literal[static_cast<size_t>(w)] && cliques.sharesMarked(w, work)) continue;
      out.neighbours.push_back(w);
    }
    cliques.forEachCliqueOf(u, [&](int32_t c) { out.neighbours.push_back(n + c); });
    out.offsets.push_back(static_cast<uint32_t>(out.neighbours.size()));
  }
  for (int32_t c = 0; c < m; ++c) {
    for (uint32_t i = cliques.start[static_cast<size_t>(c)];
         i < cliques.start[static_cast<size_t>(c) + 1]; ++i) {
      out.neighbours.push_back(cliques.members[i]);
    }
    out.offsets.push_back(static_cast<uint32_t>(out.neighbours.size()));
  }
  return out;
}

}  // namespace symbreak
