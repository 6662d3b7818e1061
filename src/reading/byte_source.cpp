// Plain files are read with read(2) in large blocks; compressed files are
// decoded on the fly with zlib, liblzma or libbz2. The format is chosen from
// the first bytes of the file.
#include "reading/byte_source.hpp"

#include <bzlib.h>
#include <fcntl.h>
#include <lzma.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace symbreak {
namespace {

Error systemError(const std::string& path, int err) {
  return Error{path, 0, std::strerror(err)};
}

class FileSource : public ByteSource {
 public:
  FileSource(std::string path, int fd, size_t size)
      : path_(std::move(path)), fd_(fd), size_(size) {}
  ~FileSource() override { ::close(fd_); }
  Result<size_t> read(char* buffer, size_t capacity) override {
    for (;;) {
      ssize_t got = ::read(fd_, buffer, capacity);
      if (got >= 0) return static_cast<size_t>(got);
      if (errno != EINTR) return systemError(path_, errno);
    }
  }
  size_t sizeHint() const override { return size_; }
  int fd() const { return fd_; }

 private:
  std::string path_;
  int fd_;
  size_t size_;
};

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
        if (stream_.avail_in > 0 || peekMore()) {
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
  bool peekMore() {
    const char* next = nullptr;
    size_t avail = 0;
    Result<bool> more = refill(next, avail);
    if (!more || !more.value()) return false;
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

}  // namespace

Result<std::unique_ptr<ByteSource>> openByteSource(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return systemError(path, errno);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    return systemError(path, err);
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return systemError(path, EISDIR);
  }
  size_t size = S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) : 0;
  unsigned char magic[6] = {0, 0, 0, 0, 0, 0};
  ssize_t got = S_ISREG(st.st_mode) ? ::pread(fd, magic, sizeof magic, 0) : 0;
  auto file = std::make_unique<FileSource>(path, fd, size);
  std::unique_ptr<ByteSource> source;
  if (got >= 2 && magic[0] == 0x1f && magic[1] == 0x8b) {
    source = std::make_unique<GzipSource>(path, std::move(file));
  } else if (got >= 6 && std::memcmp(magic,
                                     "\xfd"
                                     "7zXZ\0",
                                     6) == 0) {
    source = std::make_unique<XzSource>(path, std::move(file));
  } else if (got >= 3 && std::memcmp(magic, "BZh", 3) == 0) {
    source = std::make_unique<Bzip2Source>(path, std::move(file));
  } else {
    source = std::move(file);
  }
  return source;
  return std::unique_ptr<ByteSource>(std::move(file));
}

std::unique_ptr<ByteSource> stringSource(std::string_view text) {
  return std::make_unique<StringSource>(text);
}

}  // namespace symbreak
