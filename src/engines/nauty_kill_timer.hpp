// The time limit of the nauty and Traces searches. Both poll nauty's
// process-wide `nauty_kill_request` at key points of the search and return
// early, with the generators found so far, once it is nonzero; this timer
// sets it from a watcher thread when the limit has passed.
//
// The request is one variable for the whole process: setting it stops every
// nauty and Traces search running, not just the one whose limit passed. So
// every search holds a lock on it while it runs -- a shared one without a
// limit (it never sets the request, and finds it clear), the exclusive one
// with a limit or when the searches stop themselves through it (only they
// may set and clear it then). Searches without a limit run side by side;
// the others wait until they run alone. bliss searches take no lock.
#pragma once

#include <condition_variable>
#include <mutex>
#include <shared_mutex>
#include <thread>

namespace symbreak {

class NautyKillTimer {
 public:
  // For a nauty or Traces search when `nautySearch`, else a timer that
  // does nothing; `seconds` <= 0 never fires. `sharedProcess` false: the
  // search runs in a child process of its own, where no other search can
  // be, so no lock is taken (one held by another thread when the child was
  // forked would never be released there). `stopsItself`: the searches set
  // the request themselves (nautyFirstLeaf) and withdraw() it after.
  NautyKillTimer(bool nautySearch, double seconds, bool sharedProcess = true,
                 bool stopsItself = false);
  NautyKillTimer(const NautyKillTimer&) = delete;
  NautyKillTimer& operator=(const NautyKillTimer&) = delete;
  ~NautyKillTimer() { stop(); }

  // Ends the watch, clears the request and gives up the lock; true when the
  // limit had passed.
  bool stop();
  // Whether the limit has passed (and the request is set), watch still on.
  bool fired();
  // Clears a request a search set itself, unless the limit has passed.
  void withdraw();
  // Sets the request: the searches running now stop (a timer whose
  // searches stop themselves; withdraw() clears it).
  void request();

 private:
  std::shared_lock<std::shared_mutex> shared_;
  std::unique_lock<std::shared_mutex> exclusive_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopped_ = false;
  bool fired_ = false;
  std::thread watcher_;
};

}  // namespace symbreak
