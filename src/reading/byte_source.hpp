// Where the bytes of an input come from: a plain file, standard input ("-"),
// a named pipe or any other stream, compressed (gzip, xz, bzip2 or zstd,
// recognised by its magic bytes, never by its name) or not, or a string in
// memory. Readers take any ByteSource, so tests parse strings and the
// programs parse files the same way.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace symbreak {

class FileSource;

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills up to `capacity` bytes; 0 at the end of the input. A failure is
  // returned as an Error without a line number.
  [[nodiscard]] virtual Result<size_t> read(char* buffer, size_t capacity) = 0;
  // Size in bytes when it is known in advance (a plain regular file), else 0.
  virtual size_t sizeHint() const { return 0; }
};

// An input that is read once from its start to its end and can then be
// read again, for programs that copy the input's lines into their output.
// A regular file is read again through the descriptor it was opened with,
// from where its first reading began (standard input need not stand at the
// file's start), and only if its size and modification time are still
// those it had; a stream (standard input, a pipe, a terminal, a character
// device) is copied to an anonymous temporary file while it is read, and
// read again from that copy -- never opened a second time.
class InputFile : public ByteSource {
 public:
  // Opens `path`, "-" meaning standard input. With `keepStream` false a
  // stream is not copied and cannot be read again. The error message is the
  // system's reason (strerror); callers put it into their own wording.
  [[nodiscard]] static Result<std::unique_ptr<InputFile>> open(const std::string& path,
                                                               bool keepStream = true);
  ~InputFile() override;

  // The decoded bytes, for the one reading.
  [[nodiscard]] Result<size_t> read(char* buffer, size_t capacity) override;
  size_t sizeHint() const override;

  // The path as given, or "<stdin>" for "-": the name for messages.
  std::string name() const;
  bool isStream() const { return stream_; }
  // The decoded bytes once more from the start. A stream not read to its end
  // yet is read to its end first (into the copy).
  [[nodiscard]] Result<std::unique_ptr<ByteSource>> reread();

 private:
  explicit InputFile(std::string path);
  // The bytes of a regular file from start_ on, as it is in `status`.
  size_t sizeFrom(const struct stat& status) const;

  std::string path_;
  int fd_ = -1;
  bool ownsFd_ = true;
  bool stream_ = false;
  struct stat status_ {};
  off_t start_ = 0;  // where the input begins in a regular file
  int copyFd_ = -1;
  FileSource* raw_ = nullptr;  // the undecoded bytes, inside source_
  std::unique_ptr<ByteSource> source_;
};

// Opens `path` ("-": standard input) for one reading. The error message is
// the system's reason (strerror); callers put it into their own wording.
[[nodiscard]] Result<std::unique_ptr<ByteSource>> openByteSource(const std::string& path);

// A source that yields the bytes of `text` (copied).
std::unique_ptr<ByteSource> stringSource(std::string_view text);

}  // namespace symbreak
