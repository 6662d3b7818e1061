// The child process behind runSearch() and the messages it sends. Each
// message is a header (kind, payload bytes) and its payload: a generator as
// its (from, to) literal pairs, a group order as its logarithm and text, a
// piece of the literal order as its literals, an error's text, or the end
// with the completeness flag. The child writes them in batches at least
// every 10 ms, so a kill or a crash loses at most the last few; the parent
// takes only whole messages, so a child killed in the middle of a write
// leaves no half generator behind.
#include "engines/search_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace symbreak {
namespace {

enum class Kind : uint32_t { Generator = 1, Size = 2, Failure = 3, End = 4, Order = 5 };

struct Header {
  Kind kind;
  uint32_t bytes;
};

using Clock = std::chrono::steady_clock;

// Collects in this process.
class CollectingSink : public SearchSink {
 public:
  explicit CollectingSink(SearchOutcome& outcome) : outcome_(outcome) {}
  void generator(const LiteralMap& map) override { outcome_.generators.push_back(map); }
  void groupSize(const GroupSize& size) override { outcome_.size = size; }
  void literalOrder(std::span<const Literal> literals) override {
    outcome_.literalOrder.insert(outcome_.literalOrder.end(), literals.begin(), literals.end());
  }
  bool inChild() const override { return false; }

 private:
  SearchOutcome& outcome_;
};

// The child's end of the pipe. Messages are batched; a thread of the child
// writes the batch out every 10 ms, so a generator found just before a long
// stretch of search without any still reaches the parent before a kill. A
// failed write means the parent is gone: the child then ends at once.
class PipeSink : public SearchSink {
 public:
  explicit PipeSink(int fd) : fd_(fd) {
    try {
      flusher_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stop_; })) {
          flush();
        }
      });
    } catch (const std::system_error&) {
      // No thread to be had: every message is then written at once.
      direct_ = true;
    }
  }
  PipeSink(const PipeSink&) = delete;
  PipeSink& operator=(const PipeSink&) = delete;
  ~PipeSink() override { stopFlusher(); }

  bool inChild() const override { return true; }
  void generator(const LiteralMap& map) override {
    std::lock_guard lock(mutex_);
    literals_.clear();
    for (auto [from, to] : map.pairs) {
      literals_.push_back(from);
      literals_.push_back(to);
    }
    put(Kind::Generator, literals_.data(), literals_.size() * sizeof(Literal));
  }
  void groupSize(const GroupSize& size) override {
    std::string payload(sizeof size.log10, '\0');
    std::memcpy(payload.data(), &size.log10, sizeof size.log10);
    payload += size.text;
    std::lock_guard lock(mutex_);
    put(Kind::Size, payload.data(), payload.size());
  }
  void literalOrder(std::span<const Literal> literals) override {
    std::lock_guard lock(mutex_);
    put(Kind::Order, literals.data(), literals.size() * sizeof(Literal));
  }
  void failure(const std::string& message) {
    std::lock_guard lock(mutex_);
    put(Kind::Failure, message.data(), message.size());
  }
  // The last message: everything is written when it returns.
  void end(bool complete) {
    stopFlusher();
    const char flag = complete ? 1 : 0;
    std::lock_guard lock(mutex_);
    put(Kind::End, &flag, 1);
    flush();
  }

 private:
  // With the mutex held.
  void put(Kind kind, const void* payload, size_t bytes) {
    const Header header{kind, static_cast<uint32_t>(bytes)};
    const char* h = reinterpret_cast<const char*>(&header);
    buffer_.insert(buffer_.end(), h, h + sizeof header);
    const char* p = static_cast<const char*>(payload);
    buffer_.insert(buffer_.end(), p, p + bytes);
    if (direct_ || buffer_.size() >= (size_t{1} << 16)) flush();
  }

  // With the mutex held.
  void flush() {
    size_t done = 0;
    while (done < buffer_.size()) {
      const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ::_exit(1);
      done += static_cast<size_t>(n);
    }
    buffer_.clear();
  }

  void stopFlusher() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (flusher_.joinable()) flusher_.join();
  }

  int fd_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool direct_ = false;
  std::vector<Literal> literals_;
  std::vector<char> buffer_;
  std::thread flusher_;
};

