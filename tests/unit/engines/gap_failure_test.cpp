// The GAP engine when GAP is missing, fails, prints nothing or runs past the
// time limit, played by stand-in programs: each is an Error (or an
// incomplete result for the limit), never a crash, and the temporary
// directory is gone afterwards, GRAPE's own folders in it included; and GAP
// does not outlive the program that started it.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engines/engine.hpp"
#include "support/test_formulas.hpp"

namespace symbreak {
namespace {

std::string fixture(const char* name) {
  return std::filesystem::absolute(testing_support::fixturePath(name)).string();
}

struct FailureCase {
  const char* name;
  std::string program;
  const char* message;  // part of the Error's message
};

TEST(EngineGapFailures, ErrorsAndCleanUp) {
  const std::filesystem::path tmp =
      std::filesystem::temp_directory_path() / ("symbreak-gap-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(tmp);
  setenv("TMPDIR", tmp.c_str(), 1);

  Result<ExactGraph> g = buildExactGraph(testing_support::formulaFrom("p cnf 3 1\n1 2 3 0\n"));
  ASSERT_TRUE(g.ok());
  const FailureCase cases[] = {
      {"missing", "/nonexistent/gap", "cannot run GAP"},
      {"exit_status", "false", "exit status 1"},
      {"silent", "true", "no group order"},
      {"gap_error", fixture("failing_gap.sh"), "Error, GRAPE is broken"},
      // GRAPE's own temporary folder goes into symbreak's, not into TMPDIR.
      {"grape_temporary_folder", fixture("tempdir_gap.sh"), "exit status 1"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    DetectOptions options;
    options.gapProgram = c.program;
    Result<Detection> d = detectSymmetries(g.value(), Engine::Gap, options);
    ASSERT_FALSE(d.ok());
    EXPECT_NE(d.error().message.find(c.message), std::string::npos) << d.error().message;
  }

  DetectOptions slow;
  slow.gapProgram = fixture("slow_gap.sh");
  slow.timeLimitSeconds = 0.2;
  Result<Detection> d = detectSymmetries(g.value(), Engine::Gap, slow);
  ASSERT_TRUE(d.ok()) << d.error().text();
  EXPECT_FALSE(d->complete);
  EXPECT_TRUE(d->generators.empty());

  EXPECT_TRUE(std::filesystem::is_empty(tmp)) << "a temporary directory was left in " << tmp;
  std::filesystem::remove_all(tmp);
}

// A run with a time limit puts GAP into a process group of its own, which a
// Ctrl-C at the terminal does not reach: GAP must still end with symbreak.
TEST(EngineGapFailures, GapEndsWithItsParent) {
  const std::filesystem::path tmp = "/tmp/symbreak-gap-parent-" + std::to_string(getpid());
  std::filesystem::create_directories(tmp);
  setenv("TMPDIR", tmp.c_str(), 1);
  const std::filesystem::path pidFile = tmp / "gap.pid";
  setenv("PID_FILE", pidFile.c_str(), 1);
  Result<ExactGraph> g = buildExactGraph(testing_support::formulaFrom("p cnf 3 1\n1 2 3 0\n"));
  ASSERT_TRUE(g.ok());
  const pid_t runner = fork();
  if (runner == 0) {
    DetectOptions options;
    options.gapProgram = fixture("pid_gap.sh");
    options.timeLimitSeconds = 60;
    (void)detectSymmetries(g.value(), Engine::Gap, options);
    _exit(0);
  }
  ASSERT_GT(runner, 0);
  std::string gapPid;
  for (int i = 0; i < 500 && gapPid.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream(pidFile) >> gapPid;
  }
  ASSERT_FALSE(gapPid.empty()) << "the stand-in GAP did not start";
  kill(runner, SIGINT);
  int status = 0;
  waitpid(runner, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
  const pid_t gap = std::stoi(gapPid);
  bool gone = false;
  for (int i = 0; i < 500 && !gone; ++i) {
    // Gone, or a zombie waiting for init to reap it.
    std::ifstream stat("/proc/" + gapPid + "/stat");
    std::string pid, name, state;
    gone = !(stat >> pid >> name >> state) || state == "Z";
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!gone) kill(gap, SIGKILL);
  EXPECT_TRUE(gone) << "GAP (" << gap << ") outlived symbreak";
  unsetenv("PID_FILE");
  std::filesystem::remove_all(tmp);
}

}  // namespace
}  // namespace symbreak
