// Fuzz target: the DIMACS reader on any bytes, from memory and, for inputs that begin like a gzip,
// xz or bzip2 file, also through the file path (so the decompressors are fuzzed too). A formula
// that is read has every literal non-zero and within its count.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "invariants.hpp"
#include "reading/byte_source.hpp"
#include "reading/dimacs_reader.hpp"

using namespace symbreak;

namespace {

void check(const Result<Formula>& formula) {
  if (!formula) {
    fuzzing::require(!formula.error().message.empty());
    return;
  }
  fuzzing::require(formula->varsNum >= 0);
  fuzzing::requireLiteralsWithin(formula->clauses, formula->varsNum);
}

bool compressedMagic(const uint8_t* data, size_t size) {
  static constexpr unsigned char kGzip[] = {0x1f, 0x8b};
  static constexpr unsigned char kXz[] = {0xfd, '7', 'z', 'X', 'Z', 0x00};
  static constexpr unsigned char kBzip2[] = {'B', 'Z', 'h'};
  return (size >= 2 && std::memcmp(data, kGzip, 2) == 0) ||
         (size >= 6 && std::memcmp(data, kXz, 6) == 0) ||
         (size >= 3 && std::memcmp(data, kBzip2, 3) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto source = stringSource(text);
  check(readClauses(*source, "fuzz.cnf"));

  if (compressedMagic(data, size)) {
    int fd = memfd_create("fuzz", 0);
    if (fd >= 0) {
      if (::write(fd, data, size) == static_cast<ssize_t>(size)) {
        check(readClauses("/proc/self/fd/" + std::to_string(fd)));
      }
      close(fd);
    }
  }
  return 0;
}
