// Draining the output buffer with write(2), retrying short writes, or
// through its compressor.
#include "output/output_buffer.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace symbreak {

void OutputBuffer::put(std::string_view text) {
  while (!text.empty()) {
    if (used_ == capacity_) drain();
    size_t n = std::min(text.size(), capacity_ - used_);
    std::memcpy(buffer_.get() + used_, text.data(), n);
    used_ += n;
    text.remove_prefix(n);
  }
}

OutputBuffer::~OutputBuffer() {
  flush();
}

void OutputBuffer::compressWith(Compression kind) {
  flush();
  compressor_ = makeCompressor(kind);
}

void OutputBuffer::drain() {
  if (compressor_) {
    if (error_ == 0) error_ = compressor_->put(fd_, buffer_.get(), used_);
    written_ += used_;
    used_ = 0;
    return;
  }
  size_t done = 0;
  while (done < used_ && error_ == 0) {
    ssize_t n = ::write(fd_, buffer_.get() + done, used_ - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
    } else {
      done += static_cast<size_t>(n);
    }
  }
  written_ += used_;
  used_ = 0;
}

bool OutputBuffer::flush() {
  if (used_ > 0) drain();
  return error_ == 0;
}

bool OutputBuffer::finish() {
  flush();
  if (compressor_) {
    if (error_ == 0) error_ = compressor_->finish(fd_);
    compressor_.reset();
  }
  return error_ == 0;
}

}  // namespace symbreak