[[noreturn]] void runChild(const SearchBody& body, int fd, pid_t parent) {
  // Killed with the parent, whatever ends it; it may have gone already.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(1);
  PipeSink sink(fd);
  bool complete = true;
  Status failed;
  // Nothing may leave this function: the child must never return into the
  // parent's code.
  try {
    failed = body(sink, complete);
  } catch (const std::bad_alloc&) {
    failed = Error{"", 0, "out of memory in the search"};
  } catch (const std::exception& e) {
    failed = Error{"", 0, std::string("the search failed: ") + e.what()};
  } catch (...) {
    failed = Error{"", 0, "the search failed"};
  }
  try {
    if (failed) sink.failure(failed->message);
    sink.end(complete);
  } catch (...) {
    ::_exit(1);
  }
  ::_exit(0);
}

// What the parent has read so far, taken apart message by message.
class MessageReader {
 public:
  explicit MessageReader(SearchOutcome& outcome) : outcome_(outcome) {}

  void add(const char* data, size_t bytes) {
    pending_.insert(pending_.end(), data, data + bytes);
    size_t at = 0;
    while (pending_.size() - at >= sizeof(Header)) {
      Header header;
      std::memcpy(&header, pending_.data() + at, sizeof header);
      if (pending_.size() - at - sizeof header < header.bytes) break;
      take(header, pending_.data() + at + sizeof header);
      at += sizeof header + header.bytes;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(at));
  }

  bool ended() const { return ended_; }
  const std::string& failure() const { return failure_; }

 private:
  void take(const Header& header, const char* payload) {
    switch (header.kind) {
      case Kind::Generator: {
        LiteralMap& map = outcome_.generators.emplace_back();
        map.pairs.resize(header.bytes / (2 * sizeof(Literal)));
        for (size_t i = 0; i < map.pairs.size(); ++i) {
          std::memcpy(&map.pairs[i].first, payload + 2 * i * sizeof(Literal), sizeof(Literal));
          std::memcpy(&map.pairs[i].second, payload + (2 * i + 1) * sizeof(Literal),
                      sizeof(Literal));
        }
        break;
      }
      case Kind::Size:
        if (header.bytes >= sizeof(double)) {
          std::memcpy(&outcome_.size.log10, payload, sizeof(double));
          outcome_.size.text.assign(payload + sizeof(double), header.bytes - sizeof(double));
        }
        break;
      case Kind::Order: {
        std::vector<Literal>& order = outcome_.literalOrder;
        const size_t before = order.size();
        order.resize(before + header.bytes / sizeof(Literal));
        if (order.size() > before) {
          std::memcpy(order.data() + before, payload, (order.size() - before) * sizeof(Literal));
        }
        break;
      }
      case Kind::Failure:
        failure_.assign(payload, header.bytes);
        break;
      case Kind::End:
        ended_ = true;
        outcome_.complete = header.bytes == 1 && payload[0] == 1;
        break;
    }
  }

  SearchOutcome& outcome_;
  std::vector<char> pending_;
  bool ended_ = false;
  std::string failure_;
};

std::string deathOf(int status) {
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    const char* name = ::strsignal(signal);
    return "killed by signal " + std::to_string(signal) +
           (name != nullptr ? std::string(" (") + name + ")" : std::string());
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    return "ended with exit status " + std::to_string(WEXITSTATUS(status));
  }
  return "ended without reporting its end";
}

Result<SearchOutcome> runInProcess(const SearchBody& body) {
  SearchOutcome outcome;
  CollectingSink sink(outcome);
  bool complete = true;
  if (Status failed = body(sink, complete)) return *failed;
  outcome.complete = complete;
  return outcome;
}

