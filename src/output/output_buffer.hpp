// Buffered output to a file descriptor with hand-written integer printing,
// compressed on the way when asked. The first write failure is kept (as
// errno) and later writes are dropped, so a caller checks once, at flush()
// or finish().
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "output/compressor.hpp"

namespace symbreak {

class OutputBuffer {
 public:
  // The buffer is not zero-filled, so a small output touches only the pages
  // it writes.
  explicit OutputBuffer(int fd, size_t capacity = 1 << 18)
      : fd_(fd), buffer_(std::make_unique_for_overwrite<char[]>(capacity)), capacity_(capacity) {}
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;
  ~OutputBuffer();

  // From now on the bytes go through a compressor of this kind (nothing
  // changes for Compression::None). finish() ends the compressed stream.
  void compressWith(Compression kind);

  void put(char c) {
    if (used_ == capacity_) drain();
    buffer_[used_++] = c;
  }
  void put(std::string_view text);
  void putInt(int64_t value) {
    if (capacity_ - used_ < 24) drain();
    char digits[24];
    int n = 0;
    uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
      digits[n++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) buffer_[used_++] = '-';
    while (n > 0) buffer_[used_++] = digits[--n];
  }

  // Writes out what is buffered; false when any write so far has failed.
  // A compressed stream may still hold some bytes back until finish().
  bool flush();
  // flush(), and the end of a compressed stream; nothing may follow.
  bool finish();
  // Drops what is buffered and not yet written.
  void discard() { used_ = 0; }
  // errno of the first failed write, 0 if none failed.
  int error() const { return error_; }
  uint64_t bytesWritten() const { return written_ + used_; }

 private:
  void drain();

  int fd_;
  std::unique_ptr<Compressor> compressor_;
  std::unique_ptr<char[]> buffer_;
  size_t capacity_;
  size_t used_ = 0;
  uint64_t written_ = 0;
  int error_ = 0;
};

}  // namespace symbreak
