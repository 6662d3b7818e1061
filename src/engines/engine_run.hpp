// One search of a linked engine (bliss, Traces, nauty's sparse mode) on a
// coloured graph: every generator it finds goes to the hook as a permutation
// of all the graph's vertices, and the run gives back the group order. The
// time limit is not handled here: nauty and Traces stop early once nauty's
// kill request is set (NautyKillTimer, owned by the caller, which reads
// errstatus); bliss always runs to its end.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engines/engine.hpp"
#include "engines/group_size.hpp"
#include "graph/coloured_graph.hpp"

namespace symbreak {

// perm[u] is the image of vertex u; valid only during the call.
using AutomorphismHook = std::function<void(const int32_t* perm)>;

struct EngineRun {
  GroupSize size{"1", 0};
  int errstatus = 0;  // nauty's and Traces' status; nonzero: failed or killed
};

// The cell bliss splits at each node of its search: its default, the first
// largest cell that most cells meet non-trivially, or the first smallest
// cell of two or more. On graphs with clique vertices
// (partition/clique_vertices.hpp) the first smallest gives as many swaps of
// whole rows as bliss's default gives on the graph without them (Latin
// squares of orders 10 to 25 with half as many givens, three of each: the
// same matrices or a row more), bliss's default a row less on most.
enum class BlissCell { FirstLargestConnected, FirstSmallest };

EngineRun runBliss(const GraphView& graph, const AutomorphismHook& hook,
                   BlissCell cell = BlissCell::FirstLargestConnected);
// With `canonical`, nauty also finds a canonical labelling, in the form of
// canonicalLabelling()'s below (valid only where errstatus is 0).
EngineRun runNauty(const GraphView& graph, const AutomorphismHook& hook,
                   std::vector<int32_t>* canonical = nullptr);
EngineRun runTraces(const GraphView& graph, const AutomorphismHook& hook);

inline EngineRun runEngine(Engine engine, const GraphView& graph, const AutomorphismHook& hook,
                           BlissCell cell = BlissCell::FirstLargestConnected) {
  switch (engine) {
    case Engine::Bliss:
    case Engine::Auto:  // one search: bliss's
      return runBliss(graph, hook, cell);
    case Engine::Nauty:
      return runNauty(graph, hook);
    default:
      return runTraces(graph, hook);
  }
}

// bliss's canonical labelling of the graph: lab[u] is u's position in the
// canonical form, so two graphs whose relabelled edges and colours agree
// are isomorphic by u -> labOther^-1(lab[u]).
std::vector<int32_t> canonicalLabelling(const GraphView& graph);
// Traces' canonical labelling, in the same form; nothing when Traces
// stopped (its kill request) or failed.
std::optional<std::vector<int32_t>> tracesCanonicalLabelling(const GraphView& graph);
// The first leaf of nauty's search: `position` is its labelling, in the
// form above -- the order in which individualising the first vertex of
// each target cell and refining first makes every cell a singleton. It
// costs one path of the search. Wherever each of those cells is an orbit of
// the automorphisms fixing the vertices chosen before, any other choice
// gives the same relabelled graph, so isomorphic inputs are searched alike.
//
// `bound` is the product of the target cells' lengths along that path, at
// least the group's order: the automorphisms fixing the vertices chosen
// before keep each target cell, so the orbit of the vertex chosen in it is
// no longer than the cell, and the group's order is the product of those
// orbits' lengths. Where every cell is such an orbit, it is the order.
struct FirstLeaf {
  std::vector<int32_t> position;
  GroupSize bound{"1", 0};
  int32_t depth = 0;  // the vertices individualised on the way
};
// nauty's search is stopped at that leaf by its kill request, which stays
// set: the caller holds it (a NautyKillTimer that may stop its own
// searches) and withdraws it. Nothing when the search ended before (the
// request was already set).
std::optional<FirstLeaf> nautyFirstLeaf(const GraphView& graph);

}  // namespace symbreak
