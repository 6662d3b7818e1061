// A run killed with SIGKILL while it writes a large Sym file leaves the
// earlier results of the same names exactly as they were. The temporary
// file it was writing (NAME.tmp.PID.N beside the target) stays behind: a
// killed process cannot clean up, and that name never clashes with a result.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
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

// The temporary file of `target` once it holds data.
bool writing(const TempDir& dir, const std::string& target) {
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = e.path().filename();
    if (name.rfind(target + ".tmp.", 0) == 0 && e.file_size() > 0) return true;
  }
  return false;
}

struct KillCase {
  const char* name;
  int variables;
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
  // Generous: a sanitizer build on a busy machine takes most of a minute.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (writing(dir, "f.cnf.Sym.cnf")) {
      caught = kill(pid, SIGKILL) == 0;
      break;
    }
    if (waitpid(pid, &status, WNOHANG) == pid) break;  // ended before it was caught
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  if (!caught) kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  ASSERT_TRUE(caught) << "the run ended before its Sym file was being written";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  for (const std::string& r : results) {
    EXPECT_EQ(testsupport::slurp(dir / r), "earlier " + r + "\n") << r;
  }
  // Beside the inputs and the earlier results only temporary files remain.
  for (const std::string& name : dir.files()) {
    bool known = name == "f.cnf" || name == "f.txt";
    for (const std::string& r : results)
      known = known || name == r || name.rfind(r + ".tmp.", 0) == 0;
    EXPECT_TRUE(known) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, KilledWhileWriting,
    testing::Values(KillCase{"lexiguard", 4'000'000, {"lexiguard", "-f", "f.cnf", "-t", "f.txt"}},
                    // Traces finds the reversal of a long path fast (bliss takes minutes).
                    KillCase{
                        "symbreak", 1'000'000, {"symbreak", "-q", "--engine", "traces", "f.cnf"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
