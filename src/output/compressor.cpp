// The four compressors over zlib, liblzma, libbz2 and libzstd, each at the
// library's default level; each compresses into a buffer of its own and
// writes it out whenever it is full.
#include "output/compressor.hpp"

#include <bzlib.h>
#include <lzma.h>
#include <unistd.h>
#include <zlib.h>
#include <zstd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace symbreak {

Compression compressionForName(std::string_view path) {
  auto endsWith = [&](std::string_view suffix) {
    return path.size() > suffix.size() && path.substr(path.size() - suffix.size()) == suffix;
  };
  if (endsWith(".gz")) return Compression::Gzip;
  if (endsWith(".xz")) return Compression::Xz;
  if (endsWith(".bz2")) return Compression::Bzip2;
  if (endsWith(".zst")) return Compression::Zstd;
  return Compression::None;
}

namespace {

int writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

constexpr size_t kChunk = 1 << 18;

// zlib and libbz2 count their input in 32 bits: `step` gets it in parts of
// at most 1 GiB. Returns the first nonzero result of a step.
template <class Step>
int inParts(const char* data, size_t size, Step step) {
  while (size > 0) {
    const size_t part = std::min<size_t>(size, size_t{1} << 30);
    if (int err = step(data, part)) return err;
    data += part;
    size -= part;
  }
  return 0;
}

class GzipCompressor : public Compressor {
 public:
  GzipCompressor() : out_(kChunk) {
    std::memset(&stream_, 0, sizeof stream_);
    ready_ = deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8,
                          Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~GzipCompressor() override {
    if (ready_) deflateEnd(&stream_);
  }
  int put(int fd, const char* data, size_t size) override {
    return inParts(data, size,
                   [&](const char* part, size_t n) { return run(fd, part, n, Z_NO_FLUSH); });
  }
  int finish(int fd) override { return run(fd, nullptr, 0, Z_FINISH); }

 private:
  int run(int fd, const char* data, size_t size, int flush) {
    if (!ready_) return ENOMEM;
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream_.avail_in = static_cast<uInt>(size);
    for (;;) {
      stream_.next_out = reinterpret_cast<Bytef*>(out_.data());
      stream_.avail_out = static_cast<uInt>(out_.size());
      int rc = deflate(&stream_, flush);
      if (rc == Z_STREAM_ERROR) return ENOMEM;
      if (int err = writeAll(fd, out_.data(), out_.size() - stream_.avail_out)) return err;
      if (flush == Z_FINISH ? rc == Z_STREAM_END : stream_.avail_out != 0) return 0;
    }
  }
  z_stream stream_;
  bool ready_ = false;
  std::vector<char> out_;
};

class XzCompressor : public Compressor {
 public:
  XzCompressor() : out_(kChunk) {
    ready_ = lzma_easy_encoder(&stream_, LZMA_PRESET_DEFAULT, LZMA_CHECK_CRC64) == LZMA_OK;
  }
  ~XzCompressor() override { lzma_end(&stream_); }
  int put(int fd, const char* data, size_t size) override { return run(fd, data, size, LZMA_RUN); }
  int finish(int fd) override { return run(fd, nullptr, 0, LZMA_FINISH); }

 private:
  int run(int fd, const char* data, size_t size, lzma_action action) {
    if (!ready_) return ENOMEM;
    stream_.next_in = reinterpret_cast<const uint8_t*>(data);
    stream_.avail_in = size;
    for (;;) {
      stream_.next_out = reinterpret_cast<uint8_t*>(out_.data());
      stream_.avail_out = out_.size();
      lzma_ret rc = lzma_code(&stream_, action);
      if (rc != LZMA_OK && rc != LZMA_STREAM_END) return ENOMEM;
      if (int err = writeAll(fd, out_.data(), out_.size() - stream_.avail_out)) return err;
      if (action == LZMA_FINISH ? rc == LZMA_STREAM_END : stream_.avail_in == 0) return 0;
    }
  }
  lzma_stream stream_ = LZMA_STREAM_INIT;
  bool ready_ = false;
  std::vector<char> out_;
};

class Bzip2Compressor : public Compressor {
 public:
  Bzip2Compressor() : out_(kChunk) {
    std::memset(&stream_, 0, sizeof stream_);
    ready_ = BZ2_bzCompressInit(&stream_, 9, 0, 0) == BZ_OK;
  }
  ~Bzip2Compressor() override {
    if (ready_) BZ2_bzCompressEnd(&stream_);
  }
  int put(int fd, const char* data, size_t size) override {
    return inParts(data, size,
                   [&](const char* part, size_t n) { return run(fd, part, n, BZ_RUN); });
  }
  int finish(int fd) override { return run(fd, nullptr, 0, BZ_FINISH); }

 private:
  int run(int fd, const char* data, size_t size, int action) {
    if (!ready_) return ENOMEM;
    stream_.next_in = const_cast<char*>(data);
    stream_.avail_in = static_cast<unsigned>(size);
    for (;;) {
      stream_.next_out = out_.data();
      stream_.avail_out = static_cast<unsigned>(out_.size());
      int rc = BZ2_bzCompress(&stream_, action);
      if (rc < 0) return ENOMEM;
      if (int err = writeAll(fd, out_.data(), out_.size() - stream_.avail_out)) return err;
      if (action == BZ_FINISH ? rc == BZ_STREAM_END : stream_.avail_in == 0) return 0;
    }
  }
  bz_stream stream_;
  bool ready_ = false;
  std::vector<char> out_;
};

class ZstdCompressor : public Compressor {
 public:
  ZstdCompressor() : stream_(ZSTD_createCCtx()), out_(ZSTD_CStreamOutSize()) {}
  ~ZstdCompressor() override { ZSTD_freeCCtx(stream_); }
  int put(int fd, const char* data, size_t size) override {
    return run(fd, data, size, ZSTD_e_continue);
  }
  int finish(int fd) override { return run(fd, nullptr, 0, ZSTD_e_end); }

 private:
  int run(int fd, const char* data, size_t size, ZSTD_EndDirective mode) {
    if (stream_ == nullptr) return ENOMEM;
    ZSTD_inBuffer in{data, size, 0};
    for (;;) {
      ZSTD_outBuffer out{out_.data(), out_.size(), 0};
      // What is left to flush at the end; with ZSTD_e_continue, a hint only.
      const size_t left = ZSTD_compressStream2(stream_, &out, &in, mode);
      if (ZSTD_isError(left)) return ENOMEM;
      if (int err = writeAll(fd, out_.data(), out.pos)) return err;
      if (mode == ZSTD_e_end ? left == 0 : in.pos == in.size) return 0;
    }
  }
  ZSTD_CCtx* stream_;
  std::vector<char> out_;
};

}  // namespace

std::unique_ptr<Compressor> makeCompressor(Compression kind) {
  switch (kind) {
    case Compression::Gzip:
      return std::make_unique<GzipCompressor>();
    case Compression::Xz:
      return std::make_unique<XzCompressor>();
    case Compression::Bzip2:
      return std::make_unique<Bzip2Compressor>();
    case Compression::Zstd:
      return std::make_unique<ZstdCompressor>();
    case Compression::None:
      break;
  }
  return nullptr;
}

}  // namespace symbreak
