// Placing literals, conjugating generators and renaming clauses back.
#include "ordering/renaming.hpp"

#include <algorithm>

namespace symbreak {

Renaming::Renaming(int32_t varsNum)
    : varsNum_(varsNum), forward_(static_cast<size_t>(std::max(varsNum, 0)) + 1, 0) {}

bool Renaming::place(Literal lit) {
  const int32_t var = variableOf(lit);
  if (placed(var)) return false;
  back_.push_back(lit);
  const Literal k = static_cast<Literal>(back_.size());
  forward_[static_cast<size_t>(var)] = lit > 0 ? k : -k;
  return true;
}

Literal Renaming::toOriginal(Literal lit) const {
  const int32_t var = variableOf(lit);
  // Numbers above the placed ones are never generated below varsNum; keep
  // them as they are rather than read outside the table.
  if (var > varsNum_ || var > placedCount()) return lit;
  Literal orig = back_[static_cast<size_t>(var) - 1];
  return lit > 0 ? orig : -orig;
}

Permutation Renaming::toNew(const Permutation& p) const {
  return renamed(p, [this](Literal lit) { return toNew(lit); });
}

Permutation Renaming::toOriginal(const Permutation& p) const {
  return renamed(p, [this](Literal lit) { return toOriginal(lit); });
}

void Renaming::appendInOriginal(ClauseList& to, const ClauseList& clauses) const {
  for (size_t i = 0; i < clauses.size(); ++i) {
    for (Literal lit : clauses[i]) to.addLiteral(toOriginal(lit));
    to.closeClause();
  }
}

Renaming Renaming::after(const Renaming& inner) const {
  Renaming out(inner.varsNum());
  for (int32_t k = 1; k <= placedCount(); ++k) out.place(inner.toOriginal(toOriginal(k)));
  return out;
}

Renaming numberingOf(std::span<const Literal> order, int32_t varsNum) {
  Renaming out(varsNum);
  for (Literal lit : order) {
    if (variableOf(lit) <= varsNum) out.place(lit);
  }
  for (int32_t var = 1; var <= varsNum; ++var) out.place(var);
  return out;
}

}  // namespace symbreak
