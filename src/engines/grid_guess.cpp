// The grid: for each cell of literals whose negations make another cell,
// every relation that clauses of one cell (or binary clauses between two)
// draw among its variables, as classes of equal length (binary clauses also
// across the classes of another relation alone); two of them whose
// classes meet in single variables are its rows and columns. The check of
// a swap: its images of the clause vertices found by their literals, and
// every edge at a moved vertex mapped onto an edge, colours kept. The grid
// of twin rows: the clauses of one length as rows, wherever their cells,
// the columns joined by binary clauses between rows; its rows of a cell
// are split by trying their swaps with the cell's first.
#include "engines/grid_guess.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <optional>
#include <utility>

#include "base/stamp_set.hpp"
#include "base/union_find.hpp"
#include "engines/group_order.hpp"

namespace symbreak {
namespace {

// Relations tried for one cell: more are rare, and each costs a pass.
constexpr size_t kMaxRelations = 8;
// Clause lengths tried for a grid of twin rows, the most frequent first.
constexpr size_t kMaxLengths = 8;
// Swaps of two rows tried per row of a grid of twin rows: enough for cells
// of a few classes each, and linear in the grid when its cells hold many.
constexpr int64_t kChecksPerRow = 4;

enum class Kind : uint8_t { Literal, Clause, Variable };

// The component's vertices as the exact graph has them.
class Vertices {
 public:
  Vertices(const Component& component, const ExactGraph& graph)
      : component_(component), graph_(graph) {}

  int32_t count() const { return component_.graph.vertexNum(); }
  int32_t global(int32_t u) const { return component_.vertices[static_cast<size_t>(u)]; }
  Kind kind(int32_t u) const {
    const int32_t g = global(u);
    if (g < graph_.literalVertexNum()) return Kind::Literal;
    return g < graph_.literalVertexNum() + graph_.clauseVertexNum ? Kind::Clause : Kind::Variable;
  }
  // The local vertex of a vertex of the whole graph; -1 outside the component.
  int32_t local(int32_t g) const {
    const auto& all = component_.vertices;
    const auto at = std::lower_bound(all.begin(), all.end(), g);
    return at != all.end() && *at == g ? static_cast<int32_t>(at - all.begin()) : -1;
  }
  int32_t negation(int32_t literal) const {
    const int32_t g = global(literal), n = graph_.varsNum;
    return local(g < n ? g + n : g - n);
  }
  int32_t variableVertex(int32_t literal) const {
    const int32_t g = global(literal), n = graph_.varsNum;
    return local(graph_.variableVertex((g < n ? g : g - n) + 1));
  }

 private:
  const Component& component_;
  const ExactGraph& graph_;
};

// Checks a permutation of the component's vertices given on its literal
// and variable vertices, the clause vertices' images found on the way.
class Checker {
 public:
  Checker(const Vertices& vertices, const GraphView& view)
      : vertices_(vertices),
        view_(view),
        image_(static_cast<size_t>(vertices.count())),
        marked_(static_cast<size_t>(vertices.count())),
        looked_(static_cast<size_t>(vertices.count())) {
    std::iota(image_.begin(), image_.end(), 0);
  }

  void map(int32_t u, int32_t to) {
    image_[static_cast<size_t>(u)] = to;
    moved_.push_back(u);
  }

  // Whether the vertices mapped so far, with the clause vertices at their
  // literals, make an automorphism; every vertex is fixed again after.
  bool automorphism() {
    const bool ok = clausesMapped() && edgesKept();
    for (int32_t u : moved_) image_[static_cast<size_t>(u)] = u;
    moved_.clear();
    return ok;
  }

 private:
  int32_t image(int32_t u) const { return image_[static_cast<size_t>(u)]; }

  void markNeighbours(int32_t u) {
    marked_.clear();
    for (int32_t w : view_.neighboursOf(u)) marked_.insert(static_cast<size_t>(w));
  }

