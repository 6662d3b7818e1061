// Compressed output: gzip, xz, bzip2 or zstd, chosen by the output's name
// (".gz", ".xz", ".bz2", ".zst"), as users name a compressed formula. An
// OutputBuffer hands its full buffers to a Compressor, which writes the
// compressed bytes to the descriptor.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace symbreak {

enum class Compression { None, Gzip, Xz, Bzip2, Zstd };

// By the name's last suffix; None for any other name.
Compression compressionForName(std::string_view path);

class Compressor {
 public:
  virtual ~Compressor() = default;
  // Compresses `size` bytes and writes what is ready to `fd`. Returns 0 or
  // the errno of a failed write (ENOMEM when the library fails).
  virtual int put(int fd, const char* data, size_t size) = 0;
  // Ends the compressed stream and writes the rest to `fd`.
  virtual int finish(int fd) = 0;
};

// Nothing for Compression::None.
std::unique_ptr<Compressor> makeCompressor(Compression kind);

}  // namespace symbreak
