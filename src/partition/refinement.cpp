// Partition refinement towards the coarsest equitable partition, in two
// phases.
//
// Hashed phase. A few rounds in which every vertex's label becomes a hash
// of its label and the multiset of its neighbours' labels (one-dimensional
// Weisfeiler-Leman with hashes for names). A round streams over the
// neighbour lists range by range in vertex order with independent loads,
// prefetched ahead, so it runs at memory bandwidth; on formulas with little
// symmetry two or three rounds leave almost every vertex with a label of its
// own. Labels are functions of the coloured graph alone (the ranges are
// unions of colours), so two vertices of one cell of the coarsest
// equitable partition always get equal labels (by induction over the
// rounds); a hash collision can only join what belongs apart. The runs of
// one label, split by colour where a collision mixed colours, therefore
// form a partition between the colouring and the coarsest equitable
// partition, and the exact phase refines it to the latter: the result does
// not depend on the hashes.
//
// Memory: two 32-bit arrays over the vertices serve all phases -- labels
// and the rounds' scratch, then the labels (by vertex) and the vertices
// ordered by (label, vertex), then the cells (their bounds and the vertex
// order), and last the result -- plus three words for each vertex outside
// the singleton cells while the exact phase runs.
//
// Exact phase. The vertices sit in one array, each cell a contiguous range
// named by its first position. A splitter cell S is processed by counting,
// for every vertex, its neighbours in S; each cell whose vertices got
// different counts splits into one fragment per count. The vertices that
// got a count are moved to the tail of their cell as they are counted, so
// the cost of a split follows the counted vertices only. A bitmap of the
// singletons (an eighth of a megabyte per million vertices) lets the loop
// over a splitter's neighbours skip them without touching larger arrays.
// Single-vertex splitters wait in a bitmap of their own, by position, and
// are taken in position order; larger splitters wait on a stack.
//
// Cell names are positions, and they become the order of the colours the
// engines see, so they must not depend on the vertex numbering: the order
// of the cells after the hashed phase follows the labels alone, a split
// keeps the uncounted part first and orders the counted fragments by their
// counts, and the splits come in an order that depends on the cells alone
// -- the cells a splitter touched are split (and their fragments wait) in
// position order, the waiting singletons taken by position. Then two
// numberings of one graph get the same cells at the same positions.
//
// Queue rule (Hopcroft's): a partition that is equitable with respect to a
// set X and to all fragments of X but one is equitable with respect to that
// one as well. So when a cell that waits splits, all fragments wait;
// otherwise all but the largest. The labelled start is not known to be
// equitable with respect to anything, so all its cells wait -- except the
// singletons without a neighbour outside the singletons: every cell is
// equitable with respect to those, now and after any split.
#include "partition/refinement.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>
#include <numeric>
#include <span>
#include <utility>

#include "base/bitset.hpp"
#include "base/mix.hpp"
#include "base/parallel.hpp"
#include "base/ranked_subset.hpp"

namespace symbreak {
namespace {

class Refiner {
 public:
  Refiner(const GraphView& graph, int hashRounds, int workers)
      : graph_(graph), workers_(std::max(1, workers)) {
    const int32_t n = graph.vertexNum();
    // The two vertex arrays: the labels, which become the cell bounds, and
    // the hashed rounds' scratch, which becomes the vertex order.
    labels_.resize(n);
    cells_.vertices.resize(n);
    hashLabels(hashRounds);
    sortIntoCells();
    queued_ = Bitset(static_cast<size_t>(n));
    singleton_ = Bitset(static_cast<size_t>(n));
    pending_ = Bitset(static_cast<size_t>(n));
    queueAllCells();
    assert(consistent());
  }

