// GAP with GRAPE on the exact graph. The graph goes into a GAP script in a
// fresh mkdtemp() directory; `gap -q -b -A script` runs as a child process
// (fork and execve with an argument vector, no shell, standard input from
// /dev/null so an error cannot leave GAP waiting in a break loop, output into
// a log file, that directory as its TMPDIR, killed if symbreak dies); the
// script prints the generators and the group order into two files, which
// are read back once GAP has ended. The directory is removed whatever
// happens. GAP prints nothing until the search ends, so a time limit
// that passes kills it (its whole process group, GRAPE's helper programs
// included) and leaves no generators.
#include "engines/gap_engine.hpp"

#include <fcntl.h>
#include <ftw.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engines/group_size.hpp"
#include "generators/generator_list.hpp"
#include "output/output_buffer.hpp"
#include "reading/byte_source.hpp"

extern char** environ;

namespace symbreak {
namespace {

// A private directory that is removed with everything in it.
class TempDir {
 public:
  static Result<TempDir> create() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/symbreak-gap-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
      return Error{pattern, 0,
                   std::string("cannot create a directory for GAP: ") + std::strerror(errno)};
    }
    return TempDir(buffer.data());
  }
  TempDir(TempDir&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  TempDir& operator=(TempDir&&) = delete;
  ~TempDir() {
    if (path_.empty()) return;
    // Everything in it, GAP's own temporary folders too, the deepest first;
    // links are removed, not followed.
    ::nftw(
        path_.c_str(),
        [](const char* file, const struct stat*, int, struct FTW*) {
          ::remove(file);
          return 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
  }
  const std::string& path() const { return path_; }
  std::string file(const char* name) const { return path_ + "/" + name; }

 private:
  explicit TempDir(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

// A GAP string literal.
std::string gapString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

// Vertices grouped by colour, as GRAPE's colour classes (1-based), leaving
// out colours without a vertex.
void putColourClasses(OutputBuffer& out, const ExactGraph& graph) {
  const int32_t n = graph.vertexNum();
  std::vector<int32_t> start(static_cast<size_t>(graph.colourNum) + 1, 0);
  for (int32_t u = 0; u < n; ++u) ++start[graph.colours[u] + 1];
  for (int32_t c = 0; c < graph.colourNum; ++c) start[c + 1] += start[c];
  std::vector<int32_t> order(n);
  std::vector<int32_t> next(start.begin(), start.end() - 1);
  for (int32_t u = 0; u < n; ++u) order[next[graph.colours[u]]++] = u;
  out.put('[');
  bool firstClass = true;
  for (int32_t c = 0; c < graph.colourNum; ++c) {
    if (start[c] == start[c + 1]) continue;
    out.put(firstClass ? "[" : ",\n[");
    firstClass = false;
    for (int32_t k = start[c]; k < start[c + 1]; ++k) {
      if (k > start[c]) out.put(k % 16 == 0 ? ",\n" : ",");
      out.putInt(order[k] + 1);
    }
    out.put(']');
  }
  out.put(']');
}

Status writeScript(const std::string& path, const ExactGraph& graph, const TempDir& dir) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0)
    return Error{path, 0, std::string("cannot write the GAP script: ") + std::strerror(errno)};
  {
    OutputBuffer out(fd);
    out.put("if LoadPackage(\"grape\") <> true then\n  Print(\"GAP could not load GRAPE\\n\");\n");
    out.put("  QUIT_GAP(3);\nfi;\n");
    out.put("G := AutGroupGraph(UnderlyingGraph(EdgeOrbitsGraph(Group(()), [");
    uint64_t written = 0;
    for (int32_t u = 0; u < graph.vertexNum(); ++u) {
      for (int32_t w : graph.neighboursOf(u)) {
        if (u >= w) continue;
        if (written > 0) out.put(written % 8 == 0 ? ",\n" : ",");
        out.put('[');
        out.putInt(u + 1);
        out.put(',');
        out.putInt(w + 1);
        out.put(']');
        ++written;
      }
    }
    out.put("], ");
    out.putInt(graph.vertexNum());
    out.put(")),\n");
    putColourClasses(out, graph);
    out.put(");;\n");
    // Unformatted streams: GAP would otherwise break long lines with "\".
    for (const auto& [name, value] :
         {std::pair{"gens.txt", "GeneratorsOfGroup(G)"}, std::pair{"size.txt", "Size(G)"}}) {
      out.put("out := OutputTextFile(");
      out.put(gapString(dir.file(name)));
      out.put(", false);;\nSetPrintFormattingStatus(out, false);;\nPrintTo(out, ");
      out.put(value);
      out.put(", \"\\n\");;\nCloseStream(out);;\n");
    }
    out.put("QUIT_GAP(0);\n");
    if (!out.flush()) {
      const int error = out.error();
      ::close(fd);
      return Error{path, 0, std::string("cannot write the GAP script: ") + std::strerror(error)};
    }
  }
  if (::close(fd) != 0) {
    return Error{path, 0, std::string("cannot write the GAP script: ") + std::strerror(errno)};
  }
  return std::nullopt;
}

// The file's bytes; empty when it cannot be read.
std::string readWholeFile(const std::string& path) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

// The first lines of GAP's output, for an error message.
std::string logExcerpt(const std::string& path) {
  std::string text = readWholeFile(path);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  if (text.size() > 400) text = text.substr(0, 400) + " ...";
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text.empty() ? std::string() : ": " + text;
}

struct ChildOutcome {
  int status = 0;
  bool killed = false;  // the time limit passed
};

// `program` as execvp would find it: a name with a slash as it is, else
// the first executable of that name on PATH.
std::string findProgram(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  for (size_t from = 0; from <= dirs.size();) {
    size_t colon = dirs.find(':', from);
    if (colon == std::string::npos) colon = dirs.size();
    std::string dir = dirs.substr(from, colon - from);
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    from = colon + 1;
  }
  return program;
}

// GAP runs with `tmpDir` as its TMPDIR (GRAPE's gaptempdir folders go there
// and are removed with it) and dies with symbreak (PR_SET_PDEATHSIG), also
// when it runs in a process group of its own, which a Ctrl-C does not reach.
Result<ChildOutcome> runGap(const std::string& program, const std::string& script,
                            const std::string& logPath, const std::string& tmpDir,
                            double timeLimitSeconds) {
  const bool limited = timeLimitSeconds > 0;
  const std::string path = findProgram(program);
  std::vector<std::string> args = {program, "-q", "-b", "-A", script};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "TMPDIR=", 7) != 0) env.emplace_back(*e);
  }
  env.push_back("TMPDIR=" + tmpDir);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  // The child reports a failed exec through a pipe that the exec closes.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    return Error{program, 0, std::string("cannot run GAP: ") + std::strerror(errno)};
  }
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {  // only async-signal-safe calls until the exec
    ::close(report[0]);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);  // symbreak is gone already
    if (limited) ::setpgid(0, 0);             // its own group, killed whole at the limit
    const int in = ::open("/dev/null", O_RDONLY);
    const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in >= 0 && log >= 0 && ::dup2(in, 0) == 0 && ::dup2(log, 1) == 1 && ::dup2(log, 2) == 2) {
      ::execve(path.c_str(), argv.data(), envp.data());
    }
    const int err = errno;
    (void)!::write(report[1], &err, sizeof err);
    ::_exit(127);
  }
  ::close(report[1]);
  if (pid < 0) {
    ::close(report[0]);
    return Error{program, 0, std::string("cannot run GAP: ") + std::strerror(errno)};
  }
  int execError = 0;
  ssize_t got;
  while ((got = ::read(report[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (got == static_cast<ssize_t>(sizeof execError)) {
    int ignored;
    while (waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
    }
    return Error{program, 0, std::string("cannot run GAP: ") + std::strerror(execError)};
  }
  ChildOutcome outcome;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration<double>(limited ? timeLimitSeconds : 0);
  while (true) {
    const pid_t done = waitpid(pid, &outcome.status, limited ? WNOHANG : 0);
    if (done == pid) return outcome;
    if (done < 0 && errno != EINTR) {
      return Error{program, 0, std::string("cannot wait for GAP: ") + std::strerror(errno)};
    }
    if (limited && done == 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        kill(-pid, SIGKILL);
        outcome.killed = true;
        while (waitpid(pid, &outcome.status, 0) < 0 && errno == EINTR) {
        }
        return outcome;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
}

}  // namespace

Result<Detection> detectWithGap(const ExactGraph& graph, const DetectOptions& options) {
  Result<TempDir> dir = TempDir::create();
  if (!dir) return dir.error();
  const std::string script = dir->file("symmetries.g");
  const std::string logPath = dir->file("gap.log");
  if (Status failed = writeScript(script, graph, dir.value())) return *failed;

  Result<ChildOutcome> run =
      runGap(options.gapProgram, script, logPath, dir->path(), options.timeLimitSeconds);
  if (!run) return run.error();
  Detection detection;
  if (run->killed) {
    detection.complete = false;
    return detection;
  }
  const int status = run->status;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    const std::string how = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                              : "signal " + std::to_string(WTERMSIG(status));
    return Error{options.gapProgram, 0, "GAP ended with " + how + logExcerpt(logPath)};
  }

  const std::string sizeText = readWholeFile(dir->file("size.txt"));
  const std::string digits = sizeText.substr(0, sizeText.find_first_not_of("0123456789"));
  if (digits.empty()) {
    return Error{options.gapProgram, 0, "GAP printed no group order" + logExcerpt(logPath)};
  }
  const std::string gensPath = dir->file("gens.txt");
  Result<std::unique_ptr<ByteSource>> source = openByteSource(gensPath);
  if (!source) return Error{gensPath, 0, "GAP printed no generators" + logExcerpt(logPath)};
  Result<GeneratorList> list =
      readGeneratorList(*source.value(), gensPath, graph.varsNum, [](std::string_view) {});
  if (!list) return list.error();

  for (size_t i = 0; i < list->generators.size(); ++i) {
    LiteralMap& map = list->generators[i];
    if (map.pairs.empty() || !list->malformed[i].empty()) continue;
    std::sort(map.pairs.begin(), map.pairs.end(), [&](const auto& a, const auto& b) {
      return gapPointOf(a.first, graph.varsNum) < gapPointOf(b.first, graph.varsNum);
    });
    detection.generators.push_back(std::move(map));
  }
  GroupSize size = groupSizeFromDecimal(digits);
  detection.groupSize = std::move(size.text);
  detection.log10GroupSize = size.log10;
  return detection;
}

}  // namespace symbreak