  // A clause vertex goes to the clause vertex of its literals' images: a
  // neighbour of its first literal's image with those neighbours. Distinct
  // clauses have distinct literals, so no two go to the same.
  bool clausesMapped() {
    looked_.clear();
    const size_t literals = moved_.size();
    for (size_t i = 0; i < literals; ++i) {
      if (vertices_.kind(moved_[i]) != Kind::Literal) continue;
      for (int32_t c : view_.neighboursOf(moved_[i])) {
        if (vertices_.kind(c) != Kind::Clause || !looked_.insert(static_cast<size_t>(c))) continue;
        const auto members = view_.neighboursOf(c);
        marked_.clear();
        for (int32_t w : members) marked_.insert(static_cast<size_t>(image(w)));
        int32_t found = -1;
        for (int32_t d : view_.neighboursOf(image(members[0]))) {
          if (vertices_.kind(d) != Kind::Clause || view_.colours[d] != view_.colours[c] ||
              view_.neighboursOf(d).size() != members.size()) {
            continue;
          }
          const auto there = view_.neighboursOf(d);
          if (std::all_of(there.begin(), there.end(),
                          [&](int32_t w) { return marked_.contains(static_cast<size_t>(w)); })) {
            found = d;
            break;
          }
        }
        if (found < 0) return false;
        if (found != c) map(c, found);
      }
    }
    return true;
  }

  bool edgesKept() {
    for (int32_t u : moved_) {
      const int32_t to = image(u);
      if (view_.colours[to] != view_.colours[u] ||
          view_.neighboursOf(to).size() != view_.neighboursOf(u).size()) {
        return false;
      }
      markNeighbours(to);
      for (int32_t w : view_.neighboursOf(u)) {
        if (!marked_.contains(static_cast<size_t>(image(w)))) return false;
      }
    }
    return true;
  }

