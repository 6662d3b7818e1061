// The flip space by elimination, the quotient graph and the lifting of its
// automorphisms. Vectors over the flipping variables are dense bit rows
// (64 variables a word); a family's own vectors fit in one word.
#include "engines/flip_space.hpp"

#include <algorithm>
#include <bit>
#include <map>
#include <utility>

#include "base/mix.hpp"

namespace symbreak {
namespace {

using Row = std::vector<uint64_t>;

// Bit i sits in word i / 64 at position i % 64, so column 70 is bit 6 of word 1. There is no range
// check: i must lie within the row's words.
bool bitOf(const Row& row, size_t i) {
  return (row[i >> 6] >> (i & 63)) & 1;
}
void flipBit(Row& row, size_t i) {
  row[i >> 6] ^= uint64_t{1} << (i & 63);
}
// Addition over GF(2) is XOR, so adding the same row twice cancels out. `from` must have at least
// as many words as `to`.
void addRow(Row& to, const Row& from) {
  for (size_t w = 0; w < to.size(); ++w) to[w] ^= from[w];
}

// Gauss-Jordan elimination over `columns` columns (plus, with `augmented`,
// one right-hand-side column after them): every pivot row is kept reduced
// on the other pivot columns, so reducing a new row takes one pass over the
// columns it starts with.
class Elimination {
 public:
  // The right-hand side takes one more bit, which can cost a whole word: 64 columns fit in one
  // word, but 64 augmented columns need two.
  Elimination(size_t columns, bool augmented)
      : columns_(columns),
        augmented_(augmented),
        words_((columns + (augmented ? 1 : 0) + 63) / 64),
        pivotOf_(columns, -1) {}

  // Adds the row with ones at `ones` (and `rhs` in the last column); false
  // when it contradicts the rows before (0 = 1).
  bool add(const std::vector<int32_t>& ones, bool rhs) {
    // Reduced in a scratch row: most rows added reduce to nothing.
    Row& row = scratch_;
    row.assign(words_, 0);
    for (int32_t c : ones) flipBit(row, static_cast<size_t>(c));
    if (augmented_ && rhs) flipBit(row, columns_);
    for (int32_t c : ones) {
      if (pivotOf_[c] >= 0) addRow(row, rows_[pivotOf_[c]]);
    }
    size_t pivot = columns_;
    for (size_t w = 0; w * 64 < columns_; ++w) {
      uint64_t bits = row[w];
      if (columns_ - w * 64 < 64) bits &= (uint64_t{1} << (columns_ - w * 64)) - 1;
      if (bits != 0) {
        pivot = w * 64 + static_cast<size_t>(std::countr_zero(bits));
        break;
      }
    }
    if (pivot == columns_) return !(augmented_ && bitOf(row, columns_));
    for (Row& other : rows_) {
      if (bitOf(other, pivot)) addRow(other, row);
    }
    pivotOf_[pivot] = static_cast<int32_t>(rows_.size());
    pivotColumn_.push_back(pivot);
    rows_.push_back(row);
    return true;
  }

  size_t columns() const { return columns_; }
  bool isPivot(size_t c) const { return pivotOf_[c] >= 0; }
  const std::vector<Row>& rows() const { return rows_; }
  const std::vector<size_t>& pivotColumns() const { return pivotColumn_; }