  EquitablePartition run() {
    bool again = true;
    while (again) {
      again = false;
      drainStack();
      for (size_t word = 0; word < pending_.wordCount(); ++word) {
        while (pending_.word(word) != 0) {
          const int bit = Bitset::lowest(pending_.word(word));
          pending_.word(word) &= pending_.word(word) - 1;
          const size_t position = word * 64 + static_cast<size_t>(bit);
          prefetchAhead(position);
          splitBySingleton(cells_.vertices[position]);
          again = true;
        }
      }
    }
    assert(consistent());
    // The cell bounds are not needed any more: their array takes the result.
    EquitablePartition partition;
    partition.cellOf = std::move(cells_.bounds);
    for (size_t v = 0; v < partition.cellOf.size(); ++v) {
      const auto u = static_cast<int32_t>(v);
      partition.cellOf[v] = isSingleton(u) ? -1 : vertex(u).cell;
    }
    return partition;
  }

 private:
  // What the splitting loops read of a vertex, in one place so that a
  // vertex costs one cache miss. Singletons are told by the bitmap.
  struct VertexState {
    int32_t cell;
    int32_t position;  // in cells_.vertices
    uint32_t count;    // neighbours in the current splitter cell
  };

  // The cells of the exact phase: the vertices in one array, each cell a
  // contiguous range of positions named by its first position. A vertex's
  // cell and position are kept in its record (VertexState).
  struct Cells {
    std::vector<int32_t> vertices;  // the vertex at each position
    // At a cell's first position, the cell's end. At its second (a cell of
    // two or more), the number of its vertices counted by the split under
    // way: a position that is no cell's first never needs an end, and first
    // positions stay first, so the slot is 0 whenever no split is under
    // way. 0 at every other position.
    std::vector<int32_t> bounds;

    int32_t end(int32_t c) const { return bounds[c]; }
    int32_t size(int32_t c) const { return bounds[c] - c; }
    void setEnd(int32_t c, int32_t end) { bounds[c] = end; }
    int32_t& counted(int32_t c) { return bounds[c + 1]; }
  };

  static constexpr size_t kPrefetchDistance = 32;  // neighbour entries ahead
  static constexpr size_t kVerticesPerWorker = 65536;
  static constexpr size_t kBucketVertices = 4096;  // the average bucket of sortIntoCells()

  static bool testBit(const Bitset& bits, int32_t i) { return bits.test(static_cast<uint32_t>(i)); }
  static void setBit(Bitset& bits, int32_t i) { bits.set(static_cast<uint32_t>(i)); }
  static void clearBit(Bitset& bits, int32_t i) { bits.reset(static_cast<uint32_t>(i)); }

  bool isSingleton(int32_t v) const { return testBit(singleton_, v); }

  void place(int32_t v, int32_t p) {
    assert(!isSingleton(v));
    cells_.vertices[p] = v;
    vertex(v).position = p;
  }

  // A new cell waits as a splitter: a single vertex in the pending bitmap,
  // a larger cell on the stack.
  void push(int32_t cell) {
    if (cells_.size(cell) == 1) {
      setBit(pending_, cell);
    } else {
      setBit(queued_, cell);
      stack_.push_back(cell);
    }
  }

  // Estimates the number of distinct labels among those added since the
  // last restart: linear counting of the labels that fall in one eighth of
  // the label space, in a bitmap of at least eight bits for each (at most
  // 1 MB, so that it stays in cache).
  class DistinctLabels {
   public:
    explicit DistinctLabels(int32_t n) : seen_(bitsFor(static_cast<size_t>(n))) {}
    void restart(size_t count) {
      bits_ = bitsFor(count);
      seen_.clearWords(Bitset::wordsFor(bits_));
    }
    // Adds what `other` saw (restarted for the same count).
    void merge(const DistinctLabels& other) {
      seen_.mergeWords(other.seen_, Bitset::wordsFor(bits_));
    }
    void add(int32_t label) {
      const auto x = static_cast<uint32_t>(label);
      if ((x & 7) == 0) {
        seen_.set((x >> 3) & (bits_ - 1));
      }
    }
    // Infinite once the bitmap is full (cannot happen at eight bits a
    // sampled label).
    double estimate() const {
      const size_t ones = seen_.countIn(Bitset::wordsFor(bits_));
      if (ones == bits_) return INFINITY;
      return -8.0 * static_cast<double>(bits_) *
             std::log(static_cast<double>(bits_ - ones) / static_cast<double>(bits_));
    }

