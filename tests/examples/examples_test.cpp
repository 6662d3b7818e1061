// The example programs as a user runs them: the in-process CaDiCaL solver
// decides pigeonhole formulas after breaking (a model it prints is checked
// against the input), and the C and C++ examples' DIMACS output goes into
// the cadical program with the same verdict.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "families/cnf.hpp"
#include "families/family_io.hpp"
#include "families/pigeonhole.hpp"
#include "support/process.hpp"

namespace symbreak {
namespace {

using families::CnfFormula;

// True when the "v" lines of `out` give a value to every variable of `f`
// and satisfy each of its clauses.
bool isModel(const std::string& out, const CnfFormula& f) {
  std::vector<int> value(static_cast<size_t>(f.vars) + 1, 0);
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("v ", 0) != 0) continue;
    std::istringstream lits(line.substr(2));
    for (int lit; lits >> lit && lit != 0;) {
      const int var = lit < 0 ? -lit : lit;
      if (var > f.vars) return false;
      value[static_cast<size_t>(var)] = lit > 0 ? 1 : -1;
    }
  }
  for (int32_t var = 1; var <= f.vars; ++var) {
    if (value[static_cast<size_t>(var)] == 0) return false;
  }
  for (const families::Clause& c : f.clauses) {
    bool satisfied = false;
    for (int32_t lit : c)
      satisfied |= value[static_cast<size_t>(lit < 0 ? -lit : lit)] == (lit > 0 ? 1 : -1);
    if (!satisfied) return false;
  }
  return true;
}

struct Case {
  const char* name;
  int32_t pigeons, holes;
  int status;  // 10 satisfiable, 20 unsatisfiable
};

const Case kCases[] = {
    {"php_12_11", 12, 11, 20},  // out of reach of a solver without the breaking
    {"php_12_12", 12, 12, 10},
    {"php_5_4", 5, 4, 20},
    {"php_1_1", 1, 1, 10},
};

class Examples : public testing::TestWithParam<Case> {};

TEST_P(Examples, SolveInProcessAndThroughDimacs) {
  const Case& c = GetParam();
  const CnfFormula f = families::pigeonhole(c.pigeons, c.holes);
  testsupport::TempDir dir;
  const std::string cnf = dir / "php in.cnf";
  testsupport::spit(cnf, families::testing_io::dimacs(f));
  const std::string examples = testsupport::buildDir() + "/examples/";

  testsupport::Run solved = testsupport::run({examples + "solve_with_cadical", cnf});
  ASSERT_TRUE(solved.started);
  EXPECT_EQ(solved.status, c.status) << solved.out << solved.err;
  if (c.status == 20) {
    EXPECT_NE(solved.out.find("\ns UNSATISFIABLE\n"), std::string::npos) << solved.out;
  } else {
    EXPECT_NE(solved.out.find("\ns SATISFIABLE\n"), std::string::npos) << solved.out;
    EXPECT_TRUE(isModel(solved.out, f)) << solved.out;
  }

  for (const char* program : {"break_from_c", "break_in_process"}) {
    SCOPED_TRACE(program);
    testsupport::Run broken = testsupport::run({examples + program, cnf});
    ASSERT_EQ(broken.status, 0) << broken.err;
    const std::string sym = dir / (std::string(program) + ".cnf");
    testsupport::spit(sym, broken.out);
    EXPECT_EQ(testsupport::solve("cadical", sym), c.status);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Examples, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace symbreak
