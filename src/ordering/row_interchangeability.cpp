// Seeding matrices from pairs of involutions that share a row, growing them
// through conjugates of row swaps, and marking the generators that only
// permute rows.
#include "ordering/row_interchangeability.hpp"

#include <algorithm>

#include "base/stamp_set.hpp"

namespace symbreak {
namespace {

// Partners tried per seed, through each of two variables: bounds the cost of
// a seed that finds none.
constexpr size_t kMaxPartners = 16;
// Passes over the generators per matrix: each pass but the last adds rows,
// so this bounds the cost at a constant times the generators' support.
constexpr size_t kMaxPasses = 16;
// A generator of at least this many moves is spread by variable where its
// images are looked up for each of them.
constexpr size_t kSpreadFrom = 32;

// The images of p, for a loop that asks for one per move: p spread into
// `map` for the life of the object when it has kSpreadFrom moves or more
// (the table made the first time), else searched in p's entries.
class ImagesOf {
 public:
  ImagesOf(const Permutation& p, Spread& map, int32_t vars)
      : p_(p), map_(map), spread_(p.entries.size() >= kSpreadFrom) {
    if (!spread_) return;
    if (map_.empty()) map_.reset(vars);
    map_.set(p_);
  }
  ImagesOf(const ImagesOf&) = delete;
  ImagesOf& operator=(const ImagesOf&) = delete;
  ~ImagesOf() {
    if (spread_) map_.unset(p_);
  }
  Literal operator()(Literal lit) const { return spread_ ? map_(lit) : p_.apply(lit); }

 private:
  const Permutation& p_;
  Spread& map_;
  bool spread_;
};

// Every cycle swaps two different variables: p swaps two disjoint sets of
// literals.
bool swapsTwoSets(const Permutation& p, const ImagesOf& image) {
  if (p.entries.empty()) return false;
  for (const Permutation::Entry& e : p.entries) {
    if (variableOf(e.image) == e.var || image(e.image) != e.var) return false;
  }
  return true;
}

class Search {
 public:
  Search(const PermutationTable& generators, int32_t varsNum)
      : gens_(generators), n_(static_cast<size_t>(std::max(varsNum, 0))) {
    out_.subsumedBy.assign(gens_.size(), -1);
  }

  MatrixSearch run() {
    std::vector<char> involution(gens_.size(), 0);
    bool any = false;
    for (size_t g = 0; g < gens_.size(); ++g) {
      involution[g] = swapsTwoSets(gens_[g], ImagesOf(gens_[g], examined_, vars()));
      any = any || involution[g];
    }
    if (!any) return std::move(out_);
    involution_ = std::move(involution);
    buildIndex();
    cells_.assign(n_ + 1, Cell{});
    marks_.assign(n_ + 1, 0);
    seen_.assign(gens_.size());
    image_.reset(static_cast<int32_t>(n_));
    preimage_.reset(static_cast<int32_t>(n_));
    seedMoves_.assign(n_ + 1);
    // Seeds with larger supports first: the matrix with the longest rows
    // claims its literals before smaller ones that overlap it.
    std::vector<size_t> seeds;
    for (size_t g = 0; g < gens_.size(); ++g) {
      if (involution_[g]) seeds.push_back(g);
    }
    std::stable_sort(seeds.begin(), seeds.end(), [&](size_t a, size_t b) {
      return gens_[a].entries.size() > gens_[b].entries.size();
    });
    for (size_t g : seeds) {
      if (!free(g)) continue;
      const Permutation::Entry& first = gens_[g].entries[0];
      bool found = false;
      for (int32_t var : {first.var, variableOf(first.image)}) {
        size_t tried = 0;
        for (size_t k = touchStart_[var]; k < touchStart_[var + 1] && !found; ++k) {
          const size_t h = touching_[k];
          if (h == g) continue;
          if (++tried > kMaxPartners) break;
          if (free(h)) found = trySeed(gens_[g], gens_[h]);
          // Conjugates of g are row swaps too: h g h^-1 swaps h(R1), h(R2).
          if (!found) found = trySeedConjugate(g, h);
        }
        if (found) break;
      }
    }
    for (size_t g = 0; g < gens_.size(); ++g) out_.subsumedBy[g] = rowPermutationOf(g);
    return std::move(out_);
  }

