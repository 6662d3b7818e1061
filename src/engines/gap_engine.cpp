// GAP with GRAPE on the exact graph. The graph goes into a GAP script in a
// fresh mkdtemp() directory; `gap -q -b -A script` runs as a child process
// (posix_spawnp with an argument vector, no shell, standard input from
// /dev/null so an error cannot leave GAP waiting in a break loop, output into
// a log file); the script prints the generators and the group order into two
// files, which are read back once GAP has ended. The directory is removed
// whatever happens. GAP prints nothing until the search ends, so a time limit
// that passes kills it (its whole process group, GRAPE's helper programs
// included) and leaves no generators.
#include "engines/gap_engine.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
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
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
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

std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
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

Result<ChildOutcome> runGap(const std::string& program, const std::string& script,
                            const std::string& logPath, double timeLimitSeconds) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  const bool limited = timeLimitSeconds > 0;
  if (limited) {
    // Its own process group, so the whole group can be killed at the limit.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
  }

  std::vector<std::string> args = {program, "-q", "-b", "-A", script};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int spawned =
      posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) {
    return Error{program, 0, std::string("cannot run GAP: ") + std::strerror(spawned)};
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

int32_t literalVertex(Literal lit, int32_t varsNum) {
  return lit > 0 ? lit : varsNum - lit;
}

}  // namespace

Result<Detection> detectWithGap(const ExactGraph& graph, const DetectOptions& options) {
  Result<TempDir> dir = TempDir::create();
  if (!dir) return dir.error();
  const std::string script = dir->file("symmetries.g");
  const std::string logPath = dir->file("gap.log");
  if (Status failed = writeScript(script, graph, dir.value())) return *failed;

  Result<ChildOutcome> run = runGap(options.gapProgram, script, logPath, options.timeLimitSeconds);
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
      return literalVertex(a.first, graph.varsNum) < literalVertex(b.first, graph.varsNum);
    });
    detection.generators.push_back(std::move(map));
  }
  GroupSize size = groupSizeFromDecimal(digits);
  detection.groupSize = std::move(size.text);
  detection.log10GroupSize = size.log10;
  return detection;
}

}  // namespace symbreak
