// Vertex colouring of a given graph in the direct encoding, and the graphs
// the benchmark colours: complete graphs, Kneser graphs K(N,K) (the K-subsets
// of N points, adjacent when disjoint; chromatic number N - 2K + 2) and queen
// graphs (the cells of an N x N board, adjacent when a queen moves from one to
// the other). The colours are interchangeable, and so are the vertices under
// each graph's automorphisms: the symmetric group on the points for Kneser,
// the board's eight symmetries for queens.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "families/cnf.hpp"

namespace symbreak::families {

struct Graph {
  int32_t vertices = 0;
  std::vector<std::pair<int32_t, int32_t>> edges;  // u < w, 0-based
};

Graph completeGraph(int32_t vertices);
// Vertices: the K-subsets of 0..N-1 in lexicographic order. 1 <= K <= N.
Graph kneserGraph(int32_t points, int32_t k);
// Vertex r*N + c is the cell at row r, column c. N >= 1.
Graph queenGraph(int32_t n);

// Variable v*colours + c + 1 says "vertex v has colour c". Clauses: per
// vertex some colour, per vertex and colours c < d at most one, per edge
// (in the graph's order) and colour the ends differ.
CnfFormula graphColouring(const Graph& graph, int32_t colours);

}  // namespace symbreak::families
