// Plain files are read with read(2) in large blocks; compressed files are
// decoded on the fly with zlib, liblzma, libbz2 or libzstd. The format is
// chosen from the first bytes of the input, a stream's included: those are
// read ahead and handed out again first.
#include "reading/byte_source.hpp"

#include <bzlib.h>
#include <fcntl.h>
#include <lzma.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#include <zstd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace symbreak {
namespace {

Error systemError(const std::string& path, int err) {
  return Error{path, 0, std::strerror(err)};
}

}  // namespace

// The raw bytes of an open descriptor. A regular file is read with
// pread(2) from an offset of its own, so several sources can share one
// descriptor, starting at `start` (where standard input stood when it was
// opened); a stream with read(2). Bytes read ahead to find the format
// come first. With a copy descriptor set, every byte handed out is also
// written there (how a stream is kept for a second reading).
class FileSource : public ByteSource {
 public:
  FileSource(std::string path, int fd, size_t size, bool positional, bool ownsFd, off_t start = 0)
      : path_(std::move(path)),
        fd_(fd),
        size_(size),
        positional_(positional),
        ownsFd_(ownsFd),
        offset_(start) {}
  ~FileSource() override {
    if (ownsFd_) ::close(fd_);
  }
  Result<size_t> read(char* buffer, size_t capacity) override {
    size_t got = 0;
    if (pendingPos_ < pending_.size()) {
      got = std::min(capacity, pending_.size() - pendingPos_);
      std::memcpy(buffer, pending_.data() + pendingPos_, got);
      pendingPos_ += got;
    } else {
      Result<size_t> raw = readRaw(buffer, capacity);
      if (!raw) return raw;
      got = raw.value();
    }
    if (copyFd_ >= 0 && got > 0) {
      if (Status err = writeAll(copyFd_, buffer, got)) return *err;
    }
    return got;
  }
  size_t sizeHint() const override { return size_; }

  // Reads up to `count` bytes ahead (fewer only at the end of the input);
  // they are handed out again by the next reads.
  Result<std::string_view> peek(size_t count) {
    while (pending_.size() < count) {
      char chunk[16];
      Result<size_t> got = readRaw(chunk, std::min(sizeof chunk, count - pending_.size()));
      if (!got) return got.error();
      if (got.value() == 0) break;
      pending_.append(chunk, got.value());
    }
    return std::string_view(pending_).substr(0, std::min(count, pending_.size()));
  }
  void copyTo(int fd) { copyFd_ = fd; }
  // Reads the rest of the input, so that the copy is complete.
  Status readToEnd() {
    std::vector<char> chunk(1 << 20);
    for (;;) {
      Result<size_t> got = read(chunk.data(), chunk.size());
      if (!got) return got.error();
      if (got.value() == 0) return std::nullopt;
    }
  }

 private:
  Result<size_t> readRaw(char* buffer, size_t capacity) {
    for (;;) {
      ssize_t got =
          positional_ ? ::pread(fd_, buffer, capacity, offset_) : ::read(fd_, buffer, capacity);
      if (got >= 0) {
        offset_ += got;
        return static_cast<size_t>(got);
      }
      if (errno != EINTR) return systemError(path_, errno);
    }
  }
  Status writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
      ssize_t n = ::write(fd, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Error{path_, 0, std::string("cannot keep a copy: ") + std::strerror(errno)};
      data += n;
      size -= static_cast<size_t>(n);
    }
    return std::nullopt;
  }

  std::string path_;
  int fd_;
  size_t size_;
  bool positional_;
  bool ownsFd_;
  off_t offset_;
  std::string pending_;
  size_t pendingPos_ = 0;
  int copyFd_ = -1;
};

namespace {

// A decoder reads compressed bytes from the file and hands out decoded ones.
class DecodingSource : public ByteSource {
 protected:
  DecodingSource(std::string path, std::unique_ptr<FileSource> file)
      : path_(std::move(path)), file_(std::move(file)), in_(1 << 20) {}
  // Refills the compressed input when it is used up; false at its end.
  Result<bool> refill(const char*& next, size_t& avail) {
    if (avail > 0) return true;
    Result<size_t> got = file_->read(in_.data(), in_.size());
    if (!got) return got.error();
    next = in_.data();
    avail = got.value();
    return avail > 0;
  }
  Error corrupt(const char* what) { return Error{path_, 0, what}; }