 private:
  using Cell = MatrixCell;

  int32_t vars() const { return static_cast<int32_t>(n_); }

  // An involution moving no variable a matrix holds.
  bool free(size_t g) const {
    if (!involution_[g]) return false;
    for (const auto& e : gens_[g].entries) {
      if (cells_[static_cast<size_t>(e.var)].matrix != -1) return false;
    }
    return true;
  }

  // trySeed(g, h g h^-1), then trySeed(g, h^-1 g h). h and h^-1 are spread
  // by variable for the time of the call, and a conjugate is formed only
  // when it passes trySeed's first tests, which need only its support
  // h(supp g): no variable of it in a matrix, and half of it shared with g.
  // Most partners fail them, so the cost is the supports, not a sort.
  bool trySeedConjugate(size_t g, size_t h) {
    const Permutation& pg = gens_[g];
    if (pg.entries.size() % 2 != 0) return false;
    seedMoves_.clear();
    for (const auto& e : pg.entries) seedMoves_.insert(static_cast<size_t>(e.var));
    image_.set(gens_[h]);
    preimage_.setInverse(gens_[h]);
    bool found = false;
    for (const Spread* apply : {&image_, &preimage_}) {
      size_t shared = 0;
      bool open = true;
      for (const auto& e : pg.entries) {
        const size_t v = static_cast<size_t>(variableOf((*apply)(e.var)));
        if (cells_[v].matrix != -1) {
          open = false;
          break;
        }
        shared += seedMoves_.contains(v);
      }
      if (!open || shared * 2 != pg.entries.size()) continue;
      // h g h^-1 maps h(x) to h(g(x)): g renamed by h.
      found = trySeed(pg, renamed(pg, *apply));
      if (found) break;
    }
    image_.unset(gens_[h]);
    preimage_.unset(gens_[h]);
    return found;
  }

  void buildIndex() {
    touchStart_.assign(n_ + 2, 0);
    for (size_t g = 0; g < gens_.size(); ++g) {
      for (const auto& e : gens_[g].entries) ++touchStart_[static_cast<size_t>(e.var) + 1];
    }
    for (size_t v = 1; v < touchStart_.size(); ++v) touchStart_[v] += touchStart_[v - 1];
    touching_.resize(touchStart_.back());
    std::vector<size_t> fill(touchStart_.begin(), touchStart_.end() - 1);
    for (size_t g = 0; g < gens_.size(); ++g) {
      for (const auto& e : gens_[g].entries) touching_[fill[static_cast<size_t>(e.var)]++] = g;
    }
  }

  // Set membership by variable, three sets at a time, reset by a new round.
  enum : uint64_t { kInG = 1, kShared = 2, kHImage = 4 };
  void newRound() { ++round_; }
  void mark(int32_t var, uint64_t bit) {
    uint64_t& m = marks_[static_cast<size_t>(var)];
    if ((m >> 3) != round_) m = round_ << 3;
    m |= bit;
  }
  bool marked(int32_t var, uint64_t bit) const {
    uint64_t m = marks_[static_cast<size_t>(var)];
    return (m >> 3) == round_ && (m & bit);
  }

