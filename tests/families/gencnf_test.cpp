// The gencnf program end to end: every family's output starts with comment
// lines naming the command, has a problem line that matches its clauses, and
// is the same bytes on every run; renumber works as a filter; bad arguments
// are refused with status 2 and nothing on standard output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "family_io.hpp"

namespace symbreak::families {
namespace {

struct Outcome {
  int status = -1;
  std::string out;
};

// The program under test, as built next to this test.
const std::string kGencnf = GENCNF_PATH;

// Runs `gencnf ARGS` through the shell (so ARGS may hold a pipe or redirection).
Outcome gencnf(const std::string& args) {
  std::string command = kGencnf + " " + args + " 2>/dev/null";
  Outcome run;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char chunk[1 << 16];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) run.out.append(chunk, n);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class EveryFamily : public testing::TestWithParam<const char*> {};

TEST_P(EveryFamily, CommentsThenAMatchingProblemLineSameBytesEachRun) {
  const std::string args = GetParam();
  Outcome first = gencnf(args);
  ASSERT_EQ(first.status, 0) << args;
  EXPECT_EQ(first.out.rfind("c gencnf " + args + "\n", 0), 0u) << first.out.substr(0, 80);
  // Only comment lines before the problem line.
  size_t problem = first.out.find("\np cnf ");
  ASSERT_NE(problem, std::string::npos);
  size_t line = 0;
  while (line < problem) {
    EXPECT_EQ(first.out[line], 'c');
    line = first.out.find('\n', line) + 1;
  }
  testing_io::parse(first.out);  // checks the clause count against the problem line
  EXPECT_EQ(gencnf(args).out, first.out);
}

INSTANTIATE_TEST_SUITE_P(Commands, EveryFamily,
                         testing::Values("pigeonhole 4", "pigeonhole 5 5", "clique-colouring 4",
                                         "clique-colouring 3 6", "tseitin 10 1", "tseitin 10 1 sat",
                                         "channel-routing 9 2", "channel-routing 9 2 5",
                                         "random3sat 100 425 1", "block-b 1200 5100 1",
                                         "block-v 1200 5100 1", "symmetric 6 4", "ramsey 3 4 8",
                                         "chessboard 6", "mols 2 3", "latin 5 4 1",
                                         "colouring complete 5 4", "colouring kneser 5 2 3",
                                         "colouring queen 4 5", "relativized-pigeonhole 4 5"));

// From the problem line on: the comments name the seed and differ anyway.
std::string body(const std::string& text) {
  size_t problem = text.find("\np cnf ");
  return problem == std::string::npos ? text : text.substr(problem);
}

TEST(Gencnf, SeedsChangeTheFormula) {
  for (const char* prefix :
       {"random3sat 100 425 ", "tseitin 20 ", "channel-routing 20 ", "block-v 1200 5100 ",
        "block-b 1200 5100 ", "symmetric 8 ", "latin 6 5 "}) {
    EXPECT_NE(body(gencnf(std::string(prefix) + "1").out),
              body(gencnf(std::string(prefix) + "2").out))
        << prefix;
  }
}

TEST(Gencnf, RenumberFiltersStandardInput) {
  Outcome direct = gencnf("pigeonhole 4");
  Outcome piped = gencnf("pigeonhole 4 | " + kGencnf + " renumber 7");
  ASSERT_EQ(piped.status, 0);
  EXPECT_EQ(piped.out.rfind("c gencnf renumber 7\n", 0), 0u);
  CnfFormula a = testing_io::parse(direct.out), b = testing_io::parse(piped.out);
  EXPECT_EQ(a.vars, b.vars);
  EXPECT_EQ(a.clauses.size(), b.clauses.size());
  EXPECT_NE(testing_io::canonical(a.clauses), testing_io::canonical(b.clauses));
}

TEST(Gencnf, RefusesBadArguments) {
  for (const char* args :
       {"", "nosuchfamily 3", "pigeonhole", "pigeonhole x", "pigeonhole 3 4 5", "pigeonhole 0",
        "pigeonhole -2", "tseitin 7 1", "tseitin 10 1 unsat", "tseitin 10", "random3sat 2 10 1",
        "random3sat 10 10", "block-v 11 40 1", "symmetric 31 1", "symmetric 0 1",
        "channel-routing 1 1", "random3sat 10 10 18446744073709551616", "renumber"}) {
    Outcome r = gencnf(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out, "") << args;
  }
}

}  // namespace
}  // namespace symbreak::families
