// A run killed with SIGKILL, SIGTERM or SIGINT while it writes a large Sym
// file leaves the earlier results of the same names exactly as they were,
// and nothing beside them: the file being written has no name until it is
// complete.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/process.hpp"

namespace {

using testsupport::TempDir;

// A path of binary clauses 1-2, 2-3, ... (symmetric under reversal): at a
// million variables and more, writing the results takes a while.
std::string largeFormula(int n) {
  std::string text = "p cnf " + std::to_string(n) + " " + std::to_string(n - 1) + "\n";
  text.reserve(size_t{64} << 20);
  for (int v = 1; v < n; ++v) {
    text.append(std::to_string(v)).push_back(' ');
    text.append(std::to_string(v + 1)).append(" 0\n");
  }
  return text;
}

// Whether process `pid` holds an unnamed file of `dir` that already holds
// data (the temporary file of a result; it shows as "DIR/#INODE (deleted)").
bool writing(pid_t pid, const TempDir& dir) {
  std::error_code ec;
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& e : std::filesystem::directory_iterator(fds, ec)) {
    std::error_code linkError;
    const std::string target = std::filesystem::read_symlink(e.path(), linkError).string();
    if (linkError || target.rfind(dir.path() + "/", 0) != 0) continue;
    if (target.find("(deleted)") == std::string::npos &&
        target.find("/.symbreak-") == std::string::npos) {
      continue;
    }
    struct stat st;
    if (::stat(e.path().c_str(), &st) == 0 && st.st_size > 0) return true;
  }
  return false;
}

struct KillCase {
  const char* name;
  int variables;
  int signal;
  std::vector<std::string> argv;  // program name first, relative paths
};
void PrintTo(const KillCase& c, std::ostream* os) {
  *os << c.name;
}

class KilledWhileWriting : public testing::TestWithParam<KillCase> {};

TEST_P(KilledWhileWriting, EarlierResultsStayIntact) {
  TempDir dir;
  testsupport::spit(dir / "f.cnf", largeFormula(GetParam().variables));
  testsupport::spit(dir / "f.txt", "[ (1,2) ]\n");
  const std::vector<std::string> results = {"f.cnf.Sym.cnf", "f.cnf.SymOnly.cnf", "f.cnf.txt"};
  for (const std::string& r : results) testsupport::spit(dir / r, "earlier " + r + "\n");

  std::vector<std::string> argv = GetParam().argv;
  argv[0] = testsupport::program(argv[0]);
  for (size_t i = 1; i < argv.size(); ++i) {
    if (argv[i].rfind("f.", 0) == 0) argv[i] = dir / argv[i];
  }
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);

  bool caught = false;
  // A bound on the wait, not on the run: sanitizer builds on a busy machine are slow.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (writing(pid, dir)) {
      caught = kill(pid, GetParam().signal) == 0;
      break;
    }
    if (waitpid(pid, &status, WNOHANG) == pid) break;  // ended before it was caught
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  if (!caught) kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  ASSERT_TRUE(caught) << "the run ended before its Sym file was being written";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam().signal);

  for (const std::string& r : results) {
    EXPECT_EQ(testsupport::slurp(dir / r), "earlier " + r + "\n") << r;
  }
  std::vector<std::string> expected = {"f.cnf", "f.cnf.Sym.cnf", "f.cnf.SymOnly.cnf", "f.cnf.txt",
                                       "f.txt"};
  EXPECT_EQ(dir.files(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KilledWhileWriting,
    testing::Values(
        KillCase{"lexiguard", 4'000'000, SIGKILL, {"lexiguard", "-f", "f.cnf", "-t", "f.txt"}},
        KillCase{"lexiguard_terminated",
                 4'000'000,
                 SIGTERM,
                 {"lexiguard", "-f", "f.cnf", "-t", "f.txt"}},
        // Traces finds the reversal of a long path fast (bliss takes minutes).
        KillCase{"symbreak", 1'000'000, SIGKILL, {"symbreak", "-q", "--engine", "traces", "f.cnf"}},
        KillCase{"symbreak_interrupted",
                 1'000'000,
                 SIGINT,
                 {"symbreak", "-q", "--engine", "traces", "f.cnf"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