 private:
  std::string path_;
  std::unique_ptr<FileSource> file_;
  std::vector<char> in_;
};

class GzipSource : public DecodingSource {
 public:
  GzipSource(std::string path, std::unique_ptr<FileSource> file)
      : DecodingSource(std::move(path), std::move(file)) {
    std::memset(&stream_, 0, sizeof stream_);
    inflateInit2(&stream_, 15 + 32);
  }
  ~GzipSource() override { inflateEnd(&stream_); }
  Result<size_t> read(char* buffer, size_t capacity) override {
    stream_.next_out = reinterpret_cast<Bytef*>(buffer);
    stream_.avail_out = static_cast<uInt>(capacity);
    while (stream_.avail_out == capacity && !done_) {
      const char* next = reinterpret_cast<const char*>(stream_.next_in);
      size_t avail = stream_.avail_in;
      Result<bool> more = refill(next, avail);
      if (!more) return more.error();
      if (!more.value()) return corrupt("truncated gzip data");
      stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(next));
      stream_.avail_in = static_cast<uInt>(avail);
      int rc = inflate(&stream_, Z_NO_FLUSH);
      if (rc == Z_STREAM_END) {
        // Concatenated gzip members are one stream, as gzip -d reads them.
        bool more = stream_.avail_in > 0;
        if (!more) {
          Result<bool> next = peekMore();
          if (!next) return next.error();
          more = next.value();
        }
        if (more) {
          inflateReset(&stream_);
        } else {
          done_ = true;
        }
      } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
        return corrupt("corrupt gzip data");
      }
    }
    return capacity - stream_.avail_out;
  }

 private:
  // Whether input follows the member just decoded; a failure to read is
  // no end of the input.
  Result<bool> peekMore() {
    const char* next = nullptr;
    size_t avail = 0;
    Result<bool> more = refill(next, avail);
    if (!more) return more.error();
    if (!more.value()) return false;
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(next));
    stream_.avail_in = static_cast<uInt>(avail);
    return true;
  }
  z_stream stream_;
  bool done_ = false;
};

// What an xz decoder's failure means: memory it could not get (the file
// may be sound) is no corruption.
const char* xzFailure(lzma_ret rc) {
  switch (rc) {
    case LZMA_BUF_ERROR:
      return "truncated xz data";
    case LZMA_MEM_ERROR:
    case LZMA_MEMLIMIT_ERROR:
      return "not enough memory to decompress the xz data";
    case LZMA_OPTIONS_ERROR:
      return "xz data with options this decoder does not support";
    default:
      return "corrupt xz data";
  }
}

class XzSource : public DecodingSource {
 public:
  XzSource(std::string path, std::unique_ptr<FileSource> file)
      : DecodingSource(std::move(path), std::move(file)) {
    ready_ = lzma_auto_decoder(&stream_, UINT64_MAX, LZMA_CONCATENATED) == LZMA_OK;
  }
  ~XzSource() override { lzma_end(&stream_); }
  Result<size_t> read(char* buffer, size_t capacity) override {
    if (!ready_) return corrupt("cannot start the xz decoder");
    stream_.next_out = reinterpret_cast<uint8_t*>(buffer);
    stream_.avail_out = capacity;
    while (stream_.avail_out == capacity && !done_) {
      lzma_action action = LZMA_RUN;
      if (stream_.avail_in == 0 && !inputEnded_) {
        const char* next = nullptr;
        size_t avail = 0;
        Result<bool> more = refill(next, avail);
        if (!more) return more.error();
        if (more.value()) {
          stream_.next_in = reinterpret_cast<const uint8_t*>(next);
          stream_.avail_in = avail;
        } else {
          inputEnded_ = true;
        }
      }
      if (inputEnded_) action = LZMA_FINISH;
      lzma_ret rc = lzma_code(&stream_, action);
      if (rc == LZMA_STREAM_END) {
        done_ = true;
      } else if (rc != LZMA_OK) {
        return corrupt(xzFailure(rc));
      }
    }
    return capacity - stream_.avail_out;
  }

 private:
  lzma_stream stream_ = LZMA_STREAM_INIT;
  bool ready_ = false;
  bool done_ = false;
  bool inputEnded_ = false;
};

