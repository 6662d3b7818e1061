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

// A signed permutation of 1..vars from its images of +v (index 0 unused),
// with the entries a Permutation keeps: sorted, none fixing its variable.
Permutation fromImages(const std::vector<Literal>& image) {
  Permutation p;
  for (int32_t v = 1; v < static_cast<int32_t>(image.size()); ++v) {
    if (image[v] != v) p.entries.push_back({v, image[v]});
  }
  return p;
}

// p * f for a flip f applied first: +v goes to p(-v) on f's variables.
Permutation afterFlip(const Permutation& p, const std::set<int32_t>& flip, int32_t vars) {
  std::vector<Literal> image(static_cast<size_t>(vars) + 1);
  for (int32_t v = 1; v <= vars; ++v) image[v] = flip.count(v) ? -p.imageOf(v) : p.imageOf(v);
  return fromImages(image);
}

// Every symmetry of a coset of the flips reduces to the same one, which
// sends every pivot to a positive literal and differs from them by a flip
// of the space.
TEST(FlipBasis, EveryMemberOfACosetReducesToTheSameSymmetry) {
  constexpr int32_t kVars = 90;
  for (uint64_t seed : {1, 2, 3, 4}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    const PermutationTable basis = phaseFlipBasis(randomFlips(30, kVars, 6, seed));
    // A signed permutation moving about half the variables, fixing the rest.
    std::vector<Literal> image(kVars + 1);
    for (int32_t v = 1; v <= kVars; ++v) image[v] = v;
    for (int32_t v = kVars; v > 1; --v) {
      if (random() % 2) std::swap(image[v], image[1 + random() % static_cast<uint64_t>(v)]);
    }
    for (int32_t v = 1; v <= kVars; ++v) {
      if (random() % 3 == 0) image[v] = -image[v];
    }
    const Permutation p = fromImages(image);
    const Permutation want = reducedByFlips(p, basis);
    for (const Permutation& b : basis) EXPECT_GT(want.imageOf(b.entries[0].var), 0);
    // want = p * f with f in the space: the variables whose images changed
    // sign reduce to nothing by the basis.
    std::set<int32_t> changed;
    for (int32_t v = 1; v <= kVars; ++v) {
      if (want.imageOf(v) != p.imageOf(v)) {
        ASSERT_EQ(want.imageOf(v), -p.imageOf(v));
        changed.insert(v);
      }
    }
    for (const Permutation& b : basis) {
      if (!changed.count(b.entries[0].var)) continue;
      for (int32_t x : varsOf(b)) {
        if (!changed.erase(x)) changed.insert(x);
      }
    }
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(want, afterFlip(want, {}, kVars));  // kept as a Permutation keeps itself
    // Other members of the coset: p times sums of basis vectors.
    for (int trial = 0; trial < 8; ++trial) {
      std::set<int32_t> flip;
      for (const Permutation& b : basis) {
        if (random() % 2 == 0) continue;
        for (int32_t x : varsOf(b)) {
          if (!flip.erase(x)) flip.insert(x);
        }
      }
      EXPECT_EQ(reducedByFlips(afterFlip(p, flip, kVars), basis), want) << "trial " << trial;
    }
  }
}

}  // namespace
}  // namespace symbreak