   private:
    static size_t bitsFor(size_t count) {
      size_t bits = 1024;
      while (bits < count && bits < (size_t{1} << 23)) bits *= 2;
      return bits;
    }
    Bitset seen_;
    size_t bits_ = 1024;
  };

  // The hashed rounds, from a first label that hashes a vertex's colour and
  // degree; the labels are left in labels_, and cells_.vertices is the
  // scratch space. The sum of the neighbours' labels (themselves hashes) hashes
  // their multiset. A round updates the ranges of colourGroups() one after
  // the other. The number of distinct labels is estimated range by range
  // (a label of one range hardly ever equals one of another); the rounds
  // stop as soon as fewer than a thirty-second of the vertices are left
  // without a label of their own -- often in the middle of a round, once
  // the clauses have heard their literals' new labels -- or when a round
  // adds fewer than a thirty-second to the number of distinct labels: the
  // exact phase handles such a remainder faster than more rounds. Any
  // sequence of range updates keeps the labels functions of the graph.
  void hashLabels(int rounds) {
    const int32_t n = graph_.vertexNum();
    const uint32_t* offsets = graph_.offsets.data();
    const int32_t* neighbours = graph_.neighbours.data();
    // Labels are 32-bit hashes; they live in int32_t arrays as their bits.
    const auto name = [](uint64_t h) {
      return static_cast<int32_t>(static_cast<uint32_t>(h >> 32));
    };
    const auto value = [](int32_t label) { return uint64_t{static_cast<uint32_t>(label)}; };
    std::vector<int32_t>& label = labels_;
    std::vector<int32_t>& next = cells_.vertices;
    for (int32_t v = 0; v < n; ++v) {
      label[v] = name(mix(uint64_t{static_cast<uint32_t>(graph_.colours[v])} << 32 |
                          (offsets[v + 1] - offsets[v])));
    }
    if (rounds == 0) return;
    const std::vector<std::pair<int32_t, int32_t>> groups = colourGroups();
    // Within a range every vertex reads only labels of the round before, so
    // the range is cut into stretches, one a worker, each counting its
    // labels in a bitmap of its own.
    const int32_t largest = groups.empty() ? 0 : groups[0].second - groups[0].first;
    std::vector<DistinctLabels> seen(
        static_cast<size_t>(workersFor(static_cast<size_t>(largest), workers_, kVerticesPerWorker)),
        DistinctLabels(largest));
    std::vector<double> groupDistinct;
    for (auto [low, high] : groups) {
      seen[0].restart(static_cast<size_t>(high - low));
      for (int32_t v = low; v < high; ++v) seen[0].add(label[v]);
      groupDistinct.push_back(seen[0].estimate());
    }
    const auto total = [&] {
      return std::accumulate(groupDistinct.begin(), groupDistinct.end(), 0.0);
    };
    const double nearlyDiscrete = static_cast<double>(n) * (1 - 1.0 / 32);
    double before = total();
    const size_t prefetchStop = offsets[n] > kPrefetchDistance ? offsets[n] - kPrefetchDistance : 0;
    for (int round = 0; round < rounds; ++round) {
      for (size_t g = 0; g < groups.size(); ++g) {
        const auto [low, high] = groups[g];
        const size_t size = static_cast<size_t>(high - low);
        const int workers = workersFor(size, workers_, kVerticesPerWorker);
        forEachStretch(static_cast<size_t>(low), static_cast<size_t>(high), workers,
                       [&](size_t first, size_t last, int worker) {
                         DistinctLabels& mine = seen[static_cast<size_t>(worker)];
                         mine.restart(size);
                         for (size_t v = first; v < last; ++v) {
                           uint64_t sum = 0;
                           for (size_t i = offsets[v]; i < offsets[v + 1]; ++i) {
                             if (i < prefetchStop)
                               __builtin_prefetch(&label[neighbours[i + kPrefetchDistance]]);
                             sum += value(label[neighbours[i]]);
                           }
                           next[v] = name(mix(sum * 0x9e3779b97f4a7c15ULL + value(label[v])));
                           mine.add(next[v]);
                         }
                       });
        for (int w = 1; w < workers; ++w) seen[0].merge(seen[static_cast<size_t>(w)]);
        std::copy(next.begin() + low, next.begin() + high, label.begin() + low);
        groupDistinct[g] = seen[0].estimate();
        if (total() > nearlyDiscrete) return;
      }
      const double after = total();
      if (after < before * (1 + 1.0 / 32)) return;
      before = after;
    }
  }

