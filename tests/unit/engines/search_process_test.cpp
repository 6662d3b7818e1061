// The search process: a table of searches that end, fail, crash, exit or
// hang after sending two generators and pieces of a literal order, some
// while another process holds the pipe open, each checked for what the
// parent keeps, how it reports the child's end and that it does not wait
// for the other process; then the real engines cut by
// the time limit on a parity formula none of them finishes in time (bliss
// included, which has no way to stop inside a search), whose generators
// must still be genuine symmetries.
#include "engines/search_process.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <string>

#include "engines/engine.hpp"
#include "families/tseitin.hpp"
#include "support/family_formula.hpp"
#include "support/symmetry_check.hpp"

namespace symbreak {
namespace {

using testing_support::FormulaSymmetries;

enum class After { End, Failure, Throw, Abort, Exit, Hang };

struct ChildCase {
  const char* name;
  After after;
  bool inChild;
  // Another process holds a copy of the pipe's write end for 3 s: the
  // parent must not wait for it to let go.
  bool pipeHeld;
  // What the parent must report.
  bool error;
  bool complete;
  bool killed;
  const char* death;  // a part of the death message; "" for none
};
void PrintTo(const ChildCase& c, std::ostream* os) {
  *os << c.name;
}

const ChildCase kChildCases[] = {
    {"ends", After::End, true, false, false, true, false, ""},
    {"ends_in_process", After::End, false, false, false, true, false, ""},
    {"returns_an_error", After::Failure, true, false, true, false, false, ""},
    {"returns_an_error_in_process", After::Failure, false, false, true, false, false, ""},
    {"throws", After::Throw, true, false, true, false, false, ""},
    {"aborts", After::Abort, true, false, false, false, false, "killed by signal 6"},
    {"exits", After::Exit, true, false, false, false, false, "ended with exit status 3"},
    {"hangs_until_killed", After::Hang, true, false, false, false, true, ""},
    {"ends_while_the_pipe_is_held", After::End, true, true, false, true, false, ""},
    {"aborts_while_the_pipe_is_held", After::Abort, true, true, false, false, false,
     "killed by signal 6"},
    {"hangs_until_killed_while_the_pipe_is_held", After::Hang, true, true, false, false, true, ""},
};

LiteralMap swapOf(Literal a, Literal b) {
  return {{{a, b}, {b, a}, {-a, -b}, {-b, -a}}};
}

class SearchChild : public testing::TestWithParam<ChildCase> {};

TEST_P(SearchChild, KeepsWhatArrivedAndTellsHowItEnded) {
  const ChildCase& c = GetParam();
  const SearchBody body = [&c](SearchSink& sink, bool& complete) -> Status {
    // As when another thread of the program forks while the pipe is being
    // set up: a process the search knows nothing of keeps the write end.
    if (c.pipeHeld && ::fork() == 0) {
      for (int fd = 0; fd <= 2; ++fd) ::close(fd);
      ::sleep(3);
      ::_exit(0);
    }
    sink.generator(swapOf(1, 2));
    const Literal piece[] = {-3, 4, 1};
    sink.literalOrder(piece);
    sink.groupSize({"2", 0.30103});
    sink.literalOrder({});
    sink.generator(swapOf(-3, 4));
    sink.literalOrder(std::span<const Literal>(piece).first(1));
    // Long enough for the child's writer to send both before anything else.
    if (c.after != After::End && c.inChild) ::usleep(100000);
    switch (c.after) {
      case After::End:
        complete = true;
        return {};
      case After::Failure:
        return Error{"", 0, "engine failed with error status 7"};
      case After::Throw:
        throw std::runtime_error("no luck");
      case After::Abort:
        std::abort();
      case After::Exit:
        ::_exit(3);
      case After::Hang:
        for (;;) ::pause();
    }
    return {};
  };
  SearchLimits limits;
  limits.inChild = c.inChild;
  limits.killAfterSeconds = c.after == After::Hang ? 0.5 : 0;
  const auto start = std::chrono::steady_clock::now();
  Result<SearchOutcome> outcome = runSearch(body, limits);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Done when the child is, not when the holder lets go 3 s in.
  if (c.pipeHeld) {
    EXPECT_LT(seconds, 2.0);
  }
  ASSERT_EQ(outcome.ok(), !c.error) << (outcome.ok() ? "" : outcome.error().text());
  if (c.error) {
    EXPECT_NE(outcome.error().message.find(c.after == After::Throw ? "no luck" : "status 7"),
              std::string::npos)
        << outcome.error().message;
    return;
  }
  ASSERT_EQ(outcome->generators.size(), 2u);
  EXPECT_EQ(outcome->generators[0].pairs, swapOf(1, 2).pairs);
  EXPECT_EQ(outcome->generators[1].pairs, swapOf(-3, 4).pairs);
  EXPECT_EQ(outcome->size.text, "2");
  EXPECT_DOUBLE_EQ(outcome->size.log10, 0.30103);
  EXPECT_EQ(outcome->literalOrder, (std::vector<Literal>{-3, 4, 1, -3}));
  EXPECT_EQ(outcome->complete, c.complete);
  EXPECT_EQ(outcome->killedAtDeadline, c.killed);
  if (*c.death == '\0') {
    EXPECT_EQ(outcome->death, "");
  } else {
    EXPECT_NE(outcome->death.find(c.death), std::string::npos) << outcome->death;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SearchChild, testing::ValuesIn(kChildCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Many generators in a burst, more than the pipe holds at once: every one
// arrives whole and in order.
TEST(SearchChildStream, ManyGeneratorsArriveInOrder) {
  const int count = 20000;
  const SearchBody body = [](SearchSink& sink, bool& complete) -> Status {
    for (int i = 1; i <= count; ++i) sink.generator(swapOf(i, i + 1));
    complete = true;
    return {};
  };
  Result<SearchOutcome> outcome = runSearch(body, {});
  ASSERT_TRUE(outcome.ok());
  ASSERT_EQ(outcome->generators.size(), static_cast<size_t>(count));
  for (int i = 1; i <= count; ++i) {
    ASSERT_EQ(outcome->generators[i - 1].pairs, swapOf(i, i + 1).pairs) << i;
  }
  EXPECT_TRUE(outcome->complete);
}

// Parity on a random 3-regular graph of 2000 vertices, searched without the
// flip step (which finds its whole group without a search): one component
// whose search takes every engine far longer than the limit here (Traces,
// the fastest, about 1.1 s; at 1000 vertices it took 0.29 s on a fast
// machine and finished within the limit). The limit cuts it, whatever the
// engine; what arrived is sound.
TEST(EngineTimeLimit, CutsEveryLinkedEngineWithGenuineGenerators) {
  const Formula f = testing_support::formulaOf(*families::tseitin(2000, 3, false), "tseitin");
  Result<ExactGraph> graph = buildExactGraph(f);
  ASSERT_TRUE(graph.ok());
  const FormulaSymmetries symmetries(f);
  for (Engine engine : {Engine::Bliss, Engine::Traces, Engine::Nauty}) {
    SCOPED_TRACE(engineName(engine));
    DetectOptions limited;
    limited.timeLimitSeconds = 0.3;
    limited.flipSpace = false;
    Result<Detection> d = detectSymmetries(graph.value(), engine, limited);
    ASSERT_TRUE(d.ok()) << d.error().text();
    EXPECT_FALSE(d->complete);
    EXPECT_EQ(d->engineDeath, "");
    for (const LiteralMap& g : d->generators) EXPECT_EQ(symmetries.fault(g), "");
  }
}

}  // namespace
}  // namespace symbreak
