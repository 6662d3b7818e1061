// The basis of a group of sign flips: reduced echelon form in the order of
// the variables, spanning the flips given, and the same on rows of bits as
// on sorted lists.
#include "ordering/flip_basis.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace symbreak {
namespace {

Permutation flipOf(const std::set<int32_t>& vars) {
  Permutation p;
  for (int32_t v : vars) p.entries.push_back({v, -v});
  return p;
}

std::set<int32_t> varsOf(const Permutation& p) {
  std::set<int32_t> vars;
  for (const Permutation::Entry& e : p.entries) vars.insert(e.var);
  return vars;
}

// `count` flips over variables 1..`vars`, each of about `size` variables;
// every third one the sum of two earlier ones (a dependent flip).
PermutationTable randomFlips(int count, int32_t vars, int size, uint64_t seed) {
  std::mt19937_64 random(seed);
  std::vector<std::set<int32_t>> sets;
  for (int i = 0; i < count; ++i) {
    std::set<int32_t> s;
    if (i % 3 == 2) {
      for (const std::set<int32_t>* t : {&sets[i - 1], &sets[i - 2]}) {
        for (int32_t v : *t) {
          if (!s.erase(v)) s.insert(v);
        }
      }
    } else {
      std::uniform_int_distribution<int32_t> var(1, vars);
      for (int k = 0; k < size; ++k) s.insert(var(random));
    }
    sets.push_back(s);
  }
  PermutationTable flips;
  for (const std::set<int32_t>& s : sets) {
    if (!s.empty()) flips.push_back(flipOf(s));
  }
  return flips;
}

TEST(FlipBasis, ReducedEchelonFormOfTheSameSpaceOnEitherForm) {
  const struct {
    const char* name;
    int count;
    int32_t vars;
    int size;
  } cases[] = {
      {"few long flips", 12, 40, 20},
      {"many short flips", 200, 300, 3},
      {"more flips than variables", 90, 64, 5},
      {"variables across word boundaries", 50, 200, 8},
  };
  for (const auto& c : cases) {
    for (uint64_t seed : {1, 2, 3}) {
      SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
      const PermutationTable flips = randomFlips(c.count, c.vars, c.size, seed);
      const PermutationTable bits = phaseFlipBasis(flips, UINT64_MAX);
      const PermutationTable lists = phaseFlipBasis(flips, 0);
      ASSERT_EQ(bits, lists);
      // Reduced echelon form: each vector's first variable is its pivot, in
      // no other vector.
      std::set<int32_t> pivots;
      for (const Permutation& b : bits) {
        ASSERT_FALSE(b.entries.empty());
        EXPECT_TRUE(b.isPhaseFlip());
        EXPECT_TRUE(pivots.insert(b.entries[0].var).second);
      }
      for (const Permutation& b : bits) {
        for (size_t k = 1; k < b.entries.size(); ++k) EXPECT_FALSE(pivots.count(b.entries[k].var));
      }
      // The same space: every flip given reduces to nothing by the basis,
      // and the basis is no larger than the flips' rank allows.
      for (const Permutation& f : flips) {
        std::set<int32_t> v = varsOf(f);
        for (const Permutation& b : bits) {
          if (!v.count(b.entries[0].var)) continue;
          for (int32_t x : varsOf(b)) {
            if (!v.erase(x)) v.insert(x);
          }
        }
        EXPECT_TRUE(v.empty());
      }
      EXPECT_LE(bits.size(), flips.size() - flips.size() / 3);
    }
  }
}

}  // namespace
}  // namespace symbreak
