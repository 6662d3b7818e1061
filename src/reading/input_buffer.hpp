// A large read buffer over a ByteSource with one-character lookahead, the
// base of every text reader. Read errors are kept and reported by the reader
// at the next convenient point.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "reading/byte_source.hpp"

namespace symbreak {

class InputBuffer {
 public:
  static constexpr int kEnd = -1;

  // A refill reads until `fill` bytes are buffered (at most the capacity)
  // or the input ends: a pipe hands out a few kilobytes a read, and readers
  // that cut the window into pieces for several threads want it large.
  explicit InputBuffer(ByteSource& source, size_t capacity = 1 << 20, size_t fill = 1)
      : source_(source),
        buffer_(std::make_unique_for_overwrite<char[]>(capacity)),
        capacity_(capacity),
        fill_(std::clamp<size_t>(fill, 1, capacity)) {}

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
  // A read error after some bytes keeps them; the error ends the input at
  // the next refill.
  bool refill() {
    if (failure_) return false;
    base_ += end_;
    pos_ = 0;
    end_ = 0;
    while (end_ < fill_) {
      Result<size_t> got = source_.read(buffer_.get() + end_, capacity_ - end_);
      if (!got) {
        failure_ = got.error();
        break;
      }
      if (got.value() == 0) break;
      end_ += got.value();
    }
    return end_ > 0;
  }

  ByteSource& source_;
  std::unique_ptr<char[]> buffer_;  // not zero-filled: only what read() filled is looked at
  size_t capacity_;
  size_t fill_;
  size_t pos_ = 0;
  size_t end_ = 0;
  uint64_t base_ = 0;  // bytes of the buffers before this one
  Status failure_;
};

}  // namespace symbreak
