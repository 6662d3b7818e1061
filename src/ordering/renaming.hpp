// A renaming of the formula's variables with polarity flips, built one
// literal at a time: the k-th literal placed becomes the new variable +k, so
// the order of placing is the order 1..k the lex-leader clauses compare in.
// Only placed variables are renamed; generators must move placed variables
// only. Renaming a generator conjugates it; renaming clauses back maps new
// variables 1..k to the original literals and leaves every variable above
// the formula's count (the auxiliary ones) as it is.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "generators/permutation.hpp"
#include "reading/formula.hpp"

namespace symbreak {

class Renaming {
 public:
  explicit Renaming(int32_t varsNum);

  // Gives the variable of `lit` the next number so that `lit` becomes it.
  // False, changing nothing, when the variable is placed already.
  bool place(Literal lit);
  bool placed(int32_t var) const { return forward_[static_cast<size_t>(var)] != 0; }
  // The new literal of an original literal whose variable is placed.
  Literal toNew(Literal lit) const {
    Literal img = forward_[static_cast<size_t>(variableOf(lit))];
    return lit > 0 ? img : -img;
  }
  // The original literal of a new literal; variables above the formula's
  // count come back unchanged.
  Literal toOriginal(Literal lit) const;
  int32_t placedCount() const { return static_cast<int32_t>(back_.size()); }
  int32_t varsNum() const { return varsNum_; }

  // p conjugated by the renaming: the new image of +k is toNew(p(toOriginal(+k))).
  Permutation toNew(const Permutation& p) const;
  // The inverse conjugation: a permutation of the new variables 1..placed
  // as one of the original variables.
  Permutation toOriginal(const Permutation& p) const;
  // The clauses in the original numbering, added at the end of `to`.
  void appendInOriginal(ClauseList& to, const ClauseList& clauses) const;
  // This renaming of `inner`'s new numbering, as one of inner's original
  // numbering: its k-th literal is inner.toOriginal(toOriginal(+k)).
  Renaming after(const Renaming& inner) const;

 private:
  int32_t varsNum_;
  std::vector<Literal> forward_;  // by original variable: the new literal of +v, 0 if unplaced
  std::vector<Literal> back_;     // back_[k - 1]: the original literal that became +k
};

// The renaming that places `order`'s literals first, in turn (a literal
// whose variable is placed already is passed over), then every other
// variable 1..varsNum as it is, by number.
Renaming numberingOf(std::span<const Literal> order, int32_t varsNum);

}  // namespace symbreak
