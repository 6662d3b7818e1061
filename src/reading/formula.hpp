// The formula as the reader leaves it: the counts of the problem line, every
// clause in file order with its literals in file order (repeats kept), and
// which variables occur in some clause.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/parallel.hpp"

namespace symbreak {

using Literal = int32_t;

inline int32_t variableOf(Literal lit) {
  return lit < 0 ? -lit : lit;
}

// The two numberings of a formula's 2n literals as graph vertices:
// - GAP's points, from 1 (the GAP expression and the generator lists):
//   +v is point v, -v is point n + v;
// - the exact graph's vertex indices, from 0 (symbreak's own graph and the
//   linked engines): +v is vertex v - 1, -v is vertex n + v - 1.
inline int32_t gapPointOf(Literal lit, int32_t varsNum) {
  return lit > 0 ? lit : varsNum - lit;
}
inline Literal literalOfGapPoint(int64_t point, int32_t varsNum) {
  return static_cast<Literal>(point <= varsNum ? point : -(point - varsNum));
}
inline int32_t vertexIndexOf(Literal lit, int32_t varsNum) {
  return lit > 0 ? lit - 1 : varsNum - lit - 1;
}
inline Literal literalOfVertexIndex(int32_t vertex, int32_t varsNum) {
  return vertex < varsNum ? vertex + 1 : -(vertex - varsNum + 1);
}

// All clauses in one flat array: clause i is literals[starts[i] .. starts[i+1]).
// Offsets are 32-bit: a list holds at most kMaxLiterals literals, which the
// reader checks.
class ClauseList {
 public:
  static constexpr uint64_t kMaxLiterals = UINT32_MAX;

  ClauseList() : starts_{0} {}

  size_t size() const { return starts_.size() - 1; }
  bool empty() const { return size() == 0; }
  std::span<const Literal> operator[](size_t i) const {
    return {literals_.data() + starts_[i], literals_.data() + starts_[i + 1]};
  }
  size_t literalCount() const { return literals_.size(); }
  // Every literal of every clause, clause after clause.
  std::span<const Literal> literals() const { return literals_; }
  // Each literal replaced by rename(lit), in place, on `workers` threads.
  template <class Rename>
  void renameAll(Rename&& rename, int workers) {
    forEachStretch(0, literals_.size(), workersFor(literals_.size(), workers, size_t{1} << 16),
                   [&](size_t first, size_t last, int) {
                     for (size_t i = first; i < last; ++i) literals_[i] = rename(literals_[i]);
                   });
  }

  void addLiteral(Literal lit) { literals_.push_back(lit); }
  // Ends the clause made of the literals added since the last call.
  void closeClause() { starts_.push_back(static_cast<uint32_t>(literals_.size())); }
  // Appends `lits`; the clauses close after the literal counts in `ends`
  // (ascending, counted from the first of `lits`), so the last literals
  // may stay open and the first end may close a clause opened before.
  void append(std::span<const Literal> lits, std::span<const uint32_t> ends) {
    const auto base = static_cast<uint32_t>(literals_.size());
    literals_.insert(literals_.end(), lits.begin(), lits.end());
    for (uint32_t end : ends) starts_.push_back(base + end);
  }
  void addClause(std::span<const Literal> lits) {
    literals_.insert(literals_.end(), lits.begin(), lits.end());
    closeClause();
  }
  // Room for the given numbers of literals and clauses (pages stay untouched
  // until used, so a generous guess costs address space, not memory).
  void reserve(size_t literals, size_t clauses) {
    literals_.reserve(literals);
    starts_.reserve(clauses + 1);
  }

 private:
  std::vector<Literal> literals_;
  std::vector<uint32_t> starts_;
};

// Which variables occur, with either sign, in some clause: a bitmap in
// pages of 2^16 variables, made when a variable of the page is first added,
// so a few clauses over variables near 2^31 cost a few pages.
class OccurrenceSet {
 public:
  void add(int32_t var) {
    const auto v = static_cast<uint32_t>(var);
    const size_t page = v >> kPageBits;
    if (page >= pages_.size()) pages_.resize(page + 1);
    if (pages_[page].empty()) pages_[page].assign(kPageWords, 0);
    pages_[page][(v & kPageMask) >> 6] |= uint64_t{1} << (v & 63);
  }
  bool contains(int32_t var) const {
    if (var < 0) return false;
    const auto v = static_cast<uint32_t>(var);
    const size_t page = v >> kPageBits;
    return page < pages_.size() && !pages_[page].empty() &&
           (pages_[page][(v & kPageMask) >> 6] >> (v & 63) & 1) != 0;
  }
  // Adds the variables of `other`.
  void merge(const OccurrenceSet& other) {
    if (other.pages_.size() > pages_.size()) pages_.resize(other.pages_.size());
    for (size_t page = 0; page < other.pages_.size(); ++page) {
      const std::vector<uint64_t>& theirs = other.pages_[page];
      if (theirs.empty()) continue;
      std::vector<uint64_t>& mine = pages_[page];
      if (mine.empty()) {
        mine = theirs;
        continue;
      }
      for (size_t w = 0; w < kPageWords; ++w) mine[w] |= theirs[w];
    }
  }
  // The smallest variable of first..last that occurs, or 0.
  int32_t firstIn(int32_t first, int32_t last) const {
    for (int64_t v = std::max(first, 0); v <= last;) {
      const auto page = static_cast<size_t>(v) >> kPageBits;
      if (page >= pages_.size()) return 0;
      if (pages_[page].empty()) {
        v = static_cast<int64_t>(page + 1) << kPageBits;
        continue;
      }
      const uint64_t word = pages_[page][(static_cast<uint32_t>(v) & kPageMask) >> 6] >> (v & 63);
      if (word == 0) {
        v = (v | 63) + 1;
        continue;
      }
      v += std::countr_zero(word);
      return v <= last ? static_cast<int32_t>(v) : 0;
    }
    return 0;
  }

 private:
  static constexpr int kPageBits = 16;
  static constexpr uint32_t kPageMask = (uint32_t{1} << kPageBits) - 1;
  static constexpr size_t kPageWords = (size_t{1} << kPageBits) / 64;
  std::vector<std::vector<uint64_t>> pages_;
};

struct Formula {
  std::string name;  // the path or name it was read from, for messages
  int32_t varsNum = 0;
  int32_t clausesNum = 0;  // as the problem line claims; not checked
  ClauseList clauses;
  OccurrenceSet occurrences;
  // The last clause lacked its terminating 0 and was closed at the end of
  // the input (or at a "%" line).
  bool lastClauseUnterminated = false;
};

}  // namespace symbreak
