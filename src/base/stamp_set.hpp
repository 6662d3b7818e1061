// A set of small indices that empties in constant time: each index keeps the
// epoch it was last added in, and clearing starts a new epoch. For the
// scratch sets of loops that ask "met already in this round?" over and over
// again; the stamps wrap around by clearing the whole array once.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace symbreak {

class StampSet {
 public:
  StampSet() = default;
  explicit StampSet(size_t size) : stamps_(size, 0) {}

  size_t size() const { return stamps_.size(); }
  // Indices from the old size on are added as not members.
  void resize(size_t size) { stamps_.resize(size, 0); }
  void assign(size_t size) {
    stamps_.assign(size, 0);
    epoch_ = 1;
  }

  void clear() {
    if (++epoch_ == 0) {
      std::fill(stamps_.begin(), stamps_.end(), 0);
      epoch_ = 1;
    }
  }
  bool contains(size_t i) const { return stamps_[i] == epoch_; }
  // True when i was not a member yet.
  bool insert(size_t i) {
    if (stamps_[i] == epoch_) return false;
    stamps_[i] = epoch_;
    return true;
  }

 private:
  std::vector<uint32_t> stamps_;
  uint32_t epoch_ = 1;  // stamps_ holds 0 for indices never added
};

}  // namespace symbreak
