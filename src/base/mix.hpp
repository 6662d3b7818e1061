// A 64-bit mixing function (the splitmix64 finaliser) for the hashes the
// graph code builds: of clauses when merging duplicates, and of components
// when grouping them.
#pragma once

#include <cstdint>

namespace symbreak {

inline uint64_t mix(uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

}  // namespace symbreak
