// Decimal numbers through TextBlock: every length from one to ten digits,
// each at its edges, compared with the standard library's text.
#include "graph/text_block.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "capture_output.hpp"

namespace symbreak {
namespace {

TEST(TextBlock, NumbersMatchTheirDecimalText) {
  std::string expected;
  vertiform_test::CapturedOutput out;
  {
    TextBlock text(out.buffer());
    auto emit = [&](uint64_t v) {
      char* p = text.room(11);
      p = TextBlock::putNumber(p, static_cast<uint32_t>(v));
      *p++ = ' ';
      text.commit(p);
      expected += std::to_string(v) + " ";
    };
    for (uint64_t v = 0; v < 100000; ++v) emit(v);  // also fills several blocks
    for (uint64_t power = 100000; power <= 1000000000; power *= 10) {
      for (uint64_t v = power - 3; v <= power + 3; ++v) emit(v);
    }
    for (uint64_t v : {4294967290ull, 4294967295ull, 2147483647ull, 12345678ull, 87654321ull}) {
      emit(v);
    }
  }
  EXPECT_EQ(out.text(), expected);
}

}  // namespace
}  // namespace symbreak
