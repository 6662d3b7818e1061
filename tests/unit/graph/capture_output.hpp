// An OutputBuffer over an anonymous temporary file, for tests that check
// exactly what a writer produced.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "output/output_buffer.hpp"

namespace vertiform_test {

class CapturedOutput {
 public:
  CapturedOutput() : file_(std::tmpfile(), &std::fclose), buffer_(fileno(file_.get())) {}
  symbreak::OutputBuffer& buffer() { return buffer_; }
  // Everything written so far.
  std::string text() {
    buffer_.flush();
    std::string out;
    const int fd = fileno(file_.get());
    char chunk[4096];
    for (off_t at = 0;;) {
      const ssize_t got = pread(fd, chunk, sizeof chunk, at);
      if (got <= 0) break;
      out.append(chunk, static_cast<size_t>(got));
      at += got;
    }
    return out;
  }

 private:
  std::unique_ptr<FILE, int (*)(FILE*)> file_;
  symbreak::OutputBuffer buffer_;
};

}  // namespace vertiform_test