  // g swaps R1 and R2, h swaps R2 and R3, with R1, R2, R3 disjoint: the
  // shared variables are R2, and g and h each move twice as many.
  bool trySeed(const Permutation& pg, const Permutation& ph) {
    for (const auto& e : ph.entries) {
      if (cells_[static_cast<size_t>(e.var)].matrix != -1) return false;
    }
    if (pg.entries.size() != ph.entries.size() || pg.entries.size() % 2 != 0) return false;
    newRound();
    for (const auto& e : pg.entries) mark(e.var, kInG);
    std::vector<int32_t> shared;
    for (const auto& e : ph.entries) {
      if (marked(e.var, kInG)) {
        shared.push_back(e.var);
        mark(e.var, kShared);
      }
    }
    if (shared.size() * 2 != pg.entries.size()) return false;
    for (int32_t v : shared) {
      const Literal hv = ph.imageOf(v);
      if (marked(variableOf(hv), kShared)) return false;
      mark(variableOf(hv), kHImage);
    }
    LiteralMatrix m;
    m.rows.assign(3, std::vector<Literal>(shared.size()));
    for (size_t c = 0; c < shared.size(); ++c) {
      const Literal gv = pg.imageOf(shared[c]);
      if (marked(variableOf(gv), kShared) || marked(variableOf(gv), kHImage)) return false;
      m.rows[0][c] = gv;
      m.rows[1][c] = shared[c];
      m.rows[2][c] = ph.imageOf(shared[c]);
    }
    const int32_t id = static_cast<int32_t>(out_.matrices.size());
    out_.matrices.emplace_back();
    for (auto& row : m.rows) addRow(id, std::move(row));
    grow(id);
    return true;
  }

  void addRow(int32_t id, std::vector<Literal> row) {
    LiteralMatrix& m = out_.matrices[static_cast<size_t>(id)];
    const uint32_t r = static_cast<uint32_t>(m.rows.size());
    for (size_t c = 0; c < row.size(); ++c) {
      cells_[static_cast<size_t>(variableOf(row[c]))] = Cell{id, r, static_cast<uint32_t>(c)};
    }
    m.rows.push_back(std::move(row));
  }

  // Passes over the generators that move a literal of the matrix, until one
  // adds no row. A row added during a pass lists the generators that move
  // its literals in the same pass, so a chain of row swaps (each reaching
  // one row further) is followed to its end in one pass, not one row a pass.
  void grow(int32_t id) {
    std::vector<size_t> candidates;
    const auto& rows = out_.matrices[static_cast<size_t>(id)].rows;
    auto list = [&](size_t fromRow) {
      for (size_t r = fromRow; r < rows.size(); ++r) {
        for (Literal lit : rows[r]) {
          const size_t var = static_cast<size_t>(variableOf(lit));
          for (size_t k = touchStart_[var]; k < touchStart_[var + 1]; ++k) {
            const size_t g = touching_[k];
            if (!seen_.insert(g)) continue;
            candidates.push_back(g);
          }
        }
      }
    };
    for (size_t pass = 0; pass < kMaxPasses; ++pass) {
      seen_.clear();
      candidates.clear();
      list(0);
      bool added = false;
      for (size_t i = 0; i < candidates.size(); ++i) {
        const size_t before = rows.size();
        if (!examine(candidates[i], id)) continue;
        added = true;
        list(before);
      }
      if (!added) break;
    }
  }

