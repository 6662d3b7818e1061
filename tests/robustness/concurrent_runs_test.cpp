// Two runs at the same time over the same formula, with options that give
// different clauses: whichever finishes last, its Sym and SymOnly files
// belong together (the Sym file is the formula followed by exactly the
// SymOnly file's clauses), never one file of each run.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/process.hpp"

namespace {

using testsupport::TempDir;

std::string header(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

std::string variables(const std::string& header) {  // "p cnf V C" -> "V"
  const size_t from = header.find_first_of("0123456789");
  return header.substr(from, header.find(' ', from) - from);
}

TEST(ConcurrentRuns, ResultsOfOneRunStayTogether) {
  TempDir dir;
  const std::string cnf = dir / "php.cnf";
  testsupport::Run made = testsupport::run({testsupport::program("gencnf"), "pigeonhole", "4"});
  ASSERT_EQ(made.status, 0);
  testsupport::spit(cnf, made.out);
  const std::string symbreak = testsupport::program("symbreak");
  const std::vector<std::vector<std::string>> runs = {{symbreak, "-q", cnf},
                                                      {symbreak, "-q", "--order", "natural", cnf}};
  for (int round = 0; round < 40; ++round) {
    std::vector<testsupport::Run> done(runs.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < runs.size(); ++i) {
      threads.emplace_back([&, i] { done[i] = testsupport::run(runs[i]); });
    }
    for (std::thread& t : threads) t.join();
    for (const testsupport::Run& r : done) ASSERT_EQ(r.status, 0) << r.err;
    const std::string sym = testsupport::slurp(cnf + ".Sym.cnf");
    const std::string symOnly = testsupport::slurp(cnf + ".SymOnly.cnf");
    const std::string added = symOnly.substr(symOnly.find('\n') + 1);
    ASSERT_TRUE(sym.ends_with(added)) << "round " << round << ": the Sym file does not end with "
                                      << "the SymOnly file's clauses";
    ASSERT_EQ(variables(header(sym)), variables(header(symOnly))) << "round " << round;
  }
}

}  // namespace
