// Building the exact graph without a copy of the formula and with (almost)
// only sequential memory traffic, which is what counts on huge formulas:
//  - one pass over the clauses hashes each literal set and counts the
//    literals by bucket (literal vertices in blocks of 2048); the hashes
//    are bucketed by their top bits in two counting passes and each tiny
//    bucket is sorted on its own; only clauses with equal hashes are
//    compared, and the duplicates found are taken off the counts;
//  - for each half of the buckets, a filling pass appends (literal,
//    neighbour) pairs to the literal's bucket (the first pass also writes
//    each clause vertex's list in place); each bucket, small enough for
//    the cache, then gives its literals' degrees and fills their lists.
// The passes over the clauses and the buckets run on several threads, a
// stretch of clauses (or of buckets) each; every stretch knows where its
// part of each bucket and its clause vertices begin, so the result is the
// same with any number of threads. The result, neighbour order included,
// is that of filling every list from its end while the clauses are read in
// order. Extra memory beyond the graph: 16 bytes a clause while duplicates
// are found (released before the graph is built), 8 bytes for each literal
// occurrence of one half while the literal lists are filled, and one bit a
// clause.
#include "graph/exact_graph.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <limits>
#include <string>

#include "base/mix.hpp"
#include "base/parallel.hpp"
#include "base/sorted_set.hpp"

namespace symbreak {
namespace {

// Literal vertices go into buckets of 2^kBucketShift consecutive ones; a
// bucket's lists (a few tens of kilobytes) are filled in the cache.
constexpr size_t kBucketShift = 11;
constexpr size_t kClausesPerWorker = 65536;

struct Occurrence {
  int32_t literal;    // literal vertex
  int32_t neighbour;  // clause vertex, or the other literal of a binary clause
};

// Turns clauses into sorted sets of literal vertices. Short clauses (the
// bulk of any large formula) are sorted by insertion in a fixed array;
// longer ones in a reused buffer.
class ClauseNormaliser {
 public:
  explicit ClauseNormaliser(int32_t varsNum) : n_(varsNum) {}

  std::span<const int32_t> operator()(std::span<const Literal> clause) {
    if (clause.size() <= kShort) {
      size_t size = 0;
      for (Literal lit : clause) {
        const int32_t x = vertexIndexOf(lit, n_);
        size_t j = size;
        for (; j > 0 && short_[j - 1] > x; --j) short_[j] = short_[j - 1];
        if (j > 0 && short_[j - 1] == x) {  // a repeated literal: undo the shift
          for (; j < size; ++j) short_[j] = short_[j + 1];
          continue;
        }
        short_[j] = x;
        ++size;
      }
      return {short_.data(), size};
    }
    buffer_.clear();
    for (Literal lit : clause) buffer_.push_back(vertexIndexOf(lit, n_));
    makeSortedSet(buffer_);
    return buffer_;
  }

