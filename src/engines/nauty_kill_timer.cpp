// The watcher thread behind NautyKillTimer, and the lock on nauty's kill
// request. nauty declares the request `volatile int` and reads it without
// synchronisation; the watcher stores it with an atomic builtin so the
// write itself is not torn.
#include "engines/nauty_kill_timer.hpp"

#include <chrono>
#include <system_error>

#include "nauty.h"

namespace symbreak {
namespace {

void setKillRequest(int value) {
  __atomic_store_n(&nauty_kill_request, value, __ATOMIC_SEQ_CST);
}

// The lock on nauty_kill_request, as process-wide as the request itself.
std::shared_mutex& killRequestLock() {
  static std::shared_mutex lock;
  return lock;
}

}  // namespace

NautyKillTimer::NautyKillTimer(bool nautySearch, double seconds, bool sharedProcess,
                               bool stopsItself) {
  if (!nautySearch) return;
  if (seconds <= 0 && !stopsItself) {
    if (sharedProcess) shared_ = std::shared_lock(killRequestLock());
    return;
  }
  if (sharedProcess) exclusive_ = std::unique_lock(killRequestLock());
  setKillRequest(0);
  if (seconds <= 0) return;
  const auto limit = std::chrono::duration<double>(seconds);
  try {
    watcher_ = std::thread([this, limit] {
      std::unique_lock lock(mutex_);
      if (wake_.wait_for(lock, limit, [this] { return stopped_; })) return;
      fired_ = true;
      setKillRequest(1);
    });
  } catch (const std::system_error&) {
    // No thread to be had: the search runs unwatched, and the limit is
    // checked only between the searches of the components.
  }
}

bool NautyKillTimer::fired() {
  std::lock_guard lock(mutex_);
  return fired_;
}

void NautyKillTimer::withdraw() {
  std::lock_guard lock(mutex_);
  setKillRequest(fired_ ? 1 : 0);
}

void NautyKillTimer::request() {
  std::lock_guard lock(mutex_);
  setKillRequest(1);
}

bool NautyKillTimer::stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  wake_.notify_all();
  if (watcher_.joinable()) watcher_.join();
  if (exclusive_.owns_lock()) {
    setKillRequest(0);
    exclusive_.unlock();
  }
  if (shared_.owns_lock()) shared_.unlock();
  return fired_;
}

}  // namespace symbreak