  // The vertex ranges a round updates one after the other, largest first,
  // each from the labels the earlier ones left: the smallest ranges that
  // are unions of colours (the spans of the colours, merged where they
  // overlap). A range is a union of colours, so its vertices are updated
  // together whatever their numbers, and the labels stay functions of the
  // graph; and what one range learns, the next reads in the same round. In
  // the exact graph the ranges are the clause, literal and variable
  // vertices, so a round carries information from literals through clauses
  // back to literals.
  std::vector<std::pair<int32_t, int32_t>> colourGroups() const {
    const int32_t n = graph_.vertexNum();
    std::vector<std::pair<int32_t, int32_t>> span(static_cast<size_t>(graph_.colourNum),
                                                  {INT32_MAX, -1});
    for (int32_t v = 0; v < n; ++v) {
      auto& [low, high] = span[graph_.colours[v]];
      low = std::min(low, v);
      high = std::max(high, v + 1);
    }
    std::erase_if(span, [](const auto& s) { return s.second < 0; });
    std::sort(span.begin(), span.end());
    std::vector<std::pair<int32_t, int32_t>> groups;
    for (auto [low, high] : span) {
      if (!groups.empty() && low < groups.back().second) {
        groups.back().second = std::max(groups.back().second, high);
      } else {
        groups.emplace_back(low, high);
      }
    }
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
      return a.second - a.first > b.second - b.first;
    });
    return groups;
  }

  // Orders the vertices by (label, vertex) and makes each run of one label
  // a cell, split by colour where a hash collision put several colours into
  // it (the colours' parts ordered by (colour, vertex)). The order depends
  // on the labels alone, so any number of workers gives the same cells: the
  // vertices are dealt into buckets by the labels' top bits (stable, each
  // worker counting and then dealing its stretch of vertices), each bucket
  // is sorted on its own and its runs are marked, and once no label is read
  // by vertex any more, the labels' array becomes the cell bounds.
  void sortIntoCells() {
    const auto n = static_cast<size_t>(graph_.vertexNum());
    int bits = 0;  // buckets of a few thousand vertices
    while (bits < 16 && (n >> bits) > kBucketVertices) ++bits;
    const size_t buckets = size_t{1} << bits;
    const auto bucketOf = [&](int32_t label) -> size_t {
      return bits == 0 ? 0 : static_cast<uint32_t>(label) >> (32 - bits);
    };
    const int workers = workersFor(n, workers_, kVerticesPerWorker);
    std::vector<int32_t>& order = cells_.vertices;
    // next[w * buckets + b]: where worker w deals its next vertex of bucket b.
    std::vector<size_t> next(static_cast<size_t>(workers) * buckets, 0);
    forEachStretch(0, n, workers, [&](size_t first, size_t last, int w) {
      size_t* count = next.data() + static_cast<size_t>(w) * buckets;
      for (size_t v = first; v < last; ++v) ++count[bucketOf(labels_[v])];
    });
    std::vector<size_t> bucketStart(buckets + 1, n);
    for (size_t b = 0, at = 0; b < buckets; ++b) {
      bucketStart[b] = at;
      for (size_t w = 0; w < static_cast<size_t>(workers); ++w) {
        at += std::exchange(next[w * buckets + b], at);
      }
    }
    forEachStretch(0, n, workers, [&](size_t first, size_t last, int w) {
      size_t* to = next.data() + static_cast<size_t>(w) * buckets;
      for (size_t v = first; v < last; ++v) {
        order[to[bucketOf(labels_[v])]++] = static_cast<int32_t>(v);
      }
    });
    // Each bucket sorted; the first vertex of every run of one label is
    // flagged in its sign bit until the runs become cells.
    constexpr auto kRunStart = static_cast<int32_t>(0x80000000u);
    forEachStretch(0, buckets, workers, [&](size_t first, size_t last, int) {
      std::vector<uint64_t> keys;
      for (size_t b = first; b < last; ++b) {
        const size_t lo = bucketStart[b], hi = bucketStart[b + 1];
        keys.clear();
        for (size_t p = lo; p < hi; ++p) {
          const int32_t v = order[p];
          keys.push_back(uint64_t{static_cast<uint32_t>(labels_[v])} << 32 |
                         static_cast<uint32_t>(v));
        }
        std::sort(keys.begin(), keys.end());
        for (size_t i = 0; i < keys.size(); ++i) {
          const bool starts = i == 0 || keys[i] >> 32 != keys[i - 1] >> 32;
          order[lo + i] =
              static_cast<int32_t>(static_cast<uint32_t>(keys[i])) | (starts ? kRunStart : 0);
        }
      }
    });
    cells_.bounds = std::move(labels_);
    std::vector<int32_t>& bounds = cells_.bounds;
    const std::span<const int32_t> colours = graph_.colours;
    const auto byColour = [&](int32_t a, int32_t b) {
      return colours[a] != colours[b] ? colours[a] < colours[b] : a < b;
    };
    forEachStretch(0, buckets, workers, [&](size_t first, size_t last, int) {
      const auto hi = static_cast<int32_t>(bucketStart[last]);
      for (auto run = static_cast<int32_t>(bucketStart[first]); run < hi;) {
        order[run] &= ~kRunStart;
        int32_t end = run + 1;
        while (end < hi && order[end] >= 0) ++end;
        const auto colour = [&](int32_t p) { return colours[order[p]]; };
        if (!std::is_sorted(order.begin() + run, order.begin() + end, byColour)) {
          std::sort(order.begin() + run, order.begin() + end, byColour);
        }
        for (int32_t cell = run; cell < end;) {
          int32_t cellEnd = cell + 1;
          while (cellEnd < end && colour(cellEnd) == colour(cell)) ++cellEnd;
          bounds[cell] = cellEnd;
          std::fill(bounds.begin() + cell + 1, bounds.begin() + cellEnd, 0);
          cell = cellEnd;
        }
        run = end;
      }
    });
  }

