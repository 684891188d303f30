/*
 * Checks how numbers are read from and written as text under two cultures, one with a point and
 * one with a comma as decimal mark. Tables of cases set the current culture, call the parser or
 * formatter and compare the result exactly. The current culture is shared by the whole process, so
 * a test that changes it affects whatever runs next until it is set back.
 */
#include "platform/culture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <thread>

namespace {

using engine::Culture;
using K = Culture::Kind;

class CultureTest : public ::testing::Test {
 protected:
  // Without this reset the comma culture would leak into the next test, and the check of the
  // default would depend on test order.
  void TearDown() override { Culture::SetCurrent(K::Invariant); }
};

TEST_F(CultureTest, DefaultsToInvariantAndSwitches) {
  EXPECT_EQ(Culture::Current(), K::Invariant);
  Culture::SetCurrent(K::Comma);
  EXPECT_EQ(Culture::Current(), K::Comma);
  // Starts as the value a per-thread culture would give, so the check fails unless the new thread
  // sees the switch made here.
  K seen = K::Invariant;
  std::thread([&] { seen = Culture::Current(); }).join();
  EXPECT_EQ(seen, K::Comma);
}

TEST_F(CultureTest, ParsesIntegers) {
  struct Case {
    std::string text;
    std::optional<int> value;
  };
  // White space may surround the number, but nothing may stand between sign and digits, and group
  // marks are refused in both cultures. Leading zeros do not count towards overflow. The last row
  // passes its length so that the zero byte stays part of the text.
  const Case cases[] = {
      {"0", 0},
      {"-0", 0},
      {"+17", 17},
      {"007", 7},
      {" \t\n\v\f\r42\r\n ", 42},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<int>::min()},
      {"000000000000002147483647", 2147483647},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"-", std::nullopt},
      {"- 1", std::nullopt},
      {"+-1", std::nullopt},
      {"1 2", std::nullopt},
      {"1,000", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {"12a", std::nullopt},
      {std::string("12\0", 3), std::nullopt},
  };
  for (K kind : {K::Invariant, K::Comma}) {
    Culture::SetCurrent(kind);
    for (const auto& c : cases) {
      // No case expects -1, so this shows that a failed parse also writes its output, as 0.
      int got = -1;
      const bool ok = Culture::TryParseInt(c.text, got);
      EXPECT_EQ(ok, c.value.has_value()) << ::testing::PrintToString(c.text);
      EXPECT_EQ(got, c.value.value_or(0)) << ::testing::PrintToString(c.text);
    }
  }
}

struct FloatCase {
  K culture;
  std::string text;
  std::optional<float> value;  // NaN for the not-a-number symbol
};

