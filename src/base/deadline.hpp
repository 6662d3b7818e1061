// A point in time that long work checks against, or none. The breaking
// steps ask it between units of work (one certification, one stage) and
// stop with what they have once it has passed.
#pragma once

#include <chrono>

namespace symbreak {

class Deadline {
 public:
  using Clock = std::chrono::steady_clock;

  // None: never passes.
  Deadline() = default;
  // `seconds` from now; none when seconds is 0 (what searchLimit() makes of
  // every limit that is none).
  static Deadline after(double seconds) {
    Deadline d;
    if (seconds > 0) {
      d.limited_ = true;
      d.at_ = Clock::now() +
              std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }
    return d;
  }

  // At that instant (passed from then on).
  static Deadline at(Clock::time_point when) {
    Deadline d;
    d.limited_ = true;
    d.at_ = when;
    return d;
  }

  bool passed() const { return limited_ && Clock::now() >= at_; }
  // Seconds until it passes, at least `least` (a limit that must stay one);
  // 0, meaning none, when there is no deadline.
  double secondsLeft(double least) const {
    if (!limited_) return 0;
    const double left = std::chrono::duration<double>(at_ - Clock::now()).count();
    return left > least ? left : least;
  }

 private:
  bool limited_ = false;
  Clock::time_point at_{};
};

}  // namespace symbreak
