// A generated family's formula as the reader would give it, for the tests
// that run the steps on the families directly.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "families/cnf.hpp"
#include "reading/formula.hpp"

namespace symbreak::testing_support {

inline Formula formulaOf(const families::CnfFormula& cnf, std::string name = "generated") {
  Formula f;
  f.name = std::move(name);
  f.varsNum = cnf.vars;
  for (const families::Clause& c : cnf.clauses) f.clauses.addClause(c);
  return f;
}

// Each binary clause of `cnf` widened by the literal of a new variable that
// a unit clause sets false: the same symmetries, and no binary clause left
// to read a structure off.
inline families::CnfFormula binaryClausesWidened(families::CnfFormula cnf) {
  const int32_t off = ++cnf.vars;
  for (families::Clause& c : cnf.clauses) {
    if (c.size() == 2) c.push_back(off);
  }
  cnf.clauses.push_back({-off});
  return cnf;
}

}  // namespace symbreak::testing_support
