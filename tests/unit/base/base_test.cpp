// The base layer's containers against plain models: the stamp set against a
// set rebuilt on every round, the bitset's word arithmetic at the word
// boundaries, the union-find against the components of the same edges,
// the sorted set against std::set on both sides of its short-list path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "base/bitset.hpp"
#include "base/sorted_set.hpp"
#include "base/stamp_set.hpp"
#include "base/union_find.hpp"

namespace symbreak {
namespace {

TEST(StampSet, EmptiesOnClearAndKeepsNewIndicesOut) {
  StampSet set(8);
  std::set<size_t> model;
  // Rounds of insertions, each after a clear; a resize in the middle adds
  // indices that must start out of the set even though the round runs on.
  const std::vector<std::vector<size_t>> rounds = {{1, 3, 3, 7}, {0, 7}, {}, {2, 2, 5, 6}};
  for (size_t r = 0; r < rounds.size(); ++r) {
    set.clear();
    model.clear();
    for (size_t i : rounds[r]) EXPECT_EQ(set.insert(i), model.insert(i).second) << r << " " << i;
    if (r == 1) {
      set.resize(12);
      for (size_t i = 8; i < 12; ++i) EXPECT_FALSE(set.contains(i));
    }
    for (size_t i = 0; i < set.size(); ++i) EXPECT_EQ(set.contains(i), model.count(i) == 1) << r;
  }
  set.assign(3);
  for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(set.contains(i));
}

TEST(Bitset, BitsAndWordArithmeticAtWordBoundaries) {
  Bitset bits(130);
  ASSERT_EQ(bits.wordCount(), 3u);
  for (size_t i : {0, 63, 64, 127, 129}) bits.set(i);
  bits.reset(127);
  EXPECT_TRUE(bits.test(63));
  EXPECT_TRUE(bits.test(64));
  EXPECT_FALSE(bits.test(127));
  EXPECT_FALSE(bits.test(65));
  EXPECT_EQ(bits.countIn(3), 4u);
  EXPECT_EQ(bits.countIn(1), 2u);
  EXPECT_EQ(Bitset::lowest(bits.word(1)), 0);
  EXPECT_EQ(Bitset::lowest(bits.word(2)), 1);
  // below(): the set bits under a position of its word, as the refiner ranks
  // vertices by.
  EXPECT_EQ(Bitset::count(Bitset::below(bits.word(0), 63)), 1);
  EXPECT_EQ(Bitset::count(Bitset::below(bits.word(0), 0)), 0);
  Bitset other(130);
  other.set(5);
  other.set(100);
  bits.mergeWords(other, 1);
  EXPECT_TRUE(bits.test(5));
  EXPECT_FALSE(bits.test(100));
  bits.clearWords(2);
  EXPECT_EQ(bits.countIn(3), 1u);
  EXPECT_TRUE(bits.test(129));
}

TEST(UnionFind, SetsAreTheComponentsOfTheJoins) {
  const size_t n = 10;
  const std::vector<std::pair<int32_t, int32_t>> joins = {{0, 1}, {2, 3}, {1, 3}, {5, 6},
                                                          {9, 9}, {6, 8}, {8, 5}};
  UnionFind<int32_t> sets(n);
  for (auto [a, b] : joins) sets.unite(a, b);
  // The model: the least index of each component, spread along the joins
  // until nothing changes.
  std::vector<size_t> label(n);
  for (size_t i = 0; i < n; ++i) label[i] = i;
  for (bool changed = true; changed;) {
    changed = false;
    for (auto [a, b] : joins) {
      const size_t low = std::min(label[a], label[b]);
      changed = changed || label[a] != low || label[b] != low;
      label[a] = label[b] = low;
    }
  }
  for (int32_t a = 0; a < static_cast<int32_t>(n); ++a) {
    for (int32_t b = 0; b < static_cast<int32_t>(n); ++b) {
      EXPECT_EQ(sets.find(a) == sets.find(b), label[a] == label[b]) << a << " " << b;
    }
  }
}

TEST(SortedSet, SameAsASetOnShortAndLongLists) {
  const std::vector<std::vector<int32_t>> lists = {{},
                                                   {7},
                                                   {3, 3},
                                                   {5, -2, 5, -2, 9},
                                                   {8, 7, 6, 5, 4, 3, 2, 1},
                                                   {1, 1, 1, 1, 1, 1, 1, 1, 1},
                                                   {9, -4, 12, 0, -4, 33, 2, 9, 17, -8, 2}};
  for (const std::vector<int32_t>& list : lists) {
    std::vector<int32_t> got = list;
    makeSortedSet(got);
    const std::set<int32_t> model(list.begin(), list.end());
    EXPECT_EQ(got, std::vector<int32_t>(model.begin(), model.end())) << list.size() << " values";
  }
}

}  // namespace
}  // namespace symbreak
