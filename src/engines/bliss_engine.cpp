// bliss on a coloured graph: automorphism group generators, and canonical
// labellings for the preprocessing. bliss 0.73 keeps the exact group order
// in a GMP number it only prints, so the order is read back from its
// statistics printout. bliss 0.73 has no way to stop a running search (no
// termination hook; the generator hook must not call into bliss), so one
// search runs to its end unless its process is stopped (search_process.hpp).
#include <bliss/graph.hh>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engines/engine_run.hpp"

namespace symbreak {
namespace {

void onGenerator(void* hook, unsigned int /*n*/, const unsigned int* aut) {
  // int and unsigned int may alias each other.
  (*static_cast<const AutomorphismHook*>(hook))(reinterpret_cast<const int32_t*>(aut));
}

void ignoreGenerator(void* /*hook*/, unsigned int /*n*/, const unsigned int* /*aut*/) {}

// The "|Aut|:" line of bliss's statistics printout.
std::string printedGroupSize(const bliss::Stats& stats) {
  char* text = nullptr;
  size_t length = 0;
  FILE* stream = open_memstream(&text, &length);
  if (stream == nullptr) return {};
  stats.print(stream);
  std::fclose(stream);
  std::string all(text, length);
  std::free(text);
  const std::string label = "|Aut|:";
  const size_t at = all.find(label);
  if (at == std::string::npos) return {};
  size_t begin = all.find_first_not_of(' ', at + label.size());
  size_t end = all.find('\n', begin);
  return begin == std::string::npos ? std::string() : all.substr(begin, end - begin);
}

GroupSize groupSizeOf(const bliss::Stats& stats) {
  const std::string printed = printedGroupSize(stats);
  if (!printed.empty() && printed.find_first_not_of("0123456789") == std::string::npos) {
    return groupSizeFromDecimal(printed);
  }
  const long double approx = stats.get_group_size_approx();
  const long double log10 = std::log10(approx);
  const long double exponent = std::floor(log10);
  return groupSizeFromPower(static_cast<double>(std::pow(10.0L, log10 - exponent)),
                            static_cast<int64_t>(exponent));
}

bliss::Graph blissGraphOf(const GraphView& graph) {
  const int32_t n = graph.vertexNum();
  bliss::Graph blissGraph(static_cast<unsigned int>(n));
  // bliss 0.73 leaks its component-recursion cells on some graphs; the
  // components searched are connected anyway.
  blissGraph.set_component_recursion(false);
  for (int32_t u = 0; u < n; ++u) {
    blissGraph.change_color(u, static_cast<unsigned int>(graph.colours[u]));
  }
  for (int32_t u = 0; u < n; ++u) {
    for (int32_t w : graph.neighboursOf(u)) {
      if (u < w) blissGraph.add_edge(u, w);
    }
  }
  return blissGraph;
}

}  // namespace

EngineRun runBliss(const GraphView& graph, const AutomorphismHook& hook, BlissCell cell) {
  bliss::Stats stats;
  bliss::Graph blissGraph = blissGraphOf(graph);
  blissGraph.set_splitting_heuristic(cell == BlissCell::FirstSmallest ? bliss::Graph::shs_fs
                                                                      : bliss::Graph::shs_flm);
  blissGraph.find_automorphisms(stats, onGenerator, const_cast<AutomorphismHook*>(&hook));
  return {groupSizeOf(stats), 0};
}

std::vector<int32_t> canonicalLabelling(const GraphView& graph) {
  bliss::Stats stats;
  bliss::Graph blissGraph = blissGraphOf(graph);
  const unsigned int* lab = blissGraph.canonical_form(stats, ignoreGenerator, nullptr);
  return std::vector<int32_t>(lab, lab + graph.vertexNum());
}

}  // namespace symbreak