  const Vertices& vertices_;
  const GraphView& view_;
  std::vector<int32_t> image_;
  std::vector<int32_t> moved_;
  StampSet marked_;
  StampSet looked_;  // the clause vertices whose image was looked for
};

// The swap of the literal vertices paired in `literals` (each with a
// negation in the component), with their negations, as a map of literals
// in the order of the vertices it moves.
LiteralMap swapMapOf(const Vertices& vertices, const ExactGraph& graph,
                     const std::vector<std::pair<int32_t, int32_t>>& literals) {
  std::vector<std::pair<int32_t, int32_t>> moved;  // global literal vertices
  for (auto [a, b] : literals) {
    for (auto [x, y] : {std::pair{a, b}, std::pair{vertices.negation(a), vertices.negation(b)}}) {
      moved.emplace_back(vertices.global(x), vertices.global(y));
      moved.emplace_back(vertices.global(y), vertices.global(x));
    }
  }
  std::sort(moved.begin(), moved.end());
  LiteralMap map;
  for (auto [from, to] : moved) map.pairs.emplace_back(graph.literalOf(from), graph.literalOf(to));
  return map;
}

// The swap of the literal vertices paired in `literals`, each with its
// negation and its variable, as a map of literals once checked to be an
// automorphism; nothing when it is none, or when a literal has no negation
// or a variable no vertex.
std::optional<LiteralMap> checkedSwap(Checker& checker, const Vertices& vertices,
                                      const ExactGraph& graph,
                                      const std::vector<std::pair<int32_t, int32_t>>& literals) {
  bool whole = true;
  for (auto [a, b] : literals) {
    const int32_t na = vertices.negation(a), nb = vertices.negation(b);
    const int32_t va = vertices.variableVertex(a), vb = vertices.variableVertex(b);
    if (na < 0 || nb < 0 || va < 0 || vb < 0) {
      whole = false;
      break;
    }
    for (auto [x, y] : {std::pair{a, b}, std::pair{na, nb}, std::pair{va, vb}}) {
      checker.map(x, y);
      checker.map(y, x);
    }
  }
  if (!checker.automorphism() || !whole) return std::nullopt;
  return swapMapOf(vertices, graph, literals);
}

// Each position's class under one relation, the classes numbered in the
// order their first positions come, and how many there are; nothing unless
// there are at least two, of one length, and not one per position.
struct Classes {
  std::vector<int32_t> of;
  int32_t count = 0;
};

std::optional<Classes> classesOf(UnionFind<int32_t>& sets, int32_t size) {
  Classes classes;
  classes.of.assign(static_cast<size_t>(size), -1);
  std::vector<int32_t> number(static_cast<size_t>(size), -1), length;
  for (int32_t i = 0; i < size; ++i) {
    int32_t& k = number[static_cast<size_t>(sets.find(i))];
    if (k < 0) {
      k = classes.count++;
      length.push_back(0);
    }
    classes.of[static_cast<size_t>(i)] = k;
    ++length[static_cast<size_t>(k)];
  }
  if (classes.count < 2 || 2 * classes.count > size ||
      std::any_of(length.begin(), length.end(), [&](int32_t l) { return l != length[0]; })) {
    return std::nullopt;
  }
  return classes;
}

// The relations among the variables of cell `members` (their negations at
// `negations`): positions i, j related when a clause vertex of one colour
// meets both, or a binary clause joins them within or between the two cells;
// then the binary clauses of each such relation that join different classes
// of another. `firstMet`: -1 for every vertex, as it is left.
std::vector<Classes> relationsOf(const Vertices& vertices, const GraphView& view,
                                 const std::vector<int32_t>& position,
                                 const std::vector<int32_t>& members,
                                 const std::vector<int32_t>& negations,
                                 std::vector<int32_t>& firstMet) {
  const int32_t size = static_cast<int32_t>(members.size());
  std::vector<std::pair<int32_t, int32_t>> keys;  // (-1, clause colour) or two literal colours
  std::vector<UnionFind<int32_t>> sets;
  std::vector<char> binary;  // by relation: whether a binary clause made it
  std::vector<int32_t> met;  // the clause vertices whose firstMet is set
  const auto relation = [&](std::pair<int32_t, int32_t> key) -> size_t {
    const auto at = std::find(keys.begin(), keys.end(), key);
    if (at != keys.end()) return static_cast<size_t>(at - keys.begin());
    if (keys.size() == kMaxRelations) return kMaxRelations;
    keys.push_back(key);
    sets.emplace_back(static_cast<size_t>(size));
    binary.push_back(0);
    return keys.size() - 1;
  };
  // Each binary clause between two literals of the cells once, from the
  // smaller position, with its relation as the pass below numbered it
  // (kMaxRelations: none had room); met again, it adds no relation.
  const auto forEachBinary = [&](auto&& visit) {
    for (const std::vector<int32_t>* cell : {&members, &std::as_const(negations)}) {
      for (int32_t u : *cell) {
        const int32_t i = position[static_cast<size_t>(u)];
        for (int32_t w : view.neighboursOf(u)) {
          if (vertices.kind(w) != Kind::Literal || position[static_cast<size_t>(w)] <= i) continue;
          const int32_t a = view.colours[u], b = view.colours[w];
          visit(relation({std::min(a, b), std::max(a, b)}), i, position[static_cast<size_t>(w)]);
        }
      }
    }
  };
  for (const std::vector<int32_t>* cell : {&members, &std::as_const(negations)}) {
    for (int32_t u : *cell) {
      const int32_t i = position[static_cast<size_t>(u)];
      for (int32_t w : view.neighboursOf(u)) {
        const Kind kind = vertices.kind(w);
        if (kind == Kind::Clause) {
          const size_t r = relation({-1, view.colours[w]});
          int32_t& first = firstMet[static_cast<size_t>(w)];
          if (first < 0) {
            first = i;
            met.push_back(w);
          } else if (r < kMaxRelations) {
            sets[r].unite(i, first);
          }
        } else if (kind == Kind::Literal && position[static_cast<size_t>(w)] > i) {
          const int32_t a = view.colours[u], b = view.colours[w];
          if (const size_t r = relation({std::min(a, b), std::max(a, b)}); r < kMaxRelations) {
            sets[r].unite(i, position[static_cast<size_t>(w)]);
            binary[r] = 1;
          }
        }
      }
    }
  }
  for (int32_t w : met) firstMet[static_cast<size_t>(w)] = -1;
  std::vector<Classes> relations;
  const auto keep = [&](UnionFind<int32_t>& s) {
    std::optional<Classes> classes = classesOf(s, size);
    if (classes && std::none_of(relations.begin(), relations.end(),
                                [&](const Classes& c) { return c.of == classes->of; })) {
      relations.push_back(std::move(*classes));
    }
  };
  for (UnionFind<int32_t>& s : sets) keep(s);
  // Binary clauses within the classes of another relation as well as
  // across them (exactly one colour per vertex, and at most one vertex per
  // colour: both between negated literals of one cell) draw the columns
  // through the binary clauses across the rows alone. The clauses are met
  // again from the graph for each relation (keeping them would take eight
  // bytes a clause, most of a pigeonhole formula's graph).
  const size_t found = relations.size();
  for (size_t k = 0; k < found; ++k) {
    std::vector<UnionFind<int32_t>> across;
    for (size_t r = 0; r < sets.size(); ++r)
      across.emplace_back(binary[r] ? static_cast<size_t>(size) : 0);
    const std::vector<int32_t>& of = relations[k].of;
    forEachBinary([&](size_t r, int32_t i, int32_t j) {
      if (r == kMaxRelations) return;
      if (of[static_cast<size_t>(i)] != of[static_cast<size_t>(j)]) across[r].unite(i, j);
    });
    for (size_t r = 0; r < across.size(); ++r) {
      if (binary[r]) keep(across[r]);
    }
  }
  return relations;
}

// The grid of two relations: grid[r * columns + c] is the position in row
// r and column c; nothing unless each row meets each column once.
std::optional<std::vector<int32_t>> gridOf(const Classes& rows, const Classes& columns) {
  const size_t size = rows.of.size();
  if (static_cast<size_t>(rows.count) * static_cast<size_t>(columns.count) != size) {
    return std::nullopt;
  }
  std::vector<int32_t> grid(size, -1);
  for (size_t i = 0; i < size; ++i) {
    int32_t& cell = grid[static_cast<size_t>(rows.of[i]) * static_cast<size_t>(columns.count) +
                         static_cast<size_t>(columns.of[i])];
    if (cell >= 0) return std::nullopt;
    cell = static_cast<int32_t>(i);
  }
  return grid;
}

// R! C!, as a group order.
GroupSize orderOf(int32_t rows, int32_t columns) {
  GroupOrder order;
  for (int32_t k : {rows, columns}) {
    for (int32_t i = 2; i <= k; ++i) order.multiply(static_cast<uint64_t>(i));
  }
  return order.size();
}

// The grid of clauses of one length as its rows: their literals, each row's
// in the order of its clause vertex's neighbours, and the columns that the
// binary clauses across rows draw (at every literal or its negation);
// grid[r * length + c] is the literal vertex in row r and column c, the
// rows and the columns each in the order of their least variables.
// Nothing unless the rows share no variable and every column meets every
// row once.
struct ClauseGrid {
  std::vector<int32_t> rowClause;  // each row's clause vertex in the whole graph
  std::vector<int32_t> grid;
  int32_t length = 0;
};

std::optional<ClauseGrid> clauseGridOf(const Vertices& vertices, const GraphView& view,
                                       const ExactGraph& graph, const std::vector<int32_t>& clauses,
                                       std::vector<int32_t>& positionOf) {
  const size_t length = graph.neighboursOf(clauses[0]).size(), rows = clauses.size();
  std::vector<int32_t> literal;  // by position: row * length + slot
  literal.reserve(rows * length);
  std::vector<int32_t> marked;
  const auto clear = [&] {
    for (int32_t u : marked) positionOf[static_cast<size_t>(u)] = -1;
  };
  for (int32_t c : clauses) {
    for (int32_t g : graph.neighboursOf(c)) {
      const int32_t u = vertices.local(g), n = u < 0 ? -1 : vertices.negation(u);
      if (n < 0 || positionOf[static_cast<size_t>(u)] >= 0 ||
          positionOf[static_cast<size_t>(n)] >= 0) {
        clear();
        return std::nullopt;
      }
      for (int32_t x : {u, n}) {
        positionOf[static_cast<size_t>(x)] = static_cast<int32_t>(literal.size());
        marked.push_back(x);
      }
      literal.push_back(u);
    }
  }
  UnionFind<int32_t> sets(literal.size());
  for (size_t p = 0; p < literal.size(); ++p) {
    for (int32_t x : {literal[p], vertices.negation(literal[p])}) {
      for (int32_t w : view.neighboursOf(x)) {
        const int32_t q = positionOf[static_cast<size_t>(w)];
        if (q >= 0 && static_cast<size_t>(q) / length != p / length) {
          sets.unite(static_cast<int32_t>(p), q);
        }
      }
    }
  }
  clear();
  // The columns, each named by its least variable, and the rows likewise.
  const auto variableAt = [&](size_t p) {
    return std::abs(graph.literalOf(vertices.global(literal[p])));
  };
  std::vector<int32_t> least(literal.size(), std::numeric_limits<int32_t>::max());
  for (size_t p = 0; p < literal.size(); ++p) {
    int32_t& m = least[static_cast<size_t>(sets.find(static_cast<int32_t>(p)))];
    m = std::min(m, variableAt(p));
  }
  std::vector<int32_t> columnNames;
  for (size_t p = 0; p < literal.size(); ++p) {
    if (sets.find(static_cast<int32_t>(p)) == static_cast<int32_t>(p))
      columnNames.push_back(least[p]);
  }
  if (columnNames.size() != length) return std::nullopt;
  std::sort(columnNames.begin(), columnNames.end());
  std::vector<std::pair<int32_t, size_t>> rowNames;  // (least variable, row)
  for (size_t r = 0; r < rows; ++r) {
    int32_t m = std::numeric_limits<int32_t>::max();
    for (size_t k = 0; k < length; ++k) m = std::min(m, variableAt(r * length + k));
    rowNames.emplace_back(m, r);
  }
  std::sort(rowNames.begin(), rowNames.end());
  ClauseGrid out;
  out.length = static_cast<int32_t>(length);
  out.grid.assign(literal.size(), -1);
  for (size_t i = 0; i < rows; ++i) {
    const size_t r = rowNames[i].second;
    out.rowClause.push_back(clauses[r]);
    for (size_t k = 0; k < length; ++k) {
      const size_t p = r * length + k;
      const int32_t name = least[static_cast<size_t>(sets.find(static_cast<int32_t>(p)))];
      const size_t column = static_cast<size_t>(
          std::lower_bound(columnNames.begin(), columnNames.end(), name) - columnNames.begin());
      int32_t& at = out.grid[i * length + column];
      if (at >= 0) return std::nullopt;
      at = literal[p];
    }
  }
  return out;
}

}  // namespace

std::optional<GridSwaps> gridOfTwinRows(const Component& component, const ExactGraph& graph) {
  const Vertices vertices(component, graph);
  const GraphView view = component.view();
  const int32_t count = vertices.count();
  // The clauses at the component's literals, as vertices of the whole graph
  // (a clause alone in its cell is none of the component's), by their
  // length, the most frequent lengths first.
  std::vector<int32_t> at;
  for (int32_t u = 0; u < count; ++u) {
    if (vertices.kind(u) != Kind::Literal) continue;
    for (int32_t g : graph.neighboursOf(vertices.global(u))) {
      if (g >= graph.literalVertexNum() && g < graph.literalVertexNum() + graph.clauseVertexNum)
        at.push_back(g);
    }
  }
  std::sort(at.begin(), at.end());
  at.erase(std::unique(at.begin(), at.end()), at.end());
  std::vector<std::pair<size_t, int32_t>> byLength;  // (length, clause vertex)
  for (int32_t g : at) byLength.emplace_back(graph.neighboursOf(g).size(), g);
  std::sort(byLength.begin(), byLength.end());
  std::vector<std::vector<int32_t>> lengths;
  for (size_t i = 0; i < byLength.size(); ++i) {
    if (i == 0 || byLength[i].first != byLength[i - 1].first) lengths.emplace_back();
    lengths.back().push_back(byLength[i].second);
  }
  std::stable_sort(lengths.begin(), lengths.end(),
                   [](const auto& a, const auto& b) { return a.size() > b.size(); });
  if (lengths.size() > kMaxLengths) lengths.resize(kMaxLengths);

  std::vector<int32_t> positionOf(static_cast<size_t>(count), -1);
  Checker checker(vertices, view);
  std::vector<std::pair<int32_t, int32_t>> literals;
  for (const std::vector<int32_t>& clauses : lengths) {
    if (clauses.size() < 2 || graph.neighboursOf(clauses[0]).size() < 3) continue;
    const std::optional<ClauseGrid> grid = clauseGridOf(vertices, view, graph, clauses, positionOf);
    if (!grid) continue;
    const int32_t rows = static_cast<int32_t>(grid->rowClause.size()), columns = grid->length;
    const auto at = [&](int32_t r, int32_t c) {
      return grid
          ->grid[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)];
    };
    // The literals paired by the swap of rows (or columns) a and b.
    const auto linesOf = [&](bool rowsOf, int32_t a, int32_t b) -> const auto& {
      literals.clear();
      if (rowsOf) {
        for (int32_t c = 0; c < columns; ++c) literals.emplace_back(at(a, c), at(b, c));
      } else {
        for (int32_t r = 0; r < rows; ++r) literals.emplace_back(at(r, a), at(r, b));
      }
      return literals;
    };
    const auto swapOf = [&](bool rowsOf, int32_t a, int32_t b) {
      return checkedSwap(checker, vertices, graph, linesOf(rowsOf, a, b));
    };
    GridSwaps found;
    GroupOrder order;
    bool all = true;
    for (int32_t c = 0; all && c + 1 < columns; ++c) {
      std::optional<LiteralMap> swap = swapOf(false, c, c + 1);
      all = swap.has_value();
      if (all) found.swaps.push_back(std::move(*swap));
      order.multiply(static_cast<uint64_t>(c + 2));
    }
    if (!all) continue;
    // The rows of one cell, in their order, each split into the rows that
    // swap with its first and the rest, split again. Each swap with the
    // first is checked; a class's swaps of neighbouring rows are products
    // of those ((a c) = (a b)(b c)(a b) with (b c) = (f b)(f c)(f b)), so
    // automorphisms too.
    std::vector<std::vector<int32_t>> cells;
    std::vector<int32_t> cellOf(static_cast<size_t>(view.colourNum), -1);
    for (int32_t r = 0; r < rows; ++r) {
      // A clause outside the component is alone in its cell.
      const int32_t clause = vertices.local(grid->rowClause[static_cast<size_t>(r)]);
      int32_t none = -1;
      int32_t& k = clause < 0 ? none : cellOf[static_cast<size_t>(view.colours[clause])];
      if (k < 0) {
        k = static_cast<int32_t>(cells.size());
        cells.emplace_back();
      }
      cells[static_cast<size_t>(k)].push_back(r);
    }
    int64_t checks = kChecksPerRow * rows;
    std::vector<int32_t> rest;
    for (std::vector<int32_t>& cell : cells) {
      while (cell.size() > 1 && checks > 0) {
        std::vector<int32_t> twins{cell[0]};
        rest.clear();
        for (size_t i = 1; i < cell.size(); ++i) {
          const bool swaps = --checks >= 0 && swapOf(true, cell[0], cell[i]).has_value();
          (swaps ? twins : rest).push_back(cell[i]);
        }
        for (size_t i = 0; i + 1 < twins.size(); ++i) {
          found.swaps.push_back(swapMapOf(vertices, graph, linesOf(true, twins[i], twins[i + 1])));
          order.multiply(static_cast<uint64_t>(i + 2));
        }
        cell.swap(rest);
      }
    }
    found.order = order.size();
    return found;
  }
  return std::nullopt;
}

