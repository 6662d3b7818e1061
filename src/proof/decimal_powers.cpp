// Doubling a base-10^9 number and printing it.
#include "proof/decimal_powers.hpp"

namespace symbreak {

// Use the returned view before asking for a higher exponent: growing texts_ can move the strings
// it points into.
std::string_view DecimalPowers::power(uint32_t exponent) {
  constexpr uint32_t kBase = 1000000000;
  while (texts_.size() <= exponent) {
    if (limbs_.empty()) {
      limbs_.push_back(1);
    } else {
      uint32_t carry = 0;
      for (uint32_t& limb : limbs_) {
        // At most 2 * 999999999 + 1 = 1999999999, so it fits 32 bits and the carry is 0 or 1.
        const uint32_t doubled = limb * 2 + carry;
        carry = doubled >= kBase;
        limb = doubled - carry * kBase;
      }
      if (carry) limbs_.push_back(1);
    }
    std::string text = std::to_string(limbs_.back());
    size_t at = text.size();
    text.resize(at + 9 * (limbs_.size() - 1));
    // Lower limbs keep their leading zeros: 2^30 has limbs {73741824, 1} and prints as 1 then
    // 073741824.
    for (size_t i = limbs_.size() - 1; i-- > 0; at += 9) {
      uint32_t limb = limbs_[i];
      for (size_t d = 9; d-- > 0; limb /= 10) text[at + d] = static_cast<char>('0' + limb % 10);
    }
    texts_.push_back(std::move(text));
  }
  return texts_[exponent];
}

}  // namespace symbreak