  // Only the vertices outside singleton cells get a record, numbered by
  // their rank among them, so a formula with little symmetry needs almost
  // none.
  void queueAllCells() {
    const int32_t n = graph_.vertexNum();
    Bitset outside(static_cast<size_t>(n));
    for (int32_t first = 0; first < n; first = cells_.end(first)) {
      if (cells_.size(first) == 1) {
        setBit(singleton_, cells_.vertices[first]);
      } else {
        for (int32_t p = first; p < cells_.end(first); ++p) outside.set(cells_.vertices[p]);
      }
    }
    outside_ = RankedSubset(std::move(outside));
    states_ = std::make_unique_for_overwrite<VertexState[]>(outside_.size());
    const int32_t* neighbours = graph_.neighbours.data();
    // A singleton splits nothing unless it has a neighbour in a larger cell
    // (cells only get finer), so only those wait; they are found by vertex
    // and wait by position.
    Bitset heard(static_cast<size_t>(n));
    for (int32_t first = 0; first < n; first = cells_.end(first)) {
      const int32_t end = cells_.end(first);
      if (end - first == 1) continue;
      for (int32_t p = first; p < end; ++p) {
        const int32_t v = cells_.vertices[p];
        vertex(v) = {first, p, 0};
        for (size_t i = graph_.offsets[v]; i < graph_.offsets[v + 1]; ++i) {
          if (isSingleton(neighbours[i])) heard.set(static_cast<size_t>(neighbours[i]));
        }
      }
      push(first);
    }
    for (int32_t first = 0; first < n; first = cells_.end(first)) {
      if (cells_.size(first) == 1 && heard.test(static_cast<size_t>(cells_.vertices[first]))) {
        setBit(pending_, first);
      }
    }
  }

  // The record of v, which was outside the singleton cells when the exact
  // phase began.
  VertexState& vertex(int32_t v) { return states_[outside_.rank(static_cast<size_t>(v))]; }

