// The time limit of the nauty and Traces searches. Both poll nauty's
// process-wide `nauty_kill_request` at key points of the search and return
// early, with the generators found so far, once it is nonzero; this timer
// sets it from a watcher thread when the limit has passed.
//
// The request is one variable for the whole process: setting it stops every
// nauty and Traces search running, not just the one whose limit passed. So
// every search holds a lock on it while it runs -- a shared one without a
// limit (it never sets the request, and finds it clear), the exclusive one
// with a limit (it alone may set and clear it). Searches without a limit run
// side by side; one with a limit waits until it runs alone. bliss searches
// take no lock.
#pragma once

#include <condition_variable>
#include <mutex>
#include <shared_mutex>
#include <thread>

namespace symbreak {

class NautyKillTimer {
 public:
  // For a nauty or Traces search when `nautySearch`, else a timer that
  // does nothing; `seconds` <= 0 never fires.
  NautyKillTimer(bool nautySearch, double seconds);
  NautyKillTimer(const NautyKillTimer&) = delete;
  NautyKillTimer& operator=(const NautyKillTimer&) = delete;
  ~NautyKillTimer() { stop(); }

  // Ends the watch, clears the request and gives up the lock; true when the
  // limit had passed.
  bool stop();
  // Whether the limit has passed (and the request is set), watch still on.
  bool fired();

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