  // If the rows are interchangeable and symmetry k maps row i onto row l,
  // then k o swap(i, j) o k^-1 swaps row l with k(row j): every row that k
  // maps entirely onto new literals is a new row, aligned through row i. A
  // row k does not touch serves as row i with l = i. True when rows were added.
  bool examine(size_t k, int32_t id) {
    const Permutation& p = gens_[k];
    // Its images are looked up for every literal of the rows it touches.
    const ImagesOf imageOf(p, examined_, vars());
    LiteralMatrix& m = out_.matrices[static_cast<size_t>(id)];
    const size_t cols = m.columnCount();
    rowSeen_.resize(m.rowCount());
    rowSeen_.clear();
    std::vector<uint32_t> touched;
    for (const auto& e : p.entries) {
      const Cell cell = cells_[static_cast<size_t>(e.var)];
      if (cell.matrix != id || !rowSeen_.insert(static_cast<size_t>(cell.row))) continue;
      touched.push_back(cell.row);
    }
    if (touched.empty()) return false;
    // align[c]: the column of the new row that k(row j)[c] goes to, with its sign.
    std::vector<std::pair<size_t, bool>> align(cols);
    if (touched.size() < m.rowCount()) {
      for (size_t c = 0; c < cols; ++c) align[c] = {c, false};
    } else {
      bool found = false;
      for (uint32_t i : touched) {
        const auto& row = m.rows[static_cast<size_t>(i)];
        const Cell first = cells_[static_cast<size_t>(variableOf(imageOf(row[0])))];
        if (first.matrix != id) continue;
        const auto& target = m.rows[static_cast<size_t>(first.row)];
        bool onto = true;
        for (size_t c = 0; c < cols && onto; ++c) {
          const Literal img = imageOf(row[c]);
          const Cell cell = cells_[static_cast<size_t>(variableOf(img))];
          onto = cell.matrix == id && cell.row == first.row;
          if (onto) align[c] = {static_cast<size_t>(cell.column), img != target[cell.column]};
        }
        if (onto) {
          found = true;
          break;
        }
      }
      if (!found) return false;
    }
    bool added = false;
    for (uint32_t j : touched) {
      const auto& row = m.rows[static_cast<size_t>(j)];
      std::vector<Literal> fresh(cols);
      bool outside = true;
      for (size_t c = 0; c < cols && outside; ++c) {
        const Literal img = imageOf(row[c]);
        outside = cells_[static_cast<size_t>(variableOf(img))].matrix == -1;
        fresh[align[c].first] = align[c].second ? -img : img;
      }
      if (!outside) continue;
      addRow(id, std::move(fresh));
      added = true;
    }
    return added;
  }

  // Generator k only permutes whole rows of one matrix, column by column:
  // sorting the rows implies its chain.
  int32_t rowPermutationOf(size_t k) const {
    const Permutation& p = gens_[k];
    if (p.entries.empty()) return -1;
    const int32_t id = cells_[static_cast<size_t>(p.entries[0].var)].matrix;
    if (id == -1) return -1;
    const LiteralMatrix& m = out_.matrices[static_cast<size_t>(id)];
    std::vector<std::pair<size_t, size_t>> moves;  // (row, image row), one per entry
    moves.reserve(p.entries.size());
    for (const auto& e : p.entries) {
      const Cell from = cells_[static_cast<size_t>(e.var)];
      const Cell to = cells_[static_cast<size_t>(variableOf(e.image))];
      if (from.matrix != id || to.matrix != id || from.column != to.column) return -1;
      const Literal lit = m.rows[static_cast<size_t>(from.row)][static_cast<size_t>(from.column)];
      if (p.apply(lit) != m.rows[static_cast<size_t>(to.row)][static_cast<size_t>(to.column)]) {
        return -1;
      }
      moves.emplace_back(from.row, to.row);
    }
    return movesWholeLines(moves, m.columnCount()) ? id : -1;
  }

  const PermutationTable& gens_;
  size_t n_;
  MatrixSearch out_;
  std::vector<char> involution_;
  std::vector<size_t> touchStart_;
  std::vector<size_t> touching_;
  std::vector<Cell> cells_;
  std::vector<uint64_t> marks_;
  uint64_t round_ = 0;
  StampSet seen_;            // by generator: listed in this pass
  StampSet rowSeen_;         // by row of the matrix being grown: met by this generator
  Spread image_, preimage_;  // a partner's images both ways, for the time of trySeedConjugate
  Spread examined_;          // a long generator run() or examine() looks at; made when first needed
  StampSet seedMoves_;       // by variable: moved by the seed being tried
};

}  // namespace

MatrixSearch findMatrices(const PermutationTable& generators, int32_t varsNum) {
  return Search(generators, varsNum).run();
}

}  // namespace symbreak
