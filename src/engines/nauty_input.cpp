// Degrees and colour classes for nauty and Traces, built in linear time
// (a counting sort of the vertices by colour).
#include "engines/nauty_input.hpp"

namespace symbreak {

NautyInput makeNautyInput(const GraphView& graph) {
  const int n = graph.vertexNum();
  NautyInput input;
  input.offsets.assign(graph.offsets.begin(), graph.offsets.end());
  input.degrees.resize(n);
  for (int u = 0; u < n; ++u)
    input.degrees[u] = static_cast<int>(graph.offsets[u + 1] - graph.offsets[u]);

  std::vector<int> start(static_cast<size_t>(graph.colourNum) + 1, 0);
  for (int u = 0; u < n; ++u) ++start[graph.colours[u] + 1];
  for (int c = 0; c < graph.colourNum; ++c) start[c + 1] += start[c];
  input.lab.resize(n);
  input.ptn.assign(n, 1);
  for (int c = 0; c < graph.colourNum; ++c) {
    if (start[c + 1] > start[c]) input.ptn[start[c + 1] - 1] = 0;
  }
  for (int u = 0; u < n; ++u) input.lab[start[graph.colours[u]]++] = u;
  input.orbits.resize(n);

  // nauty's API has no const; neither search writes to the graph.
  sparsegraph& sg = input.graph;
  sg.nde = graph.neighbours.size();
  sg.v = input.offsets.data();
  sg.nv = n;
  sg.d = input.degrees.data();
  sg.e = const_cast<int*>(graph.neighbours.data());
  sg.w = nullptr;
  sg.vlen = input.offsets.size();
  sg.dlen = input.degrees.size();
  sg.elen = graph.neighbours.size();
  sg.wlen = 0;
  return input;
}

}  // namespace symbreak
