// Running a program under a memory limit: the child gets RLIMIT_AS (left
// out in sanitizer builds, whose shadow memory needs terabytes of address
// space) and its peak resident memory comes back from wait4.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/process.hpp"

namespace robustness {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

struct LimitedRun {
  testsupport::Run run;
  long peakKb = 0;  // the child's peak resident set
};

// Runs argv in `cwd` with standard input empty, capturing its output;
// `addressLimit` bytes of address space (0: no limit). With `earlier`, the
// output files start with that text and are opened for appending, as a
// shell's ">>" opens them.
inline LimitedRun runLimited(const std::vector<std::string>& argv, const std::string& cwd,
                             rlim_t addressLimit, const std::string& earlier = "") {
  testsupport::TempDir io;
  LimitedRun result;
  const int mode = earlier.empty() ? O_TRUNC : O_APPEND;
  if (!earlier.empty()) {
    testsupport::spit(io / "out", earlier);
    testsupport::spit(io / "err", earlier);
  }
  pid_t pid = fork();
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open((io / "out").c_str(), O_WRONLY | O_CREAT | mode, 0644);
    int err = open((io / "err").c_str(), O_WRONLY | O_CREAT | mode, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(cwd.c_str()) != 0) {
      _exit(126);
    }
    if (addressLimit > 0 && !kSanitized) {
      rlimit limit{addressLimit, addressLimit};
      setrlimit(RLIMIT_AS, &limit);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  result.run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.run.out = testsupport::slurp(io / "out");
  result.run.err = testsupport::slurp(io / "err");
  result.peakKb = usage.ru_maxrss;
  return result;
}

}  // namespace robustness
