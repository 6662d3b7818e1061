// A fixed-size set of bits in 64-bit words, for the bitmaps of the hot
// loops: membership tests that touch one word, and word-by-word access for
// the loops that scan or count (std::popcount and std::countr_zero).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace symbreak {

class Bitset {
 public:
  static constexpr size_t kWordBits = 64;

  Bitset() = default;
  explicit Bitset(size_t bits) : words_(wordsFor(bits), 0) {}

  static size_t wordsFor(size_t bits) { return (bits + kWordBits - 1) / kWordBits; }
  static size_t wordOf(size_t i) { return i / kWordBits; }
  static uint64_t maskOf(size_t i) { return uint64_t{1} << (i % kWordBits); }
  // The set bits of `word` below bit `bit`.
  static uint64_t below(uint64_t word, size_t bit) {
    return word & ((uint64_t{1} << (bit % kWordBits)) - 1);
  }
  // The lowest set bit of a nonzero word.
  static int lowest(uint64_t word) { return std::countr_zero(word); }
  static int count(uint64_t word) { return std::popcount(word); }

  bool test(size_t i) const { return (words_[wordOf(i)] & maskOf(i)) != 0; }
  void set(size_t i) { words_[wordOf(i)] |= maskOf(i); }
  void reset(size_t i) { words_[wordOf(i)] &= ~maskOf(i); }

  size_t wordCount() const { return words_.size(); }
  uint64_t word(size_t w) const { return words_[w]; }
  uint64_t& word(size_t w) { return words_[w]; }
  // The number of set bits in the first `words` words.
  size_t countIn(size_t words) const {
    size_t ones = 0;
    for (size_t w = 0; w < words; ++w) ones += static_cast<size_t>(std::popcount(words_[w]));
    return ones;
  }
  // Clears the first `words` words.
  void clearWords(size_t words) {
    for (size_t w = 0; w < words; ++w) words_[w] = 0;
  }
  // Adds the bits of the first `words` words of `other`.
  void mergeWords(const Bitset& other, size_t words) {
    for (size_t w = 0; w < words; ++w) words_[w] |= other.words_[w];
  }

 private:
  std::vector<uint64_t> words_;
};

}  // namespace symbreak