  // The exact phase's invariants, for assertions at its start and end (a
  // pass over all vertices): the cells tile the positions, each vertex's
  // record names its position and its cell's first position, the counted
  // slots and counts are 0 between splits, and the singleton bitmap marks
  // exactly the vertices alone in their cells.
  [[maybe_unused]] bool consistent() {
    const auto n = static_cast<int32_t>(cells_.vertices.size());
    for (int32_t c = 0; c < n; c = cells_.end(c)) {
      if (cells_.end(c) <= c || cells_.end(c) > n) return false;
      const int32_t size = cells_.size(c);
      if (size > 1 && cells_.counted(c) != 0) return false;
      for (int32_t p = c; p < cells_.end(c); ++p) {
        const int32_t v = cells_.vertices[p];
        if (isSingleton(v) != (size == 1)) return false;
        if (size == 1) continue;
        const VertexState& state = vertex(v);
        if (state.position != p || state.cell != c || state.count != 0) return false;
      }
    }
    return true;
  }

  // The waiting singletons come by position, their neighbour lists from
  // anywhere in memory, so what the next ones need is fetched ahead in
  // stages: the records of the next one's neighbours, the neighbour list
  // of the one after, the offsets of the third. Only a few words of the
  // bitmap are looked at; a singleton that starts waiting later is simply
  // not fetched ahead.
  void prefetchAhead(size_t position) {
    constexpr size_t kAhead = 3, kWords = 4;
    size_t next[kAhead];
    size_t found = 0;
    size_t word = position / 64;
    const size_t lastWord = std::min(pending_.wordCount(), word + kWords);
    uint64_t bits = pending_.word(word) & ~((uint64_t{2} << (position % 64)) - 1);
    while (found < kAhead) {
      while (bits == 0 && ++word < lastWord) bits = pending_.word(word);
      if (bits == 0) break;
      next[found++] = word * 64 + static_cast<size_t>(Bitset::lowest(bits));
      bits &= bits - 1;
    }
    const uint32_t* offsets = graph_.offsets.data();
    const int32_t* neighbours = graph_.neighbours.data();
    if (found > 2) __builtin_prefetch(&offsets[cells_.vertices[next[2]]]);
    if (found > 1) __builtin_prefetch(&neighbours[offsets[cells_.vertices[next[1]]]]);
    if (found > 0) {
      const int32_t w = cells_.vertices[next[0]];
      for (size_t i = offsets[w]; i < offsets[w + 1]; ++i) {
        if (!isSingleton(neighbours[i])) __builtin_prefetch(&vertex(neighbours[i]));
      }
    }
  }

  void drainStack() {
    while (!stack_.empty()) {
      const int32_t s = stack_.back();
      stack_.pop_back();
      clearBit(queued_, s);
      splitByCell(s);
    }
  }

  // Moves the counted vertex v to the counted tail of its cell c.
  void markInCell(int32_t v, int32_t c) {
    if (cells_.counted(c)++ == 0) touchedCells_.push_back(c);
    const int32_t to = cells_.end(c) - cells_.counted(c);
    const int32_t from = vertex(v).position;
    place(cells_.vertices[to], from);
    place(v, to);
  }

  // A single vertex w as splitter: its neighbours have one neighbour in
  // {w}, all others none, so every touched cell splits into at most two
  // fragments and no counts are needed.
  void splitBySingleton(int32_t w) {
    const int32_t* neighbours = graph_.neighbours.data();
    for (size_t i = graph_.offsets[w]; i < graph_.offsets[w + 1]; ++i) {
      const int32_t v = neighbours[i];
      if (isSingleton(v)) continue;  // a singleton cannot split
      markInCell(v, vertex(v).cell);
    }
    sortTouchedCells();
    for (int32_t c : touchedCells_) {
      const int32_t end = cells_.end(c);
      const int32_t tail = end - cells_.counted(c);
      cells_.counted(c) = 0;
      if (tail != c) {
        starts_.assign({c, tail, end});
        makeFragments(c);
      }
    }
    touchedCells_.clear();
  }

