// A progress line for long runs on a terminal: a ByteSource wrapper that
// shows how much of the input has been read, and a line for the phase under
// way. Off when standard error is no terminal or the input is small.
#pragma once

#include <string>

#include "reading/byte_source.hpp"

namespace symbreak {

class ProgressLine {
 public:
  explicit ProgressLine(bool enabled) : enabled_(enabled) {}
  ~ProgressLine() { clear(); }
  void show(const std::string& text);
  void clear();
  bool enabled() const { return enabled_; }

 private:
  bool enabled_;
  bool shown_ = false;
};

class ProgressSource : public ByteSource {
 public:
  ProgressSource(ByteSource& inner, ProgressLine& line);
  [[nodiscard]] Result<size_t> read(char* buffer, size_t capacity) override;
  size_t sizeHint() const override { return inner_.sizeHint(); }

 private:
  ByteSource& inner_;
  ProgressLine& line_;
  size_t total_;
  size_t done_ = 0;
  size_t nextReport_ = 0;
};

}  // namespace symbreak