// Takes in what is left in the pipe once the child is gone: nothing more can
// come, but a process forked elsewhere in this program while the pipe was
// being set up may hold a copy of its write end, so its end is not waited
// for.
void drain(int fd, std::vector<char>& chunk, MessageReader& reader) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return;
  for (;;) {
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    reader.add(chunk.data(), static_cast<size_t>(n));
  }
}

// The child's exit status once it has been reaped; none when it has not
// been yet.
struct ChildEnd {
  bool reaped = false;
  int status = 0;
};

// Whether the child has ended, reaping it if so. Reaped by someone else (a
// program that ignores SIGCHLD, say), it has ended with no status known.
bool reapIfEnded(pid_t child, ChildEnd& end) {
  for (;;) {
    const pid_t got = ::waitpid(child, &end.status, WNOHANG);
    if (got < 0 && errno == EINTR) continue;
    if (got == 0) return false;
    if (got < 0) end.status = 0;
    end.reaped = true;
    return true;
  }
}

// Reads the child's messages until its End message, the end of the pipe or
// its end, killing it at the deadline. The end of the pipe alone cannot be
// relied on: any other process that holds a copy of its write end keeps it
// open. So the wait for data is cut every 50 ms to see whether the child
// has gone.
ChildEnd readUntilEnd(int fd, pid_t child, const SearchLimits& limits, MessageReader& reader,
                      SearchOutcome& outcome) {
  const bool limited = limits.killAfterSeconds > 0;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(limited ? limits.killAfterSeconds : 0));
  constexpr int kLookEveryMs = 50;
  std::vector<char> chunk(size_t{1} << 16);
  ChildEnd end;
  while (!reader.ended()) {
    int timeout = kLookEveryMs;
    if (limited && !outcome.killedAtDeadline) {
      const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
      if (left <= 0) {
        // Whatever it is doing, the child stops here; what it had written
        // is still read, up to the end of the pipe or of the child.
        ::kill(child, SIGKILL);
        outcome.killedAtDeadline = true;
      } else {
        timeout = static_cast<int>(std::min<double>(kLookEveryMs, std::ceil(left * 1000)));
      }
    }
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeout);
    if (ready < 0 && errno != EINTR) ::usleep(kLookEveryMs * 1000);
    if (ready <= 0) {
      if (reapIfEnded(child, end)) {
        drain(fd, chunk, reader);
        break;
      }
      continue;
    }
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    reader.add(chunk.data(), static_cast<size_t>(n));
  }
  return end;
}

}  // namespace

Result<SearchOutcome> runSearch(const SearchBody& body, const SearchLimits& limits) {
  if (!limits.inChild) return runInProcess(body);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return runInProcess(body);
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return runInProcess(body);
  }
  if (child == 0) {
    ::close(fds[0]);
    runChild(body, fds[1], parent);
  }
  ::close(fds[1]);
  SearchOutcome outcome;
  MessageReader reader(outcome);
  ChildEnd end = readUntilEnd(fds[0], child, limits, reader, outcome);
  ::close(fds[0]);
  // After its End message or the end of the pipe the child is ending, if
  // it has not already.
  while (!end.reaped) {
    if (::waitpid(child, &end.status, 0) >= 0 || errno != EINTR) end.reaped = true;
  }
  const int status = end.status;
  if (!reader.failure().empty()) return Error{"", 0, reader.failure()};
  if (reader.ended()) {
    // A search that ended just as the deadline passed is kept whole.
    outcome.killedAtDeadline = false;
    return outcome;
  }
  outcome.complete = false;
  if (!outcome.killedAtDeadline) outcome.death = deathOf(status);
  return outcome;
}

double killGrace(double /*seconds*/) {
  return 0.1;
}

Detection detectionOf(SearchOutcome outcome) {
  Detection detection;
  detection.generators = std::move(outcome.generators);
  detection.literalOrder = std::move(outcome.literalOrder);
  detection.groupSize = std::move(outcome.size.text);
  detection.log10GroupSize = outcome.size.log10;
  detection.complete = outcome.complete;
  detection.engineDeath = std::move(outcome.death);
  return detection;
}

}  // namespace symbreak