TEST_F(CultureTest, ParsesFloats) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Group marks are skipped wherever they stand between the first digit and the decimal mark, so
  // "1,5" is 15, while ",5" and "1.5,0" fail. A value that would narrow to infinity is refused:
  // 3.4028235e38 rounds down to FLT_MAX, 3.4028236e38 lies past the halfway point to the next
  // power of two. Too small a value becomes 0.
  const FloatCase cases[] = {
      {K::Invariant, "1.5", 1.5f},
      {K::Invariant, ".5", 0.5f},
      {K::Invariant, "5.", 5.0f},
      {K::Invariant, "-2.25", -2.25f},
      {K::Invariant, "1,5", 15.0f},
      {K::Invariant, "1,,2,", 12.0f},
      {K::Invariant, "1,234.5", 1234.5f},
      {K::Invariant, "1e3", 1000.0f},
      {K::Invariant, "1E-2", 0.01f},
      {K::Invariant, "2.5e+1", 25.0f},
      {K::Invariant, " -1.5e2 ", -150.0f},
      {K::Invariant, "2147483648", 2147483648.0f},
      {K::Invariant, "0.1", 0.1f},
      // Read as a double, then narrowed.
      {K::Invariant, "3.4028235e38", FLT_MAX},
      {K::Invariant, "1e39", std::nullopt},
      {K::Invariant, "3.4028236e38", std::nullopt},
      {K::Invariant, "1e400", std::nullopt},
      {K::Invariant, "1e-50", 0.0f},
      {K::Invariant, "1e99999999999", std::nullopt},
      {K::Invariant, "0e99999999999", 0.0f},
      {K::Invariant, "NaN", nan},
      {K::Invariant, " NaN\t", nan},
      {K::Invariant, "Infinity", inf},
      {K::Invariant, "-Infinity", -inf},
      {K::Invariant, "\u00a0Infinity\u3000", inf},
      {K::Invariant, "nan", std::nullopt},
      {K::Invariant, "+Infinity", std::nullopt},
      {K::Invariant, "", std::nullopt},
      {K::Invariant, ".", std::nullopt},
      {K::Invariant, ",5", std::nullopt},
      {K::Invariant, "1.2.3", std::nullopt},
      {K::Invariant, "1.5,0", std::nullopt},
      {K::Invariant, "1e", std::nullopt},
      {K::Invariant, "1e+", std::nullopt},
      {K::Invariant, "e5", std::nullopt},
      {K::Invariant, "- 1.5", std::nullopt},
      {K::Invariant, "1 000", std::nullopt},
      {K::Invariant, "0x10", std::nullopt},
      {K::Invariant, "\u00a01.5", std::nullopt},
      {K::Comma, "1,5", 1.5f},
      {K::Comma, "1.5", 15.0f},
      {K::Comma, "1.234,5", 1234.5f},
      {K::Comma, "1,2,3", std::nullopt},
      {K::Comma, "1,5e1", 15.0f},
      {K::Comma, "NaN", nan},
  };
  for (const auto& c : cases) {
    Culture::SetCurrent(c.culture);
    float got = -1.0f;
    const bool ok = Culture::TryParseFloat(c.text, got);
    const std::string where =
        ::testing::PrintToString(c.text) + (c.culture == K::Comma ? " (comma)" : "");
    ASSERT_EQ(ok, c.value.has_value()) << where;
    const float want = c.value.value_or(0.0f);
    // NaN differs from itself, so an equality check could not pass for it.
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(got)) << where;
    } else {
      EXPECT_EQ(got, want) << where;
    }
  }
}

TEST_F(CultureTest, ZerosReadAsPositiveZeroUnlessTheyUnderflow) {
  float got = 1.0f;
  ASSERT_TRUE(Culture::TryParseFloat("-0.0", got));
  EXPECT_FALSE(std::signbit(got));
  // As a double, -1e-50 is not zero; narrowing it to float gives a zero that keeps the minus sign.
  ASSERT_TRUE(Culture::TryParseFloat("-1e-50", got));
  EXPECT_TRUE(std::signbit(got));
  EXPECT_EQ(got, 0.0f);
}

TEST_F(CultureTest, FormatsOneDecimal) {
  struct Case {
    K culture;
    float value;
    std::string text;
  };
  // Values are first cut to seven significant digits, then rounded to one decimal with halves
  // going away from zero: 0.25 gives 0.3 and -1.25 gives -1.3. A result that rounds to zero loses
  // its minus sign, and no group marks are written.
  const Case cases[] = {
      {K::Invariant, 60.0f, "60.0"},
      {K::Invariant, 59.98f, "60.0"},
      {K::Invariant, 12.34f, "12.3"},
      {K::Invariant, 0.0f, "0.0"},
      {K::Invariant, 0.04f, "0.0"},
      {K::Invariant, 0.05f, "0.1"},
      {K::Invariant, 0.25f, "0.3"},
      // 0.35f lies just below 0.35, but seven significant digits make it 0.3500000.
      {K::Invariant, 0.35f, "0.4"},
      {K::Invariant, 999.95f, "1000.0"},
      {K::Invariant, -1.25f, "-1.3"},
      {K::Invariant, -0.04f, "0.0"},
      {K::Invariant, -0.0f, "0.0"},
      {K::Invariant, 123456789.0f, "123456800.0"},
      {K::Invariant, 1e-20f, "0.0"},
      {K::Invariant, std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {K::Invariant, std::numeric_limits<float>::infinity(), "Infinity"},
      {K::Invariant, -std::numeric_limits<float>::infinity(), "-Infinity"},
      {K::Comma, 12.5f, "12,5"},
      {K::Comma, 1234.5f, "1234,5"},
      {K::Comma, -0.5f, "-0,5"},
  };
  for (const auto& c : cases) {
    Culture::SetCurrent(c.culture);
    EXPECT_EQ(Culture::FormatF1(c.value), c.text) << c.value;
  }
}

}  // namespace