class Bzip2Source : public DecodingSource {
 public:
  Bzip2Source(std::string path, std::unique_ptr<FileSource> file)
      : DecodingSource(std::move(path), std::move(file)) {
    std::memset(&stream_, 0, sizeof stream_);
    BZ2_bzDecompressInit(&stream_, 0, 0);
  }
  ~Bzip2Source() override { BZ2_bzDecompressEnd(&stream_); }
  Result<size_t> read(char* buffer, size_t capacity) override {
    stream_.next_out = buffer;
    stream_.avail_out = static_cast<unsigned>(capacity);
    while (stream_.avail_out == capacity && !done_) {
      const char* next = stream_.next_in;
      size_t avail = stream_.avail_in;
      Result<bool> more = refill(next, avail);
      if (!more) return more.error();
      if (!more.value()) return corrupt("truncated bzip2 data");
      stream_.next_in = const_cast<char*>(next);
      stream_.avail_in = static_cast<unsigned>(avail);
      int rc = BZ2_bzDecompress(&stream_);
      if (rc == BZ_STREAM_END) {
        // bzip2 -d reads concatenated streams as one: start a new decoder on
        // what follows, keeping the output produced so far.
        const char* rest = stream_.next_in;
        size_t restAvail = stream_.avail_in;
        Result<bool> again = refill(rest, restAvail);
        if (!again) return again.error();
        if (!again.value()) {
          done_ = true;
          break;
        }
        char* out = stream_.next_out;
        unsigned outAvail = stream_.avail_out;
        BZ2_bzDecompressEnd(&stream_);
        std::memset(&stream_, 0, sizeof stream_);
        BZ2_bzDecompressInit(&stream_, 0, 0);
        stream_.next_in = const_cast<char*>(rest);
        stream_.avail_in = static_cast<unsigned>(restAvail);
        stream_.next_out = out;
        stream_.avail_out = outAvail;
      } else if (rc != BZ_OK) {
        return corrupt("corrupt bzip2 data");
      }
    }
    return capacity - stream_.avail_out;
  }

 private:
  bz_stream stream_;
  bool done_ = false;
};

class ZstdSource : public DecodingSource {
 public:
  ZstdSource(std::string path, std::unique_ptr<FileSource> file)
      : DecodingSource(std::move(path), std::move(file)), stream_(ZSTD_createDStream()) {}
  ~ZstdSource() override { ZSTD_freeDStream(stream_); }
  Result<size_t> read(char* buffer, size_t capacity) override {
    if (stream_ == nullptr) return corrupt("cannot start the zstd decoder");
    ZSTD_outBuffer out{buffer, capacity, 0};
    while (out.pos == 0 && !done_) {
      if (in_.pos == in_.size) {
        const char* next = nullptr;
        size_t avail = 0;
        Result<bool> more = refill(next, avail);
        if (!more) return more.error();
        if (!more.value()) {
          // The input ended: fine between frames, not inside one.
          if (inFrame_) return corrupt("truncated zstd data");
          done_ = true;
          break;
        }
        in_ = ZSTD_inBuffer{next, avail, 0};
      }
      size_t rc = ZSTD_decompressStream(stream_, &out, &in_);
      if (ZSTD_isError(rc)) return corrupt("corrupt zstd data");
      inFrame_ = rc != 0;
    }
    return out.pos;
  }

 private:
  ZSTD_DStream* stream_;
  ZSTD_inBuffer in_{nullptr, 0, 0};  // what refill() last gave
  bool inFrame_ = false;
  bool done_ = false;
};

class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string_view text) : text_(text) {}
  Result<size_t> read(char* buffer, size_t capacity) override {
    size_t n = std::min(capacity, text_.size() - pos_);
    std::memcpy(buffer, text_.data() + pos_, n);
    pos_ += n;
    return n;
  }
  size_t sizeHint() const override { return text_.size(); }

 private:
  std::string text_;
  size_t pos_ = 0;
};

// Wraps `file` in the decoder its first bytes call for.
Result<std::unique_ptr<ByteSource>> decoded(const std::string& path,
                                            std::unique_ptr<FileSource> file) {
  Result<std::string_view> peeked = file->peek(6);
  if (!peeked) return peeked.error();
  const std::string_view magic = peeked.value();
  auto starts = [&](std::string_view prefix) { return magic.substr(0, prefix.size()) == prefix; };
  std::unique_ptr<ByteSource> source;
  if (starts("\x1f\x8b")) {
    source = std::make_unique<GzipSource>(path, std::move(file));
  } else if (starts(std::string_view("\xfd"
                                     "7zXZ\0",
                                     6))) {
    source = std::make_unique<XzSource>(path, std::move(file));
  } else if (starts("BZh")) {
    source = std::make_unique<Bzip2Source>(path, std::move(file));
  } else if (starts("\x28\xb5\x2f\xfd")) {
    source = std::make_unique<ZstdSource>(path, std::move(file));
  } else {
    source = std::move(file);
  }
  return source;
}

