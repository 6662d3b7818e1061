// src/generators/ holds the generators in the chain's two forms (this
// header, with their algebra), the reader of the generator list GAP prints
// (generator_list.hpp) and certification against the formula
// (certify.hpp).
//
// Generators of a formula's symmetry group, in the two forms the chain uses.
//
// LiteralMap: a generator as it arrives (from a generator list or from an
// engine) -- pairs "literal `from` goes to literal `to`", every literal not
// named fixed. Nothing is known yet: the pairs may contradict each other, may
// not form a bijection, may not respect negation. certifyGenerators() decides.
//
// Permutation: a certified generator as the clause generator uses it -- for
// every variable v it moves, the literal onto which +v is mapped (the image
// of -v is its negation). Sparse: only entries that differ from v, sorted by
// variable, so cost follows a generator's support, not the variable count.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "reading/formula.hpp"

namespace symbreak {

struct LiteralMap {
  std::vector<std::pair<Literal, Literal>> pairs;  // (from, to), in the order given
};

struct Permutation {
  struct Entry {
    int32_t var;    // 1..varsNum
    Literal image;  // image of +var; never var itself, never 0
    bool operator==(const Entry&) const = default;
  };
  std::vector<Entry> entries;  // ascending var

  // The position of var's entry, entries.size() when var is not moved.
  size_t indexOf(int32_t var) const {
    auto it = std::lower_bound(entries.begin(), entries.end(), var,
                               [](const Entry& e, int32_t v) { return e.var < v; });
    return it != entries.end() && it->var == var ? static_cast<size_t>(it - entries.begin())
                                                 : entries.size();
  }
  // The image of literal +var (var itself when var is not moved).
  Literal imageOf(int32_t var) const {
    size_t i = indexOf(var);
    return i < entries.size() ? entries[i].image : var;
  }
  // The image of any literal.
  Literal apply(Literal lit) const { return lit > 0 ? imageOf(lit) : -imageOf(-lit); }
  // Whether it only negates variables, each moved one onto its own negation.
  bool isPhaseFlip() const {
    return std::all_of(entries.begin(), entries.end(),
                       [](const Entry& e) { return e.image == -e.var; });
  }
  // Whether it is its own inverse: every moved literal's image maps back.
  bool isInvolution() const {
    return std::all_of(entries.begin(), entries.end(),
                       [&](const Entry& e) { return apply(e.image) == e.var; });
  }
  bool operator==(const Permutation&) const = default;
};

// The inverse: p(+v) = s*w gives p^-1(+w) = s*v.
inline Permutation inverse(const Permutation& p) {
  Permutation inv;
  inv.entries.reserve(p.entries.size());
  for (const auto& e : p.entries) {
    inv.entries.push_back({variableOf(e.image), e.image > 0 ? e.var : -e.var});
  }
  std::sort(inv.entries.begin(), inv.entries.end(),
            [](const auto& a, const auto& b) { return a.var < b.var; });
  return inv;
}

// p with the literals renamed by `rename` (a bijection of literals that
// commutes with negation): the image of rename(+v) is rename(p(+v)). When
// rename(+v) is a negative literal -k, the entry of +k is the negated image.
template <class Rename>
Permutation renamed(const Permutation& p, const Rename& rename) {
  Permutation out;
  out.entries.reserve(p.entries.size());
  for (const Permutation::Entry& e : p.entries) {
    Literal k = rename(static_cast<Literal>(e.var));
    Literal image = rename(e.image);
    if (k < 0) {
      k = -k;
      image = -image;
    }
    out.entries.push_back({k, image});
  }
  std::sort(out.entries.begin(), out.entries.end(),
            [](const auto& a, const auto& b) { return a.var < b.var; });
  return out;
}

// Permutations spread by literal into one table, for the loops that apply
// them over and over: the image of every literal one load away, no branch
// on its sign; the identity where nothing is spread. unset() empties it
// again in the time of the permutation's support.
class Spread {
 public:
  // Literals -largest..largest.
  void reset(int32_t largest) {
    center_ = static_cast<size_t>(largest);
    map_.resize(2 * center_ + 1);
    for (int32_t lit = -largest; lit <= largest; ++lit) at(lit) = lit;
  }
  Literal operator()(Literal lit) const { return map_[center_ + static_cast<size_t>(lit)]; }
  // No table yet: reset() was never called.
  bool empty() const { return map_.empty(); }
  void set(const Permutation& p) {
    for (const auto& e : p.entries) {
      at(e.var) = e.image;
      at(-e.var) = -e.image;
    }
  }
  // p^-1: p(+v) = s*w gives p^-1(+w) = s*v.
  void setInverse(const Permutation& p) {
    for (const auto& e : p.entries) {
      const Literal v = e.image > 0 ? e.var : -e.var;
      at(variableOf(e.image)) = v;
      at(-variableOf(e.image)) = -v;
    }
  }
  // Undoes set(p) and setInverse(p): p moves the variables of its images.
  void unset(const Permutation& p) {
    for (const auto& e : p.entries) {
      at(e.var) = e.var;
      at(-e.var) = -e.var;
    }
  }

 private:
  Literal& at(Literal lit) { return map_[center_ + static_cast<size_t>(lit)]; }
  size_t center_ = 0;
  std::vector<Literal> map_;
};

using PermutationTable = std::vector<Permutation>;

// Variables first..last (both included). The phase shifts of variables that
// occur in no clause are symmetries of any formula; they are kept as ranges,
// not one generator each, so a problem line may declare any number of them.
struct VariableRange {
  int32_t first = 0, last = 0;
  bool operator==(const VariableRange&) const = default;
};

// The generator file's line for them, after the list and a comment to GAP:
// "# phase shifts of unused variables: 3..9, 12" (a range or one variable,
// ", " between them).
inline constexpr const char* kUnusedPhaseShifts = "# phase shifts of unused variables:";

}  // namespace symbreak
