// Two runs at the same time over the same formula, with options that give
// different clauses: whichever finishes last, its Sym and SymOnly files
// belong together (the Sym file is the formula followed by exactly the
// SymOnly file's clauses), never one file of each run. And runs that write
// into the same folders take the folders' locks in one order, whatever the
// order of their files, so they never wait for each other for good.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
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

// Pigeonhole 5/4 as php.cnf in `dir`: its path, or "" if gencnf failed.
std::string pigeonholeIn(const TempDir& dir) {
  testsupport::Run made = testsupport::run({testsupport::program("gencnf"), "pigeonhole", "4"});
  if (made.status != 0) return "";
  testsupport::spit(dir / "php.cnf", made.out);
  return dir / "php.cnf";
}

TEST(ConcurrentRuns, ResultsOfOneRunStayTogether) {
  TempDir dir;
  const std::string cnf = pigeonholeIn(dir);
  ASSERT_FALSE(cnf.empty());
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

// The run writes its generator list into the folder that comes later in
// the lock order and its Sym file into the earlier one, the list first.
// While the test holds the later folder's lock, the run must already hold
// the earlier one (its try-lock from here fails) and wait; released, it
// ends normally. A run that locked in the order of its files would hold
// nothing while it waits -- and two such runs with their folders the other
// way round would each hold the lock the other waits for.
TEST(ConcurrentRuns, FoldersAreLockedInOneOrder) {
  TempDir dir;
  const std::string cnf = pigeonholeIn(dir);
  ASSERT_FALSE(cnf.empty());
  std::pair<std::string, int> folders[2];
  for (int i = 0; i < 2; ++i) {
    const std::string path = dir / ("out" + std::to_string(i));
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    folders[i] = {path, fd};
  }
  struct stat a, b;
  ASSERT_EQ(::fstat(folders[0].second, &a), 0);
  ASSERT_EQ(::fstat(folders[1].second, &b), 0);
  if (std::pair(b.st_dev, b.st_ino) < std::pair(a.st_dev, a.st_ino)) {
    std::swap(folders[0], folders[1]);
  }
  // Plain names, not structured bindings: clang 14 cannot capture those.
  const std::string earlier = folders[0].first, later = folders[1].first;
  const int earlierFd = folders[0].second, laterFd = folders[1].second;
  ASSERT_EQ(::flock(laterFd, LOCK_EX), 0);
  testsupport::Run done;
  std::thread runner([&] {
    done = testsupport::run({testsupport::program("symbreak"), "-q", "--generators",
                             later + "/list.txt", "-o", earlier + "/sym.cnf", cnf});
  });
  bool heldByTheRun = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!heldByTheRun && std::chrono::steady_clock::now() < until) {
    if (::flock(earlierFd, LOCK_EX | LOCK_NB) == 0) {
      ::flock(earlierFd, LOCK_UN);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } else {
      heldByTheRun = true;
    }
  }
  ::flock(laterFd, LOCK_UN);
  runner.join();
  ::close(earlierFd);
  ::close(laterFd);
  EXPECT_TRUE(heldByTheRun) << "the run waited for the later folder without the earlier one";
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_TRUE(testsupport::exists(earlier + "/sym.cnf"));
  EXPECT_TRUE(testsupport::exists(later + "/list.txt"));
}

}  // namespace
