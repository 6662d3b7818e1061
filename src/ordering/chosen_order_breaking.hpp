// src/ordering/ breaks in an order chosen from the symmetries: the
// renaming to that order, matrices of interchangeable rows (the matrix and
// its line swaps in literal_matrix.hpp) and their check, pair structures,
// the column order, the stabiliser chain, and the breaking that puts them
// together (this header).
//
// Lex-leader clauses in a chosen order, from certified generators: find the
// variables indexed by pairs of a set whose permutations are symmetries
// (pair_structure.hpp) and the matrices of interchangeable rows among the
// rest, keep those whose row swaps certify,
// arrange their columns around a clique of columns that exclude one another
// (column_order.hpp), choose the order (variable_order.hpp), then generate
// in the renamed numbering -- first the chains of every vertex swap of the
// pair structures, then the chains of every neighbouring row
// swap of the kept matrices (rows sorted: row 1 <= row 2 <= ...), then those
// of every neighbouring column swap that certifies (columns sorted the same
// way, matrix_check.hpp), then the chains of the generators that neither
// sorting subsumes, and last the binary clauses of a stabiliser chain along
// the order over all of these symmetries (stabiliser_chain.hpp) -- and rename
// the clauses back.
// Auxiliary variables are numbered from varsNum + 1 as in the natural order.
//
// Every clause says x <=lex x o s for one symmetry s in the one chosen order,
// so the lex-least assignment of every orbit satisfies them all.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/error.hpp"
#include "clauses/lex_leader.hpp"
#include "generators/permutation.hpp"
#include "ordering/matrix_check.hpp"
#include "ordering/pair_structure.hpp"
#include "ordering/renaming.hpp"
#include "ordering/row_interchangeability.hpp"
#include "ordering/stabiliser_chain.hpp"
#include "reading/formula.hpp"

namespace symbreak {

struct ChosenOrderBreaking {
  SbpClauses sbp;
  // Variables indexed by pairs under the symmetric group on the vertices,
  // certified, placed first in the order (pair by pair, row-major), and
  // broken by the chains of every vertex swap (a, b), a < b, in
  // lexicographic order: each compares row a with row b of the adjacency
  // matrix. Their variables belong to no matrix.
  std::vector<PairStructure> pairs;
  size_t pairClauses = 0;               // the first clauses of sbp
  std::vector<LiteralMatrix> matrices;  // the kept ones, broken completely
  // Per kept matrix: its leading columns that exclude one another in a row
  // (column_order.hpp), 0 when none do.
  std::vector<size_t> cliqueColumns;
  std::vector<RejectedMatrix> rejectedMatrices;
  // Per kept matrix, per column c: swapping columns c and c + 1 certified,
  // and its chain sorts them.
  std::vector<std::vector<char>> columnSwaps;
  size_t rowClauses = 0;     // clauses that sort the rows of the matrices
  size_t chainClauses = 0;   // clauses of the column swaps' and the remaining generators' chains
  size_t columnClauses = 0;  // of chainClauses, those of the column swaps
  // The last stabiliserClauses clauses of sbp: x_b <= y for a base variable
  // b of the order and y in its orbit. stabiliserWitnesses.of(k), in the
  // original numbering, is the symmetry that justifies the k-th of them: it
  // maps b to y and fixes every literal before b in the order.
  size_t stabiliserClauses = 0;
  ChainWitnesses stabiliserWitnesses;
  // Row permutations of kept matrices, and column permutations within runs
  // of interchangeable columns: not chained.
  size_t generatorsSubsumed = 0;
  // The deadline passed before the structures were done: a search or the
  // stabiliser chain was skipped, or a swap was refused unchecked.
  bool structuresLeftOut = false;
  Renaming order{0};  // the chosen order
  // With `keepChains`: every chain's symmetry in the renamed numbering and
  // its clauses in sbp.clauses, for the proof.
  std::vector<BrokenSymmetry> chains;
};

// `certified`: generators that certification accepted, in the original
// numbering. `certifier`, if given, was built for maps that include them; it
// certifies the row swaps too (they move only literals the generators move),
// which spares another pass over the formula; once the structures are certified
// it is released (Certifier::release), its index no longer needed. Fails only
// when the auxiliary variables would not fit in 32 bits. `stabiliser`: add the
// stabiliser chain's clauses. The certifier's deadline, when it has one, bounds
// the work: the pair and matrix searches and the stabiliser chain are skipped
// once it has passed, and what is certified after it is refused unchecked, so
// those structures are left out; the generators' own chains are always made.
// `literalOrder` (Detection::literalOrder) breaks the ties of the structure
// searches and of the order's walk, which otherwise go by variable number: with
// an order that does not depend on the numbering, a renumbered formula gets the
// same clauses, renamed.
[[nodiscard]] Result<ChosenOrderBreaking> breakInChosenOrder(
    const Formula& formula, std::vector<LiteralMap> certified, uint64_t maxPositions,
    Certifier* certifier = nullptr, bool stabiliser = true, bool keepChains = false,
    std::span<const Literal> literalOrder = {});

}  // namespace symbreak