 private:
  static constexpr size_t kShort = 8;
  int32_t n_;
  std::array<int32_t, kShort> short_{};
  std::vector<int32_t> buffer_;
};

// A multiply per literal and one mix at the end: the sets are sorted, so
// order-dependence costs nothing.
uint64_t hashOf(std::span<const int32_t> vertices) {
  uint64_t h = vertices.size() * 0x9e3779b97f4a7c15ULL;
  for (int32_t v : vertices) h = (h ^ static_cast<uint32_t>(v)) * 0xff51afd7ed558ccdULL + 1;
  return mix(h);
}

Status checkLiterals(const Formula& formula) {
  const ClauseList& clauses = formula.clauses;
  if (clauses.size() > std::numeric_limits<uint32_t>::max()) {
    return Error{formula.name, 0,
                 "too many clauses for the exact graph (" + std::to_string(clauses.size()) + ")"};
  }
  for (size_t i = 0; i < clauses.size(); ++i) {
    for (Literal lit : clauses[i]) {
      if (lit == 0 || lit == std::numeric_limits<Literal>::min() ||
          variableOf(lit) > formula.varsNum) {
        return Error{formula.name, 0,
                     "clause " + std::to_string(i + 1) + " has literal " + std::to_string(lit) +
                         " outside the variable range 1.." + std::to_string(formula.varsNum)};
      }
    }
  }
  return std::nullopt;
}

// A stable counting sort of from[0 .. size) into to[] by `bits` bits of the
// keys from bit `shift` on; start[b] is where bucket b begins (with the end
// after the last).
void scatterByBits(const uint64_t* from, uint64_t* to, size_t size, int shift, int bits,
                   std::vector<size_t>& start) {
  start.assign((size_t{1} << bits) + 1, 0);
  if (bits == 0) {
    std::copy(from, from + size, to);
    start[1] = size;
    return;
  }
  const uint64_t mask = (uint64_t{1} << bits) - 1;
  for (size_t i = 0; i < size; ++i) ++start[((from[i] >> shift) & mask) + 1];
  for (size_t b = 0; b + 1 < start.size(); ++b) start[b + 1] += start[b];
  std::vector<size_t> next(start.begin(), start.end() - 1);
  for (size_t i = 0; i < size; ++i) to[next[(from[i] >> shift) & mask]++] = from[i];
}

void insertionSort(uint64_t* first, uint64_t* last) {
  for (uint64_t* i = first + (first != last); i < last; ++i) {
    const uint64_t key = *i;
    uint64_t* j = i;
    for (; j > first && *(j - 1) > key; --j) *j = *(j - 1);
    *j = key;
  }
}

// What one pass over the clauses tells about the graph to come: which
// clauses repeat an earlier one, and the sizes of the distinct ones, by
// stretch of clauses (one a worker, in clause order; the filling pass uses
// the same stretches).
struct ClauseCensus {
  struct Stretch {
    size_t first = 0, last = 0;    // clause indices
    uint64_t clauseVertexNum = 0;  // distinct clauses that are not binary
    uint64_t clauseEntries = 0;    // their literals
    // Literal occurrences in distinct clauses by bucket of literal
    // vertices (binary clauses count at both ends).
    std::vector<size_t> bucketCount;
  };
  std::vector<bool> duplicate;
  std::vector<Stretch> stretches;
};

// Counts a clause's set in (added) or out again (a duplicate).
void count(ClauseCensus::Stretch& stretch, std::span<const int32_t> set, bool in) {
  for (int32_t v : set) {
    size_t& c = stretch.bucketCount[static_cast<size_t>(v) >> kBucketShift];
    c = in ? c + 1 : c - 1;
  }
  if (set.size() != 2) {
    stretch.clauseVertexNum = in ? stretch.clauseVertexNum + 1 : stretch.clauseVertexNum - 1;
    stretch.clauseEntries =
        in ? stretch.clauseEntries + set.size() : stretch.clauseEntries - set.size();
  }
}

// One pass normalises every clause, counts it as if distinct and hashes
// it; a clause's key is the top half of its set's hash above its index, so
// sorting the 64-bit keys brings clauses with equal hashes together,
// earliest first. The duplicates found are then taken off the counts.
ClauseCensus takeCensus(const ClauseList& clauses, int32_t varsNum, int workers) {
  ClauseCensus census;
  const size_t buckets = ((2 * static_cast<size_t>(varsNum)) >> kBucketShift) + 1;
  workers = workersFor(clauses.size(), workers, kClausesPerWorker);
  census.stretches.resize(static_cast<size_t>(workers));
  std::vector<uint64_t> keys(clauses.size());
  forEachStretch(0, clauses.size(), workers, [&](size_t first, size_t last, int worker) {
    ClauseCensus::Stretch& stretch = census.stretches[static_cast<size_t>(worker)];
    stretch.first = first;
    stretch.last = last;
    stretch.bucketCount.assign(buckets, 0);
    ClauseNormaliser normalise(varsNum);
    for (size_t i = first; i < last; ++i) {
      std::span<const int32_t> set = normalise(clauses[i]);
      count(stretch, set, true);
      keys[i] = (hashOf(set) & 0xffffffff00000000ULL) | static_cast<uint32_t>(i);
    }
  });
  // Two stable counting passes by the hash's top bits, the second inside
  // each bucket of the first (which fits in the cache), leave buckets of
  // about one key; each is then sorted by insertion. Indices stay ascending
  // within equal hashes.
  {
    int bits = 0;
    while (bits < 24 && (size_t{1} << bits) < keys.size()) ++bits;
    const int outerBits = bits - bits / 2, innerBits = bits / 2;
    std::vector<uint64_t> sorted(keys.size());
    std::vector<size_t> outer;
    scatterByBits(keys.data(), sorted.data(), keys.size(), 64 - outerBits, outerBits, outer);
    const size_t outerNum = outer.size() - 1;
    forEachStretch(0, outerNum, workers, [&](size_t first, size_t last, int) {
      std::vector<size_t> inner;
      for (size_t b = first; b < last; ++b) {
        uint64_t* const from = sorted.data() + outer[b];
        uint64_t* const to = keys.data() + outer[b];
        scatterByBits(from, to, outer[b + 1] - outer[b], 64 - bits, innerBits, inner);
        for (size_t c = 0; c + 1 < inner.size(); ++c)
          insertionSort(to + inner[c], to + inner[c + 1]);
      }
    });
  }

  std::vector<bool> duplicate(clauses.size(), false);
  ClauseNormaliser normalise(varsNum);
  ClauseNormaliser normaliseOther(varsNum);
  const auto stretchOf = [&](size_t i) -> ClauseCensus::Stretch& {
    size_t w = 0;
    while (census.stretches[w].last <= i) ++w;
    return census.stretches[w];
  };
  // Within a run of equal hashes, each clause is compared with the run's
  // distinct sets seen so far (almost always one), earliest first.
  const auto indexOf = [](uint64_t key) { return static_cast<uint32_t>(key); };
  std::vector<uint32_t> representatives;
  for (size_t start = 0; start < keys.size();) {
    size_t end = start + 1;
    while (end < keys.size() && keys[end] >> 32 == keys[start] >> 32) ++end;
    representatives.assign(1, indexOf(keys[start]));
    for (size_t k = start + 1; k < end; ++k) {
      std::span<const int32_t> set = normalise(clauses[indexOf(keys[k])]);
      bool same = false;
      for (uint32_t rep : representatives) {
        std::span<const int32_t> other = normaliseOther(clauses[rep]);
        if (std::equal(set.begin(), set.end(), other.begin(), other.end())) {
          same = true;
          break;
        }
      }
      if (same) {
        duplicate[indexOf(keys[k])] = true;
        count(stretchOf(indexOf(keys[k])), set, false);
      } else {
        representatives.push_back(indexOf(keys[k]));
      }
    }
    start = end;
  }
  census.duplicate = std::move(duplicate);
  return census;
}

}  // namespace

namespace {

// The invariants the CSR arrays promise, for the assertion at the end of the
// build (a pass over all of them): offsets ascend from 0 to the neighbour
// count, every neighbour is a vertex other than its own, every vertex has a
// colour in range.
[[maybe_unused]] bool wellFormed(const ExactGraph& graph) {
  const std::vector<uint32_t>& offsets = graph.offsets;
  if (offsets.size() != static_cast<size_t>(graph.vertexNum()) + 1 || offsets.front() != 0 ||
      offsets.back() != graph.neighbours.size()) {
    return false;
  }
  for (int32_t u = 0; u < graph.vertexNum(); ++u) {
    if (offsets[u] > offsets[u + 1]) return false;
    if (graph.colours[u] < 0 || graph.colours[u] >= graph.colourNum) return false;
    for (int32_t v : graph.neighboursOf(u)) {
      if (v < 0 || v >= graph.vertexNum() || v == u) return false;
    }
  }
  return true;
}

}  // namespace

Result<ExactGraph> buildExactGraph(const Formula& formula, int workers) {
  if (Status bad = checkLiterals(formula)) return std::move(*bad);
  const ClauseList& clauses = formula.clauses;
  const int32_t n = formula.varsNum;
  // The variables alone may pass the limit; vertex numbers are computed in
  // 32 bits from here on, so that is refused before anything is counted.
  if (3 * static_cast<uint64_t>(std::max(n, 0)) >
      static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
    return Error{formula.name, 0,
                 "the exact graph would have at least " +
                     std::to_string(3 * static_cast<uint64_t>(n)) +
                     " vertices (3 per variable), more than the 2147483647 that vertex numbers "
                     "allow"};
  }

  ClauseCensus census = takeCensus(clauses, n, workers);
  const std::vector<bool>& duplicate = census.duplicate;
  uint64_t clauseVertexNum = 0, clauseEntries = 0;
  for (const ClauseCensus::Stretch& stretch : census.stretches) {
    clauseVertexNum += stretch.clauseVertexNum;
    clauseEntries += stretch.clauseEntries;
  }
  const uint64_t vertexNum = 3 * static_cast<uint64_t>(n) + clauseVertexNum;
  if (vertexNum > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
    return Error{formula.name, 0,
                 "the exact graph would have " + std::to_string(vertexNum) +
                     " vertices (3 per variable plus 1 per distinct clause that is not binary), "
                     "more than the 2147483647 that vertex numbers allow"};
  }

  ExactGraph graph;
  graph.varsNum = n;
  graph.duplicateClauses =
      static_cast<size_t>(std::count(duplicate.begin(), duplicate.end(), true));
  graph.clauseVertexNum = static_cast<int32_t>(clauseVertexNum);
  const int32_t literals = 2 * n;
  const int32_t firstClause = literals;
  const int32_t firstVariable = firstClause + graph.clauseVertexNum;
  const int32_t vertices = static_cast<int32_t>(vertexNum);
  // Bucket b's pairs, in clause order, start at bucketStart[b]; within it,
  // those of stretch w at at[w][b].
  const size_t bucketNum = census.stretches[0].bucketCount.size();
  std::vector<size_t> bucketStart(bucketNum + 1, 0);
  std::vector<std::vector<size_t>> at(census.stretches.size(), std::vector<size_t>(bucketNum));
  {
    size_t next = 0;
    for (size_t b = 0; b < bucketNum; ++b) {
      bucketStart[b] = next;
      for (size_t w = 0; w < census.stretches.size(); ++w) {
        at[w][b] = next;
        next += census.stretches[w].bucketCount[b];
      }
    }
    bucketStart[bucketNum] = next;
  }
  const size_t occurrences = bucketStart[bucketNum];

  // Literal lists come first: their occurrences plus one variable vertex
  // each; then the clause lists, in clause order, and the variable lists.
  const uint64_t total64 =
      occurrences + static_cast<uint64_t>(literals) + clauseEntries + 2 * static_cast<uint64_t>(n);
  if (total64 > std::numeric_limits<uint32_t>::max()) {
    return Error{formula.name, 0,
                 "the exact graph would have " + std::to_string(total64) +
                     " neighbour entries, more than the 4294967295 that its offsets allow"};
  }
  const auto total = static_cast<uint32_t>(total64);
  std::vector<uint32_t>& offsets = graph.offsets;
  offsets.resize(static_cast<size_t>(vertices) + 1);
  {
    auto next =
        static_cast<uint32_t>(occurrences + static_cast<uint64_t>(literals) + clauseEntries);
    for (int32_t u = firstVariable; u < vertices; ++u) {
      offsets[u] = next;
      next += 2;
    }
  }
  offsets[vertices] = total;
  graph.neighbours.resize(total);
  int32_t* nb = graph.neighbours.data();

  // Filling, in two halves of the buckets, so that the pairs of only one
  // half are held at a time; the clauses are read once for each half, a
  // stretch of clauses a worker. The first half also writes the clause
  // lists in place (descending, as filled from the end). The literal
  // occurrences go into their buckets in clause order; then each bucket of
  // the half, small enough for the cache, gives its literals' degrees and
  // fills their lists from the end, the variable vertex in front.
  size_t split = 0;
  while (split < bucketNum && 2 * bucketStart[split] < occurrences) ++split;
  const std::array<std::pair<size_t, size_t>, 2> halves{{{0, split}, {split, bucketNum}}};
  std::vector<Occurrence> pairs(std::max(bucketStart[split], occurrences - bucketStart[split]));
  const int stretchNum = static_cast<int>(census.stretches.size());
  for (size_t h = 0; h < halves.size(); ++h) {
    const size_t lo = halves[h].first, hi = halves[h].second;  // clang 14 captures no bindings
    const size_t base = bucketStart[lo];
    forEachStretch(0, census.stretches.size(), stretchNum, [&](size_t, size_t, int worker) {
      const ClauseCensus::Stretch& stretch = census.stretches[static_cast<size_t>(worker)];
      std::vector<size_t>& next = at[static_cast<size_t>(worker)];
      const auto put = [&](int32_t literal, int32_t neighbour) {
        const size_t b = static_cast<size_t>(literal) >> kBucketShift;
        if (b - lo < hi - lo) pairs[next[b]++ - base] = {literal, neighbour};
      };
      // Where this stretch's clause vertices and their lists begin.
      int32_t clauseVertex = firstClause;
      auto clauseStart = static_cast<uint32_t>(occurrences) + static_cast<uint32_t>(literals);
      for (int w = 0; w < worker; ++w) {
        clauseVertex += static_cast<int32_t>(census.stretches[w].clauseVertexNum);
        clauseStart += static_cast<uint32_t>(census.stretches[w].clauseEntries);
      }
      ClauseNormaliser normalise(n);
      for (size_t i = stretch.first; i < stretch.last; ++i) {
        if (duplicate[i]) continue;
        std::span<const int32_t> set = normalise(clauses[i]);
        if (set.size() == 2) {
          put(set[0], set[1]);
          put(set[1], set[0]);
          continue;
        }
        if (h == 0) {
          offsets[clauseVertex] = clauseStart;
          clauseStart += static_cast<uint32_t>(set.size());
          int32_t* list = nb + offsets[clauseVertex];
          for (size_t k = set.size(); k-- > 0;) *list++ = set[k];
        }
        for (int32_t v : set) put(v, clauseVertex);
        ++clauseVertex;
      }
    });
    // A bucket's lists start after those of the buckets before it: their
    // occurrences and one variable vertex a literal.
    forEachStretch(
        lo, hi, workersFor(hi - lo, stretchNum, 16), [&](size_t first, size_t last, int) {
          std::vector<uint32_t> end(size_t{1} << kBucketShift);
          for (size_t b = first; b < last; ++b) {
            const auto low = static_cast<int32_t>(b << kBucketShift);
            const auto high = static_cast<int32_t>(
                std::min<size_t>((b + 1) << kBucketShift, static_cast<size_t>(literals)));
            if (low >= high) continue;
            std::fill(end.begin(), end.begin() + (high - low), 0);
            for (size_t k = bucketStart[b]; k < bucketStart[b + 1]; ++k) {
              ++end[pairs[k - base].literal - low];
            }
            auto start = static_cast<uint32_t>(bucketStart[b] + static_cast<size_t>(low));
            for (int32_t u = low; u < high; ++u) {
              offsets[u] = start;
              start += 1 + end[u - low];
              end[u - low] = start;
            }
            for (size_t k = bucketStart[b]; k < bucketStart[b + 1]; ++k) {
              nb[--end[pairs[k - base].literal - low]] = pairs[k - base].neighbour;
            }
            for (int32_t u = low; u < high; ++u) {
              const int32_t var = u < n ? u + 1 : u - n + 1;
              nb[offsets[u]] = firstVariable + var - 1;
            }
          }
        });
  }
  pairs = {};
  for (int32_t var = 1; var <= n; ++var) {
    int32_t* list = nb + offsets[firstVariable + var - 1];
    list[0] = n + var - 1;
    list[1] = var - 1;
  }

  // A literal vertex with more than its variable vertex as neighbour occurs.
  std::vector<int32_t>& colours = graph.colours;
  colours.assign(static_cast<size_t>(vertices), ExactGraph::kClauseColour);
  std::fill(colours.begin() + firstVariable, colours.end(), ExactGraph::kVariableColour);
  int32_t nextColour = ExactGraph::kFirstUnusedColour;
  for (int32_t var = 1; var <= n; ++var) {
    const int32_t pos = var - 1, neg = n + var - 1;
    const bool used = offsets[pos + 1] - offsets[pos] > 1 || offsets[neg + 1] - offsets[neg] > 1;
    colours[pos] = colours[neg] = used ? ExactGraph::kLiteralColour : nextColour++;
  }
  graph.colourNum = nextColour;
  if (graph.duplicateClauses > 0) graph.repeated = std::move(census.duplicate);
  assert(wellFormed(graph));
  return graph;
}

}  // namespace symbreak
