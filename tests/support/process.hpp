// Test support: run a program with an argument vector (no shell) and capture
// its standard output, standard error and exit status; temporary folders;
// whole-file reads and writes.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

struct Run {
  bool started = false;
  int status = -1;  // exit status, or 128 + signal
  std::string out, err;
};

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void spit(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline bool exists(const std::string& path) {
  return std::filesystem::exists(path);
}

// A fresh folder under /tmp, removed with the object.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/symbreak-test-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // Names of the files in the folder, sorted.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_))
      names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

// Runs argv[0] (found on PATH when it has no slash) with `stdinText` on its
// standard input, in `cwd` when given, with `extraEnv` ("NAME=value") added
// to the environment.
inline Run run(const std::vector<std::string>& argv, const std::string& stdinText = "",
               const std::string& cwd = "", const std::vector<std::string>& extraEnv = {}) {
  TempDir io;
  spit(io / "in", stdinText);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, (io / "in").c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, (io / "out").c_str(), O_WRONLY | O_CREAT, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (io / "err").c_str(), O_WRONLY | O_CREAT, 0644);
  std::string oldCwd;
  if (!cwd.empty()) {
    oldCwd = std::filesystem::current_path();
    std::filesystem::current_path(cwd);
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> envStrings = extraEnv;
  std::vector<char*> env;
  for (std::string& e : envStrings) env.push_back(e.data());
  for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
  env.push_back(nullptr);
  pid_t pid;
  Run result;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data()) == 0) {
    result.started = true;
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  if (!oldCwd.empty()) std::filesystem::current_path(oldCwd);
  posix_spawn_file_actions_destroy(&actions);
  result.out = slurp(io / "out");
  result.err = slurp(io / "err");
  return result;
}

// Paths the test environment names.
inline std::string buildDir() {
  return std::getenv("BUILD_DIR") ? std::getenv("BUILD_DIR") : SYMBREAK_BUILD_DIR;
}
inline std::string fixtures() {
  return std::getenv("FIXTURES") ? std::getenv("FIXTURES") : SYMBREAK_FIXTURES;
}
inline std::string program(const std::string& name) {
  return buildDir() + "/" + name;
}

// 10 for satisfiable, 20 for unsatisfiable, as the solvers exit.
inline int solve(const std::string& solver, const std::string& cnf) {
  if (solver == "minisat") return run({"minisat", "-verb=0", cnf, "/dev/null"}).status;
  return run({solver, cnf}).status;
}

}  // namespace testsupport
