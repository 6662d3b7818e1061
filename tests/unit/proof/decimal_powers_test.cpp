// The order's coefficients: powers of two in decimal, asked for in any
// order, across the carries between base-10^9 limbs.
#include "proof/decimal_powers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(DecimalPowers, KnownValuesInAnyOrder) {
  symbreak::DecimalPowers powers;
  const std::pair<uint32_t, const char*> known[] = {
      {200, "1606938044258990275541962092341162602522202993782792835301376"},
      {0, "1"},
      {1, "2"},
      {29, "536870912"},
      {30, "1073741824"},  // the first carry into a second limb
      {63, "9223372036854775808"},
      {333,
       "17498005798264095394980017816940970922825355447145699491406164851279623993595007385788"
       "105416184430592"},
  };
  for (auto [exponent, text] : known) EXPECT_EQ(powers.power(exponent), text) << exponent;
}

TEST(DecimalPowers, DigitCountsUpToLargeExponents) {
  symbreak::DecimalPowers powers;
  for (uint32_t e = 0; e < 3000; e += 7) {
    const std::string_view text = powers.power(e);
    EXPECT_EQ(text.size(), static_cast<size_t>(std::floor(e * std::log10(2.0))) + 1) << e;
    EXPECT_NE(text[0], '0');
  }
}

}  // namespace
