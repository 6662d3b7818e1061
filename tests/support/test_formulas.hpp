// Formulas for the engine tests: parsed from DIMACS text or read from
// tests/fixtures/engines, and the pigeonhole family generated on demand.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "reading/dimacs_reader.hpp"

namespace symbreak::testing_support {

// tests/fixtures/engines/<name>: under $FIXTURES when the test runner sets
// it, else found from this file's own place in the source tree.
inline std::string fixturePath(const std::string& name) {
  const char* fixtures = std::getenv("FIXTURES");
  const std::filesystem::path root =
      fixtures != nullptr
          ? std::filesystem::path(fixtures)
          : std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures";
  return (root / "engines" / name).string();
}

// `source` is DIMACS text, or "@name" for the fixture file of that name.
inline Formula formulaFrom(const std::string& source) {
  Result<Formula> formula = [&] {
    if (source.starts_with("@")) return readClauses(fixturePath(source.substr(1)));
    auto bytes = stringSource(source);
    return readClauses(*bytes, "test.cnf");
  }();
  EXPECT_TRUE(formula.ok()) << formula.error().text();
  return formula.ok() ? std::move(formula.value()) : Formula{};
}

// `pigeons` pigeons in `holes` holes; variable holes*(i-1)+j: pigeon i in hole j.
inline Formula pigeonhole(int pigeons, int holes) {
  Formula f;
  f.name = "pigeonhole";
  f.varsNum = pigeons * holes;
  auto var = [&](int i, int j) { return i * holes + j + 1; };
  for (int i = 0; i < pigeons; ++i) {
    for (int j = 0; j < holes; ++j) f.clauses.addLiteral(var(i, j));
    f.clauses.closeClause();
  }
  for (int j = 0; j < holes; ++j) {
    for (int i = 0; i < pigeons; ++i) {
      for (int k = i + 1; k < pigeons; ++k) {
        const Literal clause[] = {-var(i, j), -var(k, j)};
        f.clauses.addClause(clause);
      }
    }
  }
  return f;
}

}  // namespace symbreak::testing_support
