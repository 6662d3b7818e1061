// Two breakSymmetries() calls in two threads, with every engine: each gets
// the result it gets alone. The one process-wide state the engines share,
// nauty's kill request, must stop only the search whose time limit passed.
// Run under ThreadSanitizer by scripts/test (build-tsan).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "families/clique_colouring.hpp"
#include "families/pigeonhole.hpp"
#include "symbreak/symbreak.hpp"

namespace symbreak {
namespace {

Cnf cnfOf(const families::CnfFormula& f) {
  std::vector<int32_t> literals;
  for (const families::Clause& c : f.clauses) {
    literals.insert(literals.end(), c.begin(), c.end());
    literals.push_back(0);
  }
  Result<Cnf> cnf = Cnf::fromLiterals(f.vars, literals);
  EXPECT_TRUE(cnf.ok());
  return cnf.value();
}

bool haveGap() {
  return std::system("command -v gap >/dev/null 2>&1") == 0;
}

// Runs `work` on a thread for each of `cnfs` at once.
std::vector<Result<SymmetryBreaking>> breakAtOnce(const std::vector<Cnf>& cnfs,
                                                  const std::vector<Options>& options) {
  std::vector<Result<SymmetryBreaking>> results(cnfs.size(), Error{"", 0, "not run"});
  std::vector<std::thread> threads;
  for (size_t i = 0; i < cnfs.size(); ++i) {
    threads.emplace_back([&, i] { results[i] = breakSymmetries(cnfs[i], options[i]); });
  }
  for (std::thread& t : threads) t.join();
  return results;
}

// Where the linked engines search: in a child process (the default) and in
// the calling process. ThreadSanitizer cannot follow a process that forks
// while it has threads, and AddressSanitizer's allocator is not carried
// across such a fork (a child may wait forever for the lock the other
// thread held), so under either only the search in the calling process is
// run -- the one whose threads share everything.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr bool kSearchInChild[] = {false};
#else
constexpr bool kSearchInChild[] = {true, false};
#endif

TEST(Concurrency, TwoFormulasInTwoThreadsWithEveryEngine) {
  const std::vector<Cnf> cnfs = {cnfOf(families::pigeonhole(6, 5)),
                                 cnfOf(families::cliqueColouring(5, 3))};
  std::vector<Engine> engines = {Engine::Bliss, Engine::Traces, Engine::Nauty};
  if (haveGap()) engines.push_back(Engine::Gap);
  std::vector<std::pair<Engine, bool>> cases;
  for (Engine e : engines)
    for (bool c : kSearchInChild) cases.emplace_back(e, c);
  for (const std::pair<Engine, bool>& c : cases) {
    const Engine engine = c.first;
    const bool inChild = c.second;
    SCOPED_TRACE(std::string(engineName(engine)) + (inChild ? " in a child" : " in process"));
    Options options;
    options.engine = engine;
    options.searchInChild = inChild;
    options.threads = 2;  // the graph is built on threads of its own, too
    std::vector<SymmetryBreaking> alone;
    for (const Cnf& cnf : cnfs) {
      Result<SymmetryBreaking> b = breakSymmetries(cnf, options);
      ASSERT_TRUE(b.ok()) << b.error().text();
      alone.push_back(b.value());
    }
    const int rounds = engine == Engine::Gap ? 1 : 10;
    for (int round = 0; round < rounds; ++round) {
      std::vector<Result<SymmetryBreaking>> both = breakAtOnce(cnfs, {options, options});
      for (size_t i = 0; i < cnfs.size(); ++i) {
        ASSERT_TRUE(both[i].ok()) << both[i].error().text();
        EXPECT_EQ(both[i]->groupSize, alone[i].groupSize);
        EXPECT_TRUE(both[i]->complete);
        EXPECT_TRUE(both[i]->dropped.empty());
        // Traces's generators vary from call to call; the others' do not.
        if (engine != Engine::Traces) {
          EXPECT_EQ(both[i]->literals, alone[i].literals);
        }
      }
    }
  }
}

TEST(Concurrency, ATimeLimitStopsOnlyItsOwnSearch) {
  // One thread's nauty search stopped by its limit (pigeonhole 70/69 takes
  // about half a second to search), beside an unlimited nauty or Traces
  // search (pigeonhole 50/49, a quarter of a second) that must run to its
  // end. (The stopped search is nauty's: a Traces search stopped halfway
  // does not free all it allocated.)
  const Cnf big = cnfOf(families::pigeonhole(70, 69));
  const Cnf small = cnfOf(families::pigeonhole(50, 49));
  // In process: the searches share nauty's kill request.
  Options limited;
  limited.engine = Engine::Nauty;
  limited.timeLimitSeconds = 0.1;
  limited.searchInChild = false;
  for (Engine engine : {Engine::Nauty, Engine::Traces}) {
    SCOPED_TRACE(engineName(engine));
    Options unlimited;
    unlimited.engine = engine;
    unlimited.searchInChild = false;
    Result<SymmetryBreaking> alone = breakSymmetries(small, unlimited);
    ASSERT_TRUE(alone.ok()) << alone.error().text();
    for (int round = 0; round < 2; ++round) {
      std::vector<Result<SymmetryBreaking>> both = breakAtOnce({big, small}, {limited, unlimited});
      ASSERT_TRUE(both[0].ok()) << both[0].error().text();
      ASSERT_TRUE(both[1].ok()) << both[1].error().text();
      EXPECT_TRUE(both[1]->complete);
      EXPECT_EQ(both[1]->groupSize, alone->groupSize);
    }
  }
}

}  // namespace
}  // namespace symbreak
