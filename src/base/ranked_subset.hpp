// A subset of 0 .. n-1 whose members are numbered 0, 1, ... in ascending
// order, for arrays that need an entry only for the members: a bitmap and
// one prefix count a word, so a member's number costs one popcount.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/bitset.hpp"

namespace symbreak {

class RankedSubset {
 public:
  RankedSubset() = default;
  // The members are the set bits of `members`.
  explicit RankedSubset(Bitset members) : members_(std::move(members)) {
    before_.resize(members_.wordCount());
    uint32_t count = 0;
    for (size_t w = 0; w < members_.wordCount(); ++w) {
      before_[w] = count;
      count += static_cast<uint32_t>(Bitset::count(members_.word(w)));
    }
    size_ = count;
  }

  size_t size() const { return size_; }
  bool contains(size_t i) const { return members_.test(i); }
  // The number of members below i; for a member, its number.
  uint32_t rank(size_t i) const {
    const size_t w = Bitset::wordOf(i);
    return before_[w] + static_cast<uint32_t>(Bitset::count(Bitset::below(members_.word(w), i)));
  }

 private:
  Bitset members_;
  std::vector<uint32_t> before_;  // by word: the members in earlier words
  uint32_t size_ = 0;
};

}  // namespace symbreak
