// The generator file writer: each map's pairs become vertex pairs sorted by
// their source, and cycles are traced from the smallest unvisited source
// upward with a binary search for each image.
#include "output/generator_file.hpp"

#include <algorithm>
#include <utility>

namespace symbreak {
namespace {

int64_t vertexOf(Literal lit, int32_t varsNum) {
  return lit > 0 ? static_cast<int64_t>(lit) : static_cast<int64_t>(varsNum) - lit;
}

void writeCycles(OutputBuffer& out, const LiteralMap& map, int32_t varsNum,
                 std::vector<std::pair<int64_t, int64_t>>& edges, std::vector<bool>& visited) {
  edges.clear();
  for (const auto& [from, to] : map.pairs) {
    if (from != to) edges.emplace_back(vertexOf(from, varsNum), vertexOf(to, varsNum));
  }
  std::sort(edges.begin(), edges.end());
  visited.assign(edges.size(), false);
  auto indexOf = [&](int64_t vertex) -> size_t {
    auto it = std::lower_bound(edges.begin(), edges.end(),
                               std::pair<int64_t, int64_t>{vertex, INT64_MIN});
    return it != edges.end() && it->first == vertex ? static_cast<size_t>(it - edges.begin())
                                                    : edges.size();
  };
  bool any = false;
  for (size_t start = 0; start < edges.size(); ++start) {
    if (visited[start]) continue;
    any = true;
    out.put('(');
    out.putInt(edges[start].first);
    visited[start] = true;
    for (size_t k = indexOf(edges[start].second); k < edges.size() && !visited[k];
         k = indexOf(edges[k].second)) {
      visited[k] = true;
      out.put(',');
      out.putInt(edges[k].first);
    }
    out.put(')');
  }
  if (!any) out.put("()");
}

}  // namespace

void writeGeneratorFile(OutputBuffer& out, const std::vector<LiteralMap>& generators,
                        int32_t varsNum, std::span<const VariableRange> unused) {
  if (generators.empty()) {
    out.put("[  ]\n");
  } else {
    std::vector<std::pair<int64_t, int64_t>> edges;
    std::vector<bool> visited;
    out.put("[ ");
    for (size_t i = 0; i < generators.size(); ++i) {
      if (i > 0) out.put(", ");
      writeCycles(out, generators[i], varsNum, edges, visited);
    }
    out.put(" ]\n");
  }
  if (unused.empty()) return;
  out.put(kUnusedPhaseShifts);
  for (size_t i = 0; i < unused.size(); ++i) {
    out.put(i == 0 ? " " : ", ");
    out.putInt(unused[i].first);
    if (unused[i].last != unused[i].first) {
      out.put("..");
      out.putInt(unused[i].last);
    }
  }
  out.put("\n");
}

}  // namespace symbreak