 private:
  size_t columns_;
  bool augmented_;
  size_t words_;
  std::vector<int32_t> pivotOf_;
  std::vector<Row> rows_;
  std::vector<size_t> pivotColumn_;
  Row scratch_;
};

// A basis of {x in GF(2)^k : x . t = 0 for every t in span(vectors)}.
std::vector<uint64_t> annihilatorOf(std::vector<uint64_t> vectors, int k) {
  // Reduced echelon form, pivots at the lowest bits.
  std::vector<uint64_t> rows;
  std::vector<int> pivots;
  for (uint64_t v : vectors) {
    // The rows are reduced on each other's pivots, so one pass in any order clears all pivot bits
    // of v.
    for (size_t r = 0; r < rows.size(); ++r) {
      if ((v >> pivots[r]) & 1) v ^= rows[r];
    }
    if (v == 0) continue;
    const int p = std::countr_zero(v);
    for (size_t r = 0; r < rows.size(); ++r) {
      if ((rows[r] >> p) & 1) rows[r] ^= v;
    }
    rows.push_back(v);
    pivots.push_back(p);
  }
  uint64_t pivotMask = 0;
  for (int p : pivots) pivotMask |= uint64_t{1} << p;
  std::vector<uint64_t> out;
  // One solution per free bit j: set x_j, leave the other free bits zero, and each row then forces
  // its pivot bit to equal its bit j. For k = 3 and vectors 011 and 110 the rows become 101 and
  // 110, and the only result is 111, the parity of all three bits. Without vectors the result is
  // the k unit vectors.
  for (int j = 0; j < k; ++j) {
    if ((pivotMask >> j) & 1) continue;
    uint64_t a = uint64_t{1} << j;
    for (size_t r = 0; r < rows.size(); ++r) {
      if ((rows[r] >> j) & 1) a |= uint64_t{1} << pivots[r];
    }
    out.push_back(a);
  }
  return out;
}

// The dimension of span(vectors), and whether `x` lies in it.
struct Span {
  // Unlike in annihilatorOf, earlier rows are not reduced by later ones. A later row is only zero
  // at the earlier pivots, so reduce() must go through the rows in the order they were added.
  std::vector<uint64_t> rows;
  std::vector<int> pivots;
  void add(uint64_t v) {
    v = reduce(v);
    if (v == 0) return;
    rows.push_back(v);
    pivots.push_back(std::countr_zero(v));
  }
  // Zero exactly when v lies in the span; otherwise some representative of v's coset.
  uint64_t reduce(uint64_t v) const {
    for (size_t r = 0; r < rows.size(); ++r) {
      if ((v >> pivots[r]) & 1) v ^= rows[r];
    }
    return v;
  }
};

// The clauses of the exact graph with a literal of a marked variable.
std::vector<std::vector<Literal>> clausesTouching(const ExactGraph& graph,
                                                  const std::vector<bool>& marked) {
  const int32_t n = graph.varsNum;
  const int32_t literals = graph.literalVertexNum();
  std::vector<std::vector<Literal>> clauses;
  std::vector<bool> seen(static_cast<size_t>(graph.clauseVertexNum), false);
  for (int32_t v = 1; v <= n; ++v) {
    if (!marked[v]) continue;
    // A neighbour of a literal vertex is another literal (a binary clause, stored as a plain
    // edge), the vertex of a longer clause, or the variable's own vertex, which neither branch
    // below takes.
    for (Literal lit : {v, -v}) {
      const int32_t u = graph.literalVertex(lit);
      for (int32_t w : graph.neighboursOf(u)) {
        if (w < literals) {
          const int32_t other = std::abs(graph.literalOf(w));
          // A binary clause once: from its smaller marked end.
          if (marked[other] && (other < v || (other == v && w < u))) continue;
          clauses.push_back({lit, graph.literalOf(w)});
        } else if (w < literals + graph.clauseVertexNum) {
          const size_t c = static_cast<size_t>(w - literals);
          // A longer clause is reached once from each of its marked literals, but is collected
          // only the first time.
          if (seen[c]) continue;
          seen[c] = true;
          std::vector<Literal>& clause = clauses.emplace_back();
          for (int32_t x : graph.neighboursOf(w)) clause.push_back(graph.literalOf(x));
        }
      }
    }
  }
  return clauses;
}

// Families of the clauses over the variables `flipping` marks; nothing when
// a clause holds both literals of such a variable or more than 63 of them.
std::optional<std::vector<FlipFamily>> familiesOf(const std::vector<std::vector<Literal>>& clauses,
                                                  const std::vector<bool>& flipping) {
  // The key is the pair of ascending lists (flipping variables, fixed literals), the value the
  // position in `families`. Clauses that differ only in the signs of flipping variables share a
  // key.
  std::map<std::pair<std::vector<int32_t>, std::vector<Literal>>, size_t> index;
  std::vector<FlipFamily> families;
  std::vector<Literal> flips;
  for (const std::vector<Literal>& clause : clauses) {
    flips.clear();
    std::vector<Literal> fixed;
    for (Literal lit : clause) {
      (flipping[std::abs(lit)] ? flips : fixed).push_back(lit);
    }
    if (flips.empty()) continue;
    if (flips.size() > 63) return std::nullopt;
    std::sort(flips.begin(), flips.end(),
              [](Literal a, Literal b) { return std::abs(a) < std::abs(b); });
    std::sort(fixed.begin(), fixed.end());
    std::vector<int32_t> vars;
    uint64_t pattern = 0;
    for (size_t i = 0; i < flips.size(); ++i) {
      // After the sort by variable, two literals of one variable are neighbours. The test refuses
      // a repeated equal literal as well as an opposite pair.
      if (i > 0 && std::abs(flips[i]) == std::abs(flips[i - 1])) return std::nullopt;
      vars.push_back(std::abs(flips[i]));
      // With 3 and 5 flipping, the clause {7, -5, 3} has vars {3, 5}, fixed {7} and pattern 10 in
      // binary: bit 1 is set because 5 is negated.
      if (flips[i] < 0) pattern |= uint64_t{1} << i;
    }
    auto [at, added] = index.try_emplace({vars, fixed}, families.size());
    if (added) families.push_back({std::move(vars), std::move(fixed), {}, {}});
    families[at->second].patterns.push_back(pattern);
  }
  for (FlipFamily& f : families) {
    // translationsOf and liftGenerator search the patterns by bisection, and findFlipSpace
    // compares their number with a power of two, so they must be sorted and free of duplicates.
    std::sort(f.patterns.begin(), f.patterns.end());
    f.patterns.erase(std::unique(f.patterns.begin(), f.patterns.end()), f.patterns.end());
  }
  return families;
}

// The translations that keep a family's patterns, as a basis.
std::vector<uint64_t> translationsOf(const std::vector<uint64_t>& patterns) {
  std::vector<uint64_t> basis;
  if (patterns.size() > 4096) return basis;  // more than the step looks at: none
  Span span;
  for (uint64_t p : patterns) {
    // A translation that keeps the set sends patterns[0] to some pattern, so trying these
    // differences finds every one. Patterns {00, 11} are kept by 11; {01, 10, 11} by nothing but
    // zero.
    const uint64_t t = patterns[0] ^ p;
    // The translations that keep the set are closed under addition, so one already in the span
    // brings nothing new and the full check is skipped.
    if (t == 0 || span.reduce(t) == 0) continue;
    const bool keeps = std::all_of(patterns.begin(), patterns.end(), [&](uint64_t q) {
      return std::binary_search(patterns.begin(), patterns.end(), q ^ t);
    });
    if (keeps) {
      span.add(t);
      basis.push_back(t);
    }
  }
  return basis;
}

// `sorted` must be ascending; -1 when the value is absent.
int32_t indexIn(const std::vector<int32_t>& sorted, int32_t value) {
  auto it = std::lower_bound(sorted.begin(), sorted.end(), value);
  return it != sorted.end() && *it == value ? static_cast<int32_t>(it - sorted.begin()) : -1;
}

}  // namespace

// Works in two rounds. The first groups clauses over all candidate variables, turns each family
// into linear equations and solves them for the flips. The second groups again over only the
// variables that really flip, and checks that each family is one orbit of the solution space.
std::optional<FlipSpace> findFlipSpace(const ExactGraph& graph,
                                       const EquitablePartition& partition) {
  const int32_t n = graph.varsNum;
  std::vector<bool> candidate(static_cast<size_t>(n) + 1, false);
  bool any = false;
  for (int32_t v = 1; v <= n; ++v) {
    const int32_t pos = graph.literalVertex(v), neg = graph.literalVertex(-v);
    candidate[v] =
        graph.occurs(v) && !partition.alone(pos) && partition.cellOf[pos] == partition.cellOf[neg];
    any = any || candidate[v];
  }
  if (!any) return std::nullopt;
  const std::vector<std::vector<Literal>> clauses = clausesTouching(graph, candidate);
  std::optional<std::vector<FlipFamily>> families = familiesOf(clauses, candidate);
  if (!families) return std::nullopt;

  // Each family's equations, over the candidates; lone variables of an
  // equation are fixed at once, and taken out of the others.
  std::vector<std::vector<int32_t>> equations;
  for (const FlipFamily& f : *families) {
    // Each functional that vanishes on the family's translations is an equation a flip must
    // satisfy. A family with no translation but zero gets all unit vectors as functionals, so each
    // of its variables is fixed.
    for (uint64_t a : annihilatorOf(translationsOf(f.patterns), static_cast<int>(f.vars.size()))) {
      std::vector<int32_t>& eq = equations.emplace_back();
      for (size_t i = 0; i < f.vars.size(); ++i) {
        if ((a >> i) & 1) eq.push_back(f.vars[i]);
      }
    }
  }
  std::vector<bool> fixed(static_cast<size_t>(n) + 1, false);
  // Repeats until a pass fixes nothing, since taking out a variable can leave another one alone.
  // From {3}, {3, 5} and {5, 7, 9}, first 3 and then 5 is fixed, and {7, 9} remains. Afterwards no
  // equation names a fixed variable.
  for (bool changed = true; changed;) {
    changed = false;
    for (std::vector<int32_t>& eq : equations) {
      std::erase_if(eq, [&](int32_t v) { return fixed[v]; });
      if (eq.size() == 1) {
        fixed[eq[0]] = true;
        eq.clear();
        changed = true;
      }
    }
  }
  std::vector<int32_t> active;
  for (int32_t v = 1; v <= n; ++v) {
    if (candidate[v] && !fixed[v]) active.push_back(v);
  }
  if (active.empty()) return std::nullopt;

  // The equations are homogeneous, so no right-hand side is needed and add() cannot fail; its
  // result is ignored below.
  Elimination elimination(active.size(), false);
  std::vector<int32_t> ones;
  for (const std::vector<int32_t>& eq : equations) {
    if (eq.empty()) continue;
    ones.clear();
    // Never -1: what is left in an equation is a candidate that is not fixed, hence in `active`.
    for (int32_t v : eq) ones.push_back(indexIn(active, v));
    elimination.add(ones, false);
  }
  // The null space: one flip per free column, with the pivots that follow it.
  std::vector<std::vector<int32_t>> basisOf(active.size());
  for (size_t c = 0; c < active.size(); ++c) {
    if (!elimination.isPivot(c)) basisOf[c].push_back(active[c]);
  }
  for (size_t r = 0; r < elimination.rows().size(); ++r) {
    const Row& row = elimination.rows()[r];
    const size_t pivot = elimination.pivotColumns()[r];
    for (size_t w = 0; w < row.size(); ++w) {
      for (uint64_t bits = row[w]; bits != 0; bits &= bits - 1) {
        const size_t c = w * 64 + static_cast<size_t>(std::countr_zero(bits));
        // Apart from its pivot, a reduced row has ones only in free columns, and the pivot
        // variable flips along with each of them. For active {4, 6, 9} and the equation 4 + 6 + 9
        // = 0 the pivot is 4, and the basis is {4, 6} and {4, 9}.
        if (c != pivot && c < active.size()) basisOf[c].push_back(active[pivot]);
      }
    }
  }
  FlipSpace space;
  std::vector<bool> flipping(static_cast<size_t>(n) + 1, false);
  for (std::vector<int32_t>& b : basisOf) {
    // Pivot columns have no list of their own.
    if (b.empty()) continue;
    std::sort(b.begin(), b.end());
    // An active variable can still turn out not to flip: the equations {1, 2, 3} and {2, 3}
    // together force 1 to stay. Hence the marks come from the basis and not from `active`.
    for (int32_t v : b) flipping[v] = true;
    space.basis.push_back(std::move(b));
  }
  if (space.basis.empty()) return std::nullopt;
  for (int32_t v = 1; v <= n; ++v) {
    if (flipping[v]) space.vars.push_back(v);
  }

  // The families over the variables that do flip, each of which must be
  // one orbit of the space: its patterns one coset of the space's flips
  // restricted to its variables.
  std::vector<std::vector<int32_t>> flipsOf(static_cast<size_t>(n) + 1);
  for (size_t b = 0; b < space.basis.size(); ++b) {
    for (int32_t v : space.basis[b]) flipsOf[v].push_back(static_cast<int32_t>(b));
  }
  // Candidates that do not flip now count as fixed literals, which splits the earlier families, so
  // the grouping is done afresh.
  families = familiesOf(clausesTouching(graph, flipping), flipping);
  if (!families) return std::nullopt;
  std::vector<int32_t> touching;
  for (FlipFamily& f : *families) {
    touching.clear();
    // Only basis flips that move a variable of this family can have a nonzero restriction; the
    // others are left out.
    for (int32_t v : f.vars) touching.insert(touching.end(), flipsOf[v].begin(), flipsOf[v].end());
    std::sort(touching.begin(), touching.end());
    touching.erase(std::unique(touching.begin(), touching.end()), touching.end());
    Span span;
    std::vector<uint64_t> restricted;
    for (int32_t b : touching) {
      uint64_t mask = 0;
      for (size_t i = 0; i < f.vars.size(); ++i) {
        if (std::binary_search(space.basis[b].begin(), space.basis[b].end(), f.vars[i])) {
          mask |= uint64_t{1} << i;
        }
      }
      restricted.push_back(mask);
      span.add(mask);
    }
    // A coset of a space of dimension d has 2^d elements. A full parity family over 3 variables
    // has 4 patterns and dimension 2. The bound on the dimension is tested first, which keeps the
    // shift in range.
    if (span.rows.size() >= 63 || f.patterns.size() != (size_t{1} << span.rows.size())) {
      return std::nullopt;
    }
    for (uint64_t p : f.patterns) {
      // The patterns are distinct and their number is right, so once all differences lie in the
      // span they fill the coset exactly.
      if (span.reduce(p ^ f.patterns[0]) != 0) return std::nullopt;
    }
    f.annihilator = annihilatorOf(restricted, static_cast<int>(f.vars.size()));
  }
  space.families = std::move(*families);
  return space;
}

// Clauses without a flipping variable are copied, each family becomes one clause vertex, and the
// variable vertices are built anew. Clause vertices are renumbered, so their numbers do not match
// those of `graph`.
ExactGraph quotientGraph(const ExactGraph& graph, const FlipSpace& flips) {
  const int32_t n = graph.varsNum;
  const int32_t literals = graph.literalVertexNum();
  std::vector<bool> flipping(static_cast<size_t>(n) + 1, false);
  for (int32_t v : flips.vars) flipping[v] = true;
  const auto touches = [&](int32_t literalVertex) {
    return flipping[std::abs(graph.literalOf(literalVertex))];
  };

  std::vector<std::pair<int32_t, int32_t>> edges;
  int32_t clauseVertices = 0;
  const auto clauseVertex = [&] { return literals + clauseVertices++; };
  for (int32_t k = 0; k < graph.clauseVertexNum; ++k) {
    const auto lits = graph.neighboursOf(graph.clauseVertex(k));
    if (std::any_of(lits.begin(), lits.end(), touches)) continue;
    const int32_t c = clauseVertex();
    for (int32_t u : lits) edges.emplace_back(c, u);
  }
  for (int32_t u = 0; u < literals; ++u) {
    if (touches(u)) continue;
    for (int32_t w : graph.neighboursOf(u)) {
      // Binary clauses between literals that do not flip stay edges, taken once from the smaller
      // end. One with a flipping variable is already part of a family and is represented by that
      // family's vertex.
      if (w < literals && u < w && !touches(w)) edges.emplace_back(u, w);
    }
  }
  for (const FlipFamily& f : flips.families) {
    const int32_t c = clauseVertex();
    // The positive literal stands for the variable whatever its signs in the clauses. The patterns
    // are not in the graph, so an automorphism may pair families whose signs do not match;
    // liftGenerator finds that out.
    for (int32_t v : f.vars) edges.emplace_back(c, graph.literalVertex(v));
    for (Literal lit : f.fixed) edges.emplace_back(c, graph.literalVertex(lit));
  }
  ExactGraph q;
  q.varsNum = n;
  q.clauseVertexNum = clauseVertices;
  // A colour of their own keeps flipping literals from being exchanged with others, and so family
  // vertices from being exchanged with ordinary clause vertices.
  const int32_t flippingColour = graph.colourNum;
  q.colourNum = graph.colourNum + 1;
  q.colours.assign(static_cast<size_t>(literals + clauseVertices + n), ExactGraph::kClauseColour);
  for (int32_t u = 0; u < literals; ++u)
    q.colours[u] = touches(u) ? flippingColour : graph.colours[u];
  for (int32_t v = 1; v <= n; ++v) {
    const int32_t x = q.variableVertex(v);
    q.colours[x] = ExactGraph::kVariableColour;
    edges.emplace_back(x, q.literalVertex(v));
    edges.emplace_back(x, q.literalVertex(-v));
  }
  // Counts are stored one place further on, so that after the running sum entry i is where the
  // neighbours of vertex i start.
  std::vector<uint32_t> degree(q.colours.size() + 1, 0);
  for (auto [a, b] : edges) {
    ++degree[a + 1];
    ++degree[b + 1];
  }
  for (size_t i = 1; i < degree.size(); ++i) degree[i] += degree[i - 1];
  // Copied before the fill below, which uses `degree` as write positions and moves them on.
  q.offsets = degree;
  q.neighbours.resize(2 * edges.size());
  for (auto [a, b] : edges) {
    q.neighbours[degree[a]++] = b;
    q.neighbours[degree[b]++] = a;
  }
  return q;
}

namespace {

uint64_t familyHash(std::span<const int32_t> vars, std::span<const Literal> fixed) {
  uint64_t h = mix(vars.size());
  for (int32_t v : vars) h = mix(h ^ static_cast<uint32_t>(v));
  for (Literal lit : fixed) h = mix(h ^ (uint64_t{1} << 32 | static_cast<uint32_t>(lit)));
  return h;
}

}  // namespace

FamilyIndex::FamilyIndex(const FlipSpace& flips) : flips_(&flips) {
  uint64_t capacity = 16;
  while (capacity < 2 * flips.families.size()) capacity *= 2;
  slots_.assign(capacity, 0);
  mask_ = capacity - 1;
  // A key met twice keeps its first family.
  for (size_t i = 0; i < flips.families.size(); ++i) {
    const FlipFamily& f = flips.families[i];
    if (find(f.vars, f.fixed)) continue;
    uint64_t s = familyHash(f.vars, f.fixed) & mask_;
    while (slots_[s] != 0) s = (s + 1) & mask_;
    slots_[s] = static_cast<uint32_t>(i + 1);
  }
}

std::optional<size_t> FamilyIndex::find(std::span<const int32_t> vars,
                                        std::span<const Literal> fixed) const {
  for (uint64_t s = familyHash(vars, fixed) & mask_; slots_[s] != 0; s = (s + 1) & mask_) {
    const FlipFamily& f = flips_->families[slots_[s] - 1];
    if (std::equal(vars.begin(), vars.end(), f.vars.begin(), f.vars.end()) &&
        std::equal(fixed.begin(), fixed.end(), f.fixed.begin(), f.fixed.end())) {
      return slots_[s] - 1;
    }
  }
  return std::nullopt;
}

FamilyIndex familyIndex(const FlipSpace& flips) {
  return FamilyIndex(flips);
}

std::optional<LiteralMap> liftGenerator(const LiteralMap& quotient, const FlipSpace& flips,
                                        int32_t varsNum) {
  return liftGenerator(quotient, flips, familyIndex(flips), varsNum);
}

std::optional<LiteralMap> liftGenerator(const LiteralMap& quotient, const FlipSpace& flips,
                                        const FamilyIndex& index, int32_t varsNum) {
  std::vector<Literal> image(static_cast<size_t>(varsNum) + 1);
  for (int32_t v = 0; v <= varsNum; ++v) image[v] = v;
  for (auto [from, to] : quotient.pairs) {
    if (from > 0 && from <= varsNum) image[from] = to;
  }
  std::vector<bool> flipping(static_cast<size_t>(varsNum) + 1, false);
  for (int32_t v : flips.vars) flipping[v] = true;
  // By variable: its place in flips.vars (a column of the sign equations).
  std::vector<int32_t> column(static_cast<size_t>(varsNum) + 1, -1);
  for (size_t k = 0; k < flips.vars.size(); ++k) column[flips.vars[k]] = static_cast<int32_t>(k);
  for (int32_t v : flips.vars) {
    if (image[v] <= 0 || !flipping[image[v]]) return std::nullopt;
  }
  const auto mapped = [&](Literal lit) { return lit > 0 ? image[lit] : -image[-lit]; };

  // Each family's image family, and its patterns' bits moved to its order:
  // bit i of the source goes to bit bitTo[bitStart + i] of the image.
  struct Image {
    size_t family;
    size_t bitStart;
  };
  std::vector<Image> images;
  images.reserve(flips.families.size());
  std::vector<int> bitTo;
  std::vector<int32_t> vars, sortedVars;
  std::vector<Literal> fixed;
  for (const FlipFamily& f : flips.families) {
    vars.clear();
    for (int32_t v : f.vars) vars.push_back(image[v]);
    fixed.clear();
    for (Literal lit : f.fixed) fixed.push_back(mapped(lit));
    std::sort(fixed.begin(), fixed.end());
    sortedVars = vars;
    std::sort(sortedVars.begin(), sortedVars.end());
    const std::optional<size_t> at = index.find(sortedVars, fixed);
    if (!at) return std::nullopt;
    images.push_back({*at, bitTo.size()});
    for (int32_t w : vars) bitTo.push_back(indexIn(sortedVars, w));
  }
  const auto movePattern = [&](uint64_t p, const Image& im) {
    uint64_t out = 0;
    for (; p != 0; p &= p - 1) out |= uint64_t{1} << bitTo[im.bitStart + std::countr_zero(p)];
    return out;
  };

  // The signs s (indexed by the image variable): for every family, the
  // moved first pattern plus s must agree with the image's first pattern on
  // each of the image's functionals. When every family's moved first
  // pattern already lies in its image family, every right-hand side is zero
  // and the solution the elimination would give is no sign change at all:
  // that is taken without eliminating (a permutation of the vertices of
  // Ramsey's edge variables needs none).
  std::vector<uint64_t> offsets(flips.families.size());
  bool signsNeeded = false;
  for (size_t i = 0; i < flips.families.size(); ++i) {
    const FlipFamily& target = flips.families[images[i].family];
    offsets[i] = movePattern(flips.families[i].patterns[0], images[i]) ^ target.patterns[0];
    for (uint64_t a : target.annihilator)
      signsNeeded = signsNeeded || std::popcount(a & offsets[i]) & 1;
  }
  std::vector<bool> negate(flips.vars.size(), false);
  if (signsNeeded) {
    Elimination signs(flips.vars.size(), true);
    std::vector<int32_t> ones;
    for (size_t i = 0; i < flips.families.size(); ++i) {
      const FlipFamily& target = flips.families[images[i].family];
      for (uint64_t a : target.annihilator) {
        ones.clear();
        for (size_t b = 0; b < target.vars.size(); ++b) {
          if ((a >> b) & 1) ones.push_back(column[target.vars[b]]);
        }
        if (!signs.add(ones, std::popcount(a & offsets[i]) & 1)) return std::nullopt;
      }
    }
    for (size_t r = 0; r < signs.rows().size(); ++r) {
      negate[signs.pivotColumns()[r]] = bitOf(signs.rows()[r], signs.columns());
    }
  }
  const auto signOf = [&](int32_t w) { return negate[column[w]]; };

  // Every clause of every family must land in its image family.
  for (size_t i = 0; i < flips.families.size(); ++i) {
    const FlipFamily& source = flips.families[i];
    const FlipFamily& target = flips.families[images[i].family];
    uint64_t s = 0;
    for (size_t b = 0; b < target.vars.size(); ++b) {
      if (signOf(target.vars[b])) s |= uint64_t{1} << b;
    }
    for (uint64_t p : source.patterns) {
      if (!std::binary_search(target.patterns.begin(), target.patterns.end(),
                              movePattern(p, images[i]) ^ s)) {
        return std::nullopt;
      }
    }
  }
  LiteralMap lifted;
  std::vector<std::pair<Literal, Literal>> negatives;
  for (int32_t v = 1; v <= varsNum; ++v) {
    Literal to = image[v];
    if (flipping[v] && signOf(to)) to = -to;
    if (to == v) continue;
    lifted.pairs.emplace_back(v, to);
    negatives.emplace_back(-v, -to);
  }
  lifted.pairs.insert(lifted.pairs.end(), negatives.begin(), negatives.end());
  return lifted;
}

// Both directions of each flip are listed, positive sources first and then negative ones, in the
// same layout as the maps from liftGenerator.
std::vector<LiteralMap> flipGenerators(const FlipSpace& flips) {
  std::vector<LiteralMap> out;
  for (const std::vector<int32_t>& b : flips.basis) {
    LiteralMap& map = out.emplace_back();
    for (int32_t v : b) map.pairs.emplace_back(v, -v);
    for (int32_t v : b) map.pairs.emplace_back(-v, v);
  }
  return out;
}

}  // namespace symbreak
