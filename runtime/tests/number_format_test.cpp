#include "runtime/number_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>

#include "fuzz/reference_number_format.h"

namespace runtime {
namespace {

struct NumberCase {
  float value;
  const char* item;
};

TEST(NumberFormat, ItemsForTypicalValues) {
  const NumberCase cases[] = {
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {7.0f, " 7 "},
      {1234567.0f, " 1234567 "},
      {9999999.0f, " 9999999 "},
      {10000000.0f, " 1E+07 "},
      {12345678.0f, " 1.234568E+07 "},
      {16777216.0f, " 1.677722E+07 "},
      {0.1f, " .1 "},
      {0.5f, " .5 "},
      {1.5f, " 1.5 "},
      {-7.0f, "-7 "},
      {-0.25f, "-.25 "},
      {-12345678.0f, "-1.234568E+07 "},
      {100.0f, " 100 "},
      {1e-7f, " .0000001 "},
      {1.5e-7f, " 1.5E-07 "},
      {1e-10f, " 1E-10 "},
      {3.4028235e38f, " 3.402823E+38 "},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
      {1.0f / 3.0f, " .3333333 "},
      {2.0f / 3.0f, " .6666667 "},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(format_number(c.value), c.item) << c.value;
}

TEST(NumberFormat, AllNinesCarryIntoANewDigit) {
  // 9.999999747e-05: the eighth digit 7 carries through six nines.
  EXPECT_EQ(format_number(9.9999999e-5f), " .0001 ");
  // 9.999999506879345e-17: the carry moves the exponent.
  EXPECT_EQ(format_number(std::bit_cast<float>(uint32_t{0x24E69594})), " 1E-16 ");
  // 9.9999992e+07 and 0.99999994: an eighth digit below 5 keeps the nines.
  EXPECT_EQ(format_number(99999990.0f), " 9.999999E+07 ");
  EXPECT_EQ(format_number(0.99999997f), " .9999999 ");
}

TEST(NumberFormat, ItemIsNeverLongerThanFourteenBytes) {
  for (float v : {-1.2345678e-38f, -1.1754942e-38f, -3.4028235e38f, -1.2345678e-10f})
    EXPECT_LE(format_number(v).size(), 14u) << v;
}

TEST(NumberFormat, AgreesWithAnIndependentFormattingOnASample) {
  std::mt19937 random(20061406);
  auto check = [](uint32_t bits) {
    float value = std::bit_cast<float>(bits);
    ASSERT_EQ(format_number(value), reference::number_item(value)) << std::hex << bits;
  };
  for (int i = 0; i < 1000000; ++i) check(static_cast<uint32_t>(random()));
  // Every whole number a file count can reach on the way to 2^24, sampled.
  for (uint32_t n = 0; n <= (1u << 24); n += 997) check(std::bit_cast<uint32_t>(float(n)));
}

}  // namespace
}  // namespace runtime