// An anonymous file in the temporary folder, gone when closed.
Result<int> anonymousFile() {
  const char* dir = std::getenv("TMPDIR");
  std::string folder = dir != nullptr && *dir != '\0' ? dir : "/tmp";
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string pattern = folder + "/symbreak-input-XXXXXX";
  fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return systemError(folder, errno);
  ::unlink(pattern.c_str());
  return fd;
}

}  // namespace

Result<std::unique_ptr<ByteSource>> openByteSource(const std::string& path) {
  Result<std::unique_ptr<InputFile>> input = InputFile::open(path, false);
  if (!input) return input.error();
  return std::unique_ptr<ByteSource>(std::move(input.value()));
}

InputFile::InputFile(std::string path) : path_(std::move(path)) {}

InputFile::~InputFile() {
  source_.reset();
  if (ownsFd_ && fd_ >= 0) ::close(fd_);
  if (copyFd_ >= 0) ::close(copyFd_);
}

Result<std::unique_ptr<InputFile>> InputFile::open(const std::string& path, bool keepStream) {
  std::unique_ptr<InputFile> in(new InputFile(path));
  if (path == "-") {
    in->fd_ = STDIN_FILENO;
    in->ownsFd_ = false;
  } else {
    in->fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in->fd_ < 0) return systemError(path, errno);
  }
  if (::fstat(in->fd_, &in->status_) != 0) return systemError(path, errno);
  if (S_ISDIR(in->status_.st_mode)) return systemError(path, EISDIR);
  in->stream_ = !S_ISREG(in->status_.st_mode);
  if (!in->stream_) {
    // Standard input may come from a file the shell has read part of
    // already: the input is what follows, as for read(2).
    const off_t at = ::lseek(in->fd_, 0, SEEK_CUR);
    in->start_ = at > 0 ? at : 0;
  }
  auto file = std::make_unique<FileSource>(in->name(), in->fd_, in->sizeFrom(in->status_),
                                           !in->stream_, false, in->start_);
  if (in->stream_ && keepStream) {
    Result<int> copy = anonymousFile();
    if (!copy) return Error{in->name(), 0, "cannot keep a copy: " + copy.error().text()};
    in->copyFd_ = copy.value();
    file->copyTo(in->copyFd_);
  }
  in->raw_ = file.get();
  Result<std::unique_ptr<ByteSource>> source = decoded(in->name(), std::move(file));
  if (!source) return source.error();
  in->source_ = std::move(source.value());
  return in;
}

size_t InputFile::sizeFrom(const struct stat& status) const {
  if (stream_ || status.st_size <= start_) return 0;
  return static_cast<size_t>(status.st_size - start_);
}

std::string InputFile::name() const {
  return path_ == "-" ? "<stdin>" : path_;
}

Result<size_t> InputFile::read(char* buffer, size_t capacity) {
  return source_->read(buffer, capacity);
}

size_t InputFile::sizeHint() const {
  return source_->sizeHint();
}

Result<std::unique_ptr<ByteSource>> InputFile::reread() {
  if (stream_) {
    if (copyFd_ < 0) return Error{name(), 0, "a stream cannot be read twice"};
    if (Status err = raw_->readToEnd()) return *err;
    auto copy = std::make_unique<FileSource>(name(), copyFd_, 0, true, false);
    return decoded(name(), std::move(copy));
  }
  // The file itself, once more through the same descriptor, if it has not
  // changed since it was opened.
  struct stat now;
  if (::fstat(fd_, &now) != 0) return systemError(name(), errno);
  if (now.st_size != status_.st_size || now.st_mtim.tv_sec != status_.st_mtim.tv_sec ||
      now.st_mtim.tv_nsec != status_.st_mtim.tv_nsec) {
    return Error{name(), 0, "changed while it was being read"};
  }
  auto again = std::make_unique<FileSource>(name(), fd_, sizeFrom(now), true, false, start_);
  return decoded(name(), std::move(again));
}

std::unique_ptr<ByteSource> stringSource(std::string_view text) {
  return std::make_unique<StringSource>(text);
}

}  // namespace symbreak