  void splitByCell(int32_t s) {
    splitter_.assign(cells_.vertices.begin() + s, cells_.vertices.begin() + cells_.end(s));
    const int32_t* neighbours = graph_.neighbours.data();
    for (int32_t w : splitter_) {
      for (size_t i = graph_.offsets[w]; i < graph_.offsets[w + 1]; ++i) {
        const int32_t v = neighbours[i];
        if (isSingleton(v)) continue;
        VertexState& state = vertex(v);
        if (state.count++ == 0) markInCell(v, state.cell);
      }
    }
    sortTouchedCells();
    for (int32_t c : touchedCells_) splitCountedCell(c);
    touchedCells_.clear();
  }

  // The cells a splitter touched split in position order, so that their
  // fragments wait in an order the numbering does not decide.
  void sortTouchedCells() {
    if (touchedCells_.size() > 1) std::sort(touchedCells_.begin(), touchedCells_.end());
  }

  void splitCountedCell(int32_t c) {
    const int32_t end = cells_.end(c);
    const int32_t tail = end - cells_.counted(c);
    cells_.counted(c) = 0;
    uint32_t low = UINT32_MAX, high = 0;
    for (int32_t p = tail; p < end; ++p) {
      low = std::min(low, vertex(cells_.vertices[p]).count);
      high = std::max(high, vertex(cells_.vertices[p]).count);
    }
    if (low != high) {
      keys_.clear();
      for (int32_t p = tail; p < end; ++p) {
        const int32_t v = cells_.vertices[p];
        keys_.push_back(static_cast<uint64_t>(vertex(v).count) << 32 | static_cast<uint32_t>(v));
      }
      std::sort(keys_.begin(), keys_.end());
      for (int32_t p = tail; p < end; ++p) {
        place(static_cast<int32_t>(keys_[p - tail] & 0xffffffffu), p);
      }
    }
    // Fragment starts: the uncounted part (if any) keeps c, then one
    // fragment per count.
    starts_.clear();
    starts_.push_back(c);
    for (int32_t p = tail == c ? c + 1 : tail; p < end; ++p) {
      if (p == tail || vertex(cells_.vertices[p]).count != vertex(cells_.vertices[p - 1]).count) {
        starts_.push_back(p);
      }
    }
    starts_.push_back(end);
    for (int32_t p = tail; p < end; ++p) vertex(cells_.vertices[p]).count = 0;
    if (starts_.size() > 2) makeFragments(c);
  }

  // Cell c has split into the fragments starts_[i] .. starts_[i+1]; the
  // first keeps c's number.
  void makeFragments(int32_t c) {
    const size_t fragments = starts_.size() - 1;
    const bool queued = testBit(queued_, c);
    size_t largest = 0;
    for (size_t i = 0; i < fragments; ++i) {
      const int32_t first = starts_[i], last = starts_[i + 1];
      cells_.setEnd(first, last);
      if (last - first == 1) {
        setBit(singleton_, cells_.vertices[first]);
      } else if (i > 0) {
        for (int32_t p = first; p < last; ++p) vertex(cells_.vertices[p]).cell = first;
      }
      if (last - first > starts_[largest + 1] - starts_[largest]) largest = i;
    }
    for (size_t i = 0; i < fragments; ++i) {
      if (i == 0 && queued) continue;
      if (!queued && i == largest) continue;
      push(starts_[i]);
    }
  }

  const GraphView& graph_;
  const int workers_;  // threads for the hashed rounds and the sorting
  std::unique_ptr<VertexState[]> states_;
  RankedSubset outside_;  // the vertices outside singleton cells when the exact phase began
  // The labels of the hashed phase, by vertex; sortIntoCells() turns their
  // array into the cell bounds.
  std::vector<int32_t> labels_;
  Cells cells_;
  Bitset queued_;     // one bit a cell: waits on the stack
  Bitset singleton_;  // one bit a vertex
  Bitset pending_;    // one bit a position: a singleton waiting as splitter
  std::vector<int32_t> stack_, splitter_, touchedCells_, starts_;
  std::vector<uint64_t> keys_;  // scratch: (key, vertex) pairs to sort
};

}  // namespace

EquitablePartition refineEquitably(const GraphView& graph, int hashRounds, int workers) {
  return Refiner(graph, hashRounds, workers).run();
}

}  // namespace symbreak
