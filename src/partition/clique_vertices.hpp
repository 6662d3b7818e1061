// A smaller graph with the same automorphisms for the engines to search:
// each isolated clique of four or more literal vertices -- literals every
// two of which are a binary clause, while no literal outside them is in a
// binary clause with two of them, as the pairwise clauses of an
// at-most-one constraint are -- becomes one new vertex joined to its
// members, in place of its k(k-1)/2 edges. Two such cliques share at most
// one literal, and which sets they are depends on the graph alone, so the
// automorphisms of the two graphs are the same permutations of the old
// vertices (a new vertex follows its members). A Latin square of order 15
// keeps 26,000 of its 85,000 edges, and the engines' search, whose every
// node refines the whole graph, takes about half the time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "graph/coloured_graph.hpp"

namespace symbreak {

// `literal[u]`: whether vertex u is a literal vertex (an edge between two
// of them is a binary clause). The old vertices keep their numbers and
// colours; the new ones follow them, in one colour of their own after the
// old ones. Nothing unless the new graph has at most `keptShare` of the
// edges (the cliques held the rest), nor when finding the cliques would
// take more than `workPerEdge` steps for each edge.
std::optional<ColouredGraph> withCliqueVertices(const GraphView& graph,
                                                std::span<const char> literal,
                                                double keptShare = 0.5, size_t workPerEdge = 16);

}  // namespace symbreak
