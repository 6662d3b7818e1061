// The public interfaces symbreak.hpp and symbreak.h against the chain they
// wrap: the same formula however it is handed over, the same clauses as the
// chain's own result, and the errors of each way in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "families/latin.hpp"
#include "families/renumber.hpp"
#include "support/process.hpp"
#include "symbreak/breaking.hpp"
#include "symbreak/symbreak.h"
#include "symbreak/symbreak.hpp"

namespace symbreak {
namespace {

// Pigeonhole 4 into 3 with a comment, a clause over two lines and one over
// several on a line; the literal form is the same clauses.
constexpr const char* kPigeonhole =
    "c php 4 3\np cnf 12 22\n1 2 3 0\n4 5 6 0\n7 8 9 0\n10 11\n 12 0\n"
    "-1 -4 0 -1 -7 0 -1 -10 0 -4 -7 0 -4 -10 0 -7 -10 0\n"
    "-2 -5 0 -2 -8 0 -2 -11 0 -5 -8 0 -5 -11 0 -8 -11 0\n"
    "-3 -6 0 -3 -9 0 -3 -12 0 -6 -9 0 -6 -12 0 -9 -12 0\n";

std::vector<int32_t> flat(const ClauseList& clauses) {
  std::vector<int32_t> out;
  for (size_t i = 0; i < clauses.size(); ++i) {
    out.insert(out.end(), clauses[i].begin(), clauses[i].end());
    out.push_back(0);
  }
  return out;
}

TEST(PublicApi, EveryWayInGivesTheSameFormula) {
  testsupport::TempDir dir;
  const std::string plain = dir / "php 4 3.cnf";
  testsupport::spit(plain, kPigeonhole);
  ASSERT_EQ(std::system(("gzip -k '" + plain + "'").c_str()), 0);
  Result<Cnf> parsed = Cnf::parse(kPigeonhole);
  ASSERT_TRUE(parsed.ok()) << parsed.error().text();
  const std::vector<int32_t> literals = parsed->literals();
  ASSERT_EQ(parsed->clauseCount(), 22u);
  ASSERT_EQ(literals.size(), 22u + 12u + 18u * 2u);

  for (const std::string& path : {plain, plain + ".gz"}) {
    Result<Cnf> read = Cnf::read(path);
    ASSERT_TRUE(read.ok()) << read.error().text();
    EXPECT_EQ(read->variables(), 12);
    EXPECT_EQ(read->literals(), literals) << path;
  }
  Result<Cnf> given = Cnf::fromLiterals(12, literals);
  ASSERT_TRUE(given.ok()) << given.error().text();
  EXPECT_EQ(given->literals(), literals);
  ASSERT_EQ(given->clause(3).size(), 3u);
  EXPECT_EQ(given->clause(3)[2], 12);
}

TEST(PublicApi, ResultIsTheChainsOwnInPlainValues) {
  Result<Cnf> cnf = Cnf::parse(kPigeonhole);
  ASSERT_TRUE(cnf.ok());
  // Traces is left out: its generators differ from one call to the next in
  // a process (its random choices go on from where the last call left them).
  for (Order order : {Order::Chosen, Order::Natural}) {
    for (Engine engine : {Engine::Bliss, Engine::Nauty}) {
      SCOPED_TRACE(std::string(engineName(engine)) +
                   (order == Order::Chosen ? " chosen" : " natural"));
      Options options;
      options.engine = engine;
      options.order = order;
      Result<SymmetryBreaking> b = breakSymmetries(cnf.value(), options);
      Result<Breaking> chain = breakSymmetries(cnf->formula(), options);
      ASSERT_TRUE(b.ok() && chain.ok());
      EXPECT_EQ(b->literals, flat(chain->sbp.clauses));
      EXPECT_EQ(b->clauseCount, chain->sbp.clauses.size());
      EXPECT_GT(b->clauseCount, 0u);
      EXPECT_EQ(b->variables, chain->sbp.nextVar);
      EXPECT_GT(b->variables, 12);
      ASSERT_EQ(b->generators.size(), chain->generators.size());
      for (size_t i = 0; i < b->generators.size(); ++i)
        EXPECT_EQ(b->generators[i], chain->generators[i].pairs);
      EXPECT_EQ(b->groupSize, "144");  // 4! pigeons times 3! holes
      EXPECT_TRUE(b->complete);
      EXPECT_TRUE(b->dropped.empty());
      EXPECT_EQ(b->matrices, order == Order::Chosen ? 1u : 0u);
    }
  }
}

TEST(PublicApi, ClausesGivenInMemoryAreChecked) {
  struct Case {
    const char* name;
    int32_t variables;
    std::vector<int32_t> literals;
    const char* message;  // part of the error
  };
  const Case cases[] = {
      {"beyond the variables", 2, {1, 3, 0}, "literal 3 beyond the 2 variables"},
      {"negative beyond", 2, {-3, 0}, "literal -3"},
      {"lowest int", 2, {INT32_MIN, 0}, "beyond"},
      {"last clause open", 3, {1, 2, 0, 3}, "last clause has no 0"},
      {"negative count", -1, {}, "negative variable count"},
  };
  for (const Case& c : cases) {
    Result<Cnf> cnf = Cnf::fromLiterals(c.variables, c.literals);
    ASSERT_FALSE(cnf.ok()) << c.name;
    EXPECT_NE(cnf.error().message.find(c.message), std::string::npos)
        << c.name << ": " << cnf.error().text();
  }
  Result<Cnf> empty = Cnf::fromLiterals(0, {});
  ASSERT_TRUE(empty.ok());
  Result<SymmetryBreaking> none = breakSymmetries(empty.value());
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->literals.empty());
  EXPECT_EQ(none->variables, 0);
}

TEST(PublicApi, ReadingErrorsNameTheFileAndLine) {
  testsupport::TempDir dir;
  Result<Cnf> missing = Cnf::read(dir / "no such.cnf");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().file, dir / "no such.cnf");
  Result<Cnf> bad = Cnf::parse("p cnf 2 1\n1 x 0\n", "bad.cnf");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().file, "bad.cnf");
  EXPECT_EQ(bad.error().line, 2u);
}

