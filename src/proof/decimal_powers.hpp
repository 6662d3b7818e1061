// Powers of two as decimal text, the coefficients of a lexicographic order
// written as one pseudo-Boolean constraint. They are made once, by doubling,
// in increasing exponent, and kept: a run asks for each many times.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace symbreak {

class DecimalPowers {
 public:
  // 2^exponent in decimal.
  std::string_view power(uint32_t exponent);

 private:
  std::vector<std::string> texts_;  // texts_[e]: 2^e
  std::vector<uint32_t> limbs_;     // 2^(texts_.size() - 1), base 10^9, least significant first
};

}  // namespace symbreak
