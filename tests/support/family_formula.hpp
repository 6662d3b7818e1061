// A generated family's formula as the reader would give it, for the tests
// that run the steps on the families directly.
#pragma once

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

}  // namespace symbreak::testing_support