std::optional<GridSwaps> gridLineSwaps(const Component& component, const ExactGraph& graph) {
  const Vertices vertices(component, graph);
  const GraphView view = component.view();
  const int32_t count = vertices.count();
  std::vector<std::vector<int32_t>> byColour(static_cast<size_t>(view.colourNum));
  for (int32_t u = 0; u < count; ++u) byColour[static_cast<size_t>(view.colours[u])].push_back(u);
  std::vector<int32_t> position(static_cast<size_t>(count), -1);
  std::vector<int32_t> firstMet(static_cast<size_t>(count), -1);
  Checker checker(vertices, view);

  for (int32_t colour = 0; colour < view.colourNum; ++colour) {
    const std::vector<int32_t>& members = byColour[static_cast<size_t>(colour)];
    if (members.size() < 4 || vertices.kind(members[0]) != Kind::Literal) continue;
    // The cell and the cell of its negations, taken once.
    std::vector<int32_t> negations;
    for (int32_t u : members) negations.push_back(vertices.negation(u));
    const int32_t other = negations[0] < 0 ? -1 : view.colours[negations[0]];
    if (other <= colour || std::any_of(negations.begin(), negations.end(), [&](int32_t v) {
          return v < 0 || view.colours[v] != other;
        })) {
      continue;
    }
    for (size_t i = 0; i < members.size(); ++i) {
      position[static_cast<size_t>(members[i])] = static_cast<int32_t>(i);
      position[static_cast<size_t>(negations[i])] = static_cast<int32_t>(i);
    }
    const std::vector<Classes> relations =
        relationsOf(vertices, view, position, members, negations, firstMet);

    // The swap of the positions in `lines` pairs, as a checked map.
    std::vector<std::pair<int32_t, int32_t>> literals;
    const auto swapOf = [&](const std::vector<std::pair<int32_t, int32_t>>& lines) {
      literals.clear();
      for (auto [i, j] : lines)
        literals.emplace_back(members[static_cast<size_t>(i)], members[static_cast<size_t>(j)]);
      return checkedSwap(checker, vertices, graph, literals);
    };

    for (size_t a = 0; a < relations.size(); ++a) {
      for (size_t b = a + 1; b < relations.size(); ++b) {
        const std::optional<std::vector<int32_t>> grid = gridOf(relations[a], relations[b]);
        if (!grid) continue;
        const int32_t rows = relations[a].count, columns = relations[b].count;
        const auto at = [&](int32_t r, int32_t c) {
          return (*grid)[static_cast<size_t>(r) * static_cast<size_t>(columns) +
                         static_cast<size_t>(c)];
        };
        std::vector<LiteralMap> swaps;
        std::vector<std::pair<int32_t, int32_t>> lines;
        bool all = true;
        for (int32_t r = 0; all && r + 1 < rows; ++r) {
          lines.clear();
          for (int32_t c = 0; c < columns; ++c) lines.emplace_back(at(r, c), at(r + 1, c));
          std::optional<LiteralMap> swap = swapOf(lines);
          all = swap.has_value();
          if (all) swaps.push_back(std::move(*swap));
        }
        for (int32_t c = 0; all && c + 1 < columns; ++c) {
          lines.clear();
          for (int32_t r = 0; r < rows; ++r) lines.emplace_back(at(r, c), at(r, c + 1));
          std::optional<LiteralMap> swap = swapOf(lines);
          all = swap.has_value();
          if (all) swaps.push_back(std::move(*swap));
        }
        if (!all) continue;
        GridSwaps found{std::move(swaps), orderOf(rows, columns), {}, {}};
        found.rowOf.assign(static_cast<size_t>(graph.varsNum) + 1, -1);
        found.columnOf.assign(static_cast<size_t>(graph.varsNum) + 1, -1);
        for (size_t i = 0; i < members.size(); ++i) {
          const size_t var =
              static_cast<size_t>(std::abs(graph.literalOf(vertices.global(members[i]))));
          found.rowOf[var] = relations[a].of[i];
          found.columnOf[var] = relations[b].of[i];
        }
        return found;
      }
    }
    for (size_t i = 0; i < members.size(); ++i) {
      position[static_cast<size_t>(members[i])] = -1;
      position[static_cast<size_t>(negations[i])] = -1;
    }
  }
  return std::nullopt;
}

}  // namespace symbreak