// The clauses of a C breaking, each ended by a 0, as SymmetryBreaking::literals.
std::vector<int32_t> literalsOf(const symbreak_breaking* b) {
  std::vector<int32_t> literals;
  for (size_t i = 0; i < symbreak_clause_count(b); ++i) {
    size_t size = 0;
    const int32_t* clause = symbreak_clause(b, i, &size);
    literals.insert(literals.end(), clause, clause + size);
    literals.push_back(0);
  }
  return literals;
}

TEST(CInterface, BreaksLikeTheCppInterface) {
  testsupport::TempDir dir;
  const std::string path = dir / "php.cnf";
  testsupport::spit(path, kPigeonhole);
  char* error = nullptr;
  symbreak_cnf* cnf = symbreak_read(path.c_str(), &error);
  ASSERT_NE(cnf, nullptr) << error;
  EXPECT_EQ(error, nullptr);
  EXPECT_EQ(symbreak_cnf_variables(cnf), 12);
  EXPECT_EQ(symbreak_cnf_clause_count(cnf), 22u);
  symbreak_options* options = symbreak_options_new();
  ASSERT_EQ(symbreak_set_engine(options, "nauty"), 0);
  ASSERT_EQ(symbreak_set_order(options, "natural"), 0);
  symbreak_breaking* b = symbreak_break(cnf, options, &error);
  ASSERT_NE(b, nullptr) << error;

  Options same;
  same.engine = Engine::Nauty;
  same.order = Order::Natural;
  Result<SymmetryBreaking> expected = breakSymmetries(Cnf::parse(kPigeonhole).value(), same);
  ASSERT_TRUE(expected.ok());
  EXPECT_EQ(literalsOf(b), expected->literals);
  EXPECT_EQ(symbreak_variables(b), expected->variables);
  EXPECT_EQ(symbreak_generator_count(b), expected->generators.size());
  EXPECT_STREQ(symbreak_group_size(b), "144");
  EXPECT_EQ(symbreak_complete(b), 1);
  EXPECT_STREQ(symbreak_version(), version());
  symbreak_free_breaking(b);
  symbreak_free_options(options);
  symbreak_free_cnf(cnf);
}

// The breaking's switches through the C interface too, on a renumbered
// MOLS formula, where each of them changes the clauses.
TEST(CInterface, PassesOnTheBreakingSwitches) {
  const families::CnfFormula mols = families::mutuallyOrthogonal(3, 4);
  const std::vector<int32_t> image = families::randomRenaming(mols.vars, 5);
  std::string text =
      "p cnf " + std::to_string(mols.vars) + " " + std::to_string(mols.clauses.size()) + "\n";
  for (const auto& clause : mols.clauses) {
    for (int32_t lit : clause) {
      const int32_t r = image[static_cast<size_t>(lit > 0 ? lit : -lit)];
      text += std::to_string(lit > 0 ? r : -r) + " ";
    }
    text += "0\n";
  }
  testsupport::TempDir dir;
  const std::string path = dir / "mols.cnf";
  testsupport::spit(path, text);
  char* error = nullptr;
  symbreak_cnf* cnf = symbreak_read(path.c_str(), &error);
  ASSERT_NE(cnf, nullptr) << error;
  struct Switch {
    const char* name;
    int (*set)(symbreak_options*, int);
    bool Options::*field;
  };
  for (const Switch& s :
       {Switch{"trust numbering", symbreak_set_trust_numbering, &Options::trustNumbering},
        Switch{"stabiliser", symbreak_set_stabiliser, &Options::stabiliserClauses}}) {
    std::vector<std::vector<int32_t>> both;
    for (int on : {0, 1}) {
      symbreak_options* options = symbreak_options_new();
      ASSERT_EQ(s.set(options, on), 0);
      symbreak_breaking* b = symbreak_break(cnf, options, &error);
      ASSERT_NE(b, nullptr) << error;
      Options same;
      same.*s.field = on != 0;
      Result<SymmetryBreaking> expected = breakSymmetries(Cnf::parse(text).value(), same);
      ASSERT_TRUE(expected.ok());
      std::vector<int32_t> literals = literalsOf(b);
      EXPECT_EQ(literals, expected->literals) << s.name << " " << on;
      both.push_back(std::move(literals));
      symbreak_free_breaking(b);
      symbreak_free_options(options);
    }
    EXPECT_NE(both[0], both[1]) << s.name;
  }
  symbreak_free_cnf(cnf);
}

