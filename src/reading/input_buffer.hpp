// A large read buffer over a ByteSource with one-character lookahead, the
// base of every text reader. Read errors are kept and reported by the reader
// at the next convenient point.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "reading/byte_source.hpp"

namespace symbreak {

class InputBuffer {
 public:
  static constexpr int kEnd = -1;

  explicit InputBuffer(ByteSource& source, size_t capacity = 1 << 20)
      : source_(source),
        buffer_(std::make_unique_for_overwrite<char[]>(capacity)),
        capacity_(capacity) {}

  int peek() {
    if (pos_ == end_ && !refill()) return kEnd;
    return static_cast<unsigned char>(buffer_[pos_]);
  }
  void advance() { ++pos_; }
  int get() {
    int c = peek();
    if (c != kEnd) ++pos_;
    return c;
  }
  // The bytes already buffered from the current position on (empty when a
  // refill is due), for readers that scan many bytes at once; skip(n)
  // consumes n of them.
  std::string_view window() const { return {buffer_.get() + pos_, end_ - pos_}; }
  void skip(size_t n) { pos_ += n; }
  // Bytes consumed so far.
  uint64_t consumed() const { return base_ + pos_; }
  // The failure that ended the input early, if any.
  const Status& failure() const { return failure_; }

 private:
  bool refill() {
    if (failure_) return false;
    Result<size_t> got = source_.read(buffer_.get(), capacity_);
    if (!got) {
      failure_ = got.error();
      return false;
    }
    base_ += end_;
    pos_ = 0;
    end_ = got.value();
    return end_ > 0;
  }

  ByteSource& source_;
  std::unique_ptr<char[]> buffer_;  // not zero-filled: only what read() filled is looked at
  size_t capacity_;
  size_t pos_ = 0;
  size_t end_ = 0;
  uint64_t base_ = 0;  // bytes of the buffers before this one
  Status failure_;
};

}  // namespace symbreak