// A limit past any run is no limit, through either interface: nauty and
// Traces, stopped by a deadline computed from it, found nothing at once.
TEST(PublicApi, AnEndlessTimeLimitIsNoLimit) {
  const Cnf cnf = Cnf::parse(kPigeonhole).value();
  for (Engine engine : {Engine::Nauty, Engine::Traces, Engine::Bliss}) {
    Options unlimited;
    unlimited.engine = engine;
    Result<SymmetryBreaking> expected = breakSymmetries(cnf, unlimited);
    ASSERT_TRUE(expected.ok());
    for (double seconds : {1e10, 1e300, std::numeric_limits<double>::infinity()}) {
      SCOPED_TRACE(std::string(engineName(engine)) + " " + std::to_string(seconds));
      Options endless = unlimited;
      endless.timeLimitSeconds = seconds;
      Result<SymmetryBreaking> b = breakSymmetries(cnf, endless);
      ASSERT_TRUE(b.ok());
      EXPECT_TRUE(b->complete);
      EXPECT_EQ(b->groupSize, "144");
      EXPECT_EQ(b->generators.size(), expected->generators.size());
      symbreak_options* options = symbreak_options_new();
      ASSERT_EQ(symbreak_set_engine(options, std::string(engineName(engine)).c_str()), 0);
      ASSERT_EQ(symbreak_set_time_limit(options, seconds), 0);
      const std::vector<int32_t> literals = cnf.literals();
      symbreak_cnf* c = symbreak_from_literals(12, literals.data(), literals.size(), nullptr);
      ASSERT_NE(c, nullptr);
      symbreak_breaking* cb = symbreak_break(c, options, nullptr);
      ASSERT_NE(cb, nullptr);
      EXPECT_EQ(symbreak_complete(cb), 1);
      EXPECT_STREQ(symbreak_group_size(cb), "144");
      symbreak_free_breaking(cb);
      symbreak_free_cnf(c);
      symbreak_free_options(options);
    }
  }
}

TEST(CInterface, FailuresComeBackAsMessages) {
  char* error = nullptr;
  EXPECT_EQ(symbreak_read("/nonexistent/f.cnf", &error), nullptr);
  ASSERT_NE(error, nullptr);
  EXPECT_NE(std::string(error).find("/nonexistent/f.cnf"), std::string::npos) << error;
  symbreak_free_error(error);
  EXPECT_EQ(symbreak_read("/nonexistent/f.cnf", nullptr), nullptr);  // no message wanted

  const int32_t open[] = {1, -2};
  error = nullptr;
  EXPECT_EQ(symbreak_from_literals(2, open, 2, &error), nullptr);
  ASSERT_NE(error, nullptr);
  symbreak_free_error(error);

  symbreak_options* options = symbreak_options_new();
  EXPECT_NE(symbreak_set_engine(options, "saucy"), 0);
  EXPECT_NE(symbreak_set_order(options, "random"), 0);
  EXPECT_NE(symbreak_set_threads(options, -1), 0);
  EXPECT_NE(symbreak_set_time_limit(options, -1), 0);
  ASSERT_EQ(symbreak_set_engine(options, "gap"), 0);
  ASSERT_EQ(symbreak_set_gap_program(options, "/nonexistent/gap"), 0);
  const int32_t swap[] = {1, 2, 0, -1, -2, 0};
  symbreak_cnf* cnf = symbreak_from_literals(2, swap, 6, nullptr);
  ASSERT_NE(cnf, nullptr);
  error = nullptr;
  EXPECT_EQ(symbreak_break(cnf, options, &error), nullptr);
  ASSERT_NE(error, nullptr);
  EXPECT_NE(std::string(error).find("gap"), std::string::npos) << error;
  symbreak_free_error(error);
  symbreak_free_options(options);
  symbreak_free_cnf(cnf);
}

}  // namespace
}  // namespace symbreak
