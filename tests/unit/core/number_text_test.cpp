/*
 * Pins down how text becomes a number and how a double becomes an integer. ParseNumber takes the
 * whole text or reports nothing, while LeadingNumber takes what it can from the front and falls
 * back to 0. RoundHalfEvenTo and FloorTo give an empty result when the integer does not fit the
 * requested type. The text rules run as parameterized tables, so every row is a test of its own.
 */
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace veloria {
namespace {

struct ParseCase {
  std::string text;
  std::optional<double> number;
  // GoogleTest finds this through the argument's type and prints the quoted text in place of the
  // object's raw bytes.
  friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }
};

class ParseNumberTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberTest, ReadsTheWholeTextOrNothing) {
  // Both sides are optionals, so a failed parse is not confused with a parsed 0.
  EXPECT_EQ(ParseNumber(GetParam().text), GetParam().number) << "text: '" << GetParam().text << "'";
}

// Blanks may surround the number but not split it: " 4 " gives 4, "1 2" nothing. An exponent mark
// needs digits after it, so "1e" is refused whole rather than read as 1.
INSTANTIATE_TEST_SUITE_P(Texts, ParseNumberTest,
                         ::testing::Values(ParseCase{"0", 0.0}, ParseCase{"2", 2.0}, ParseCase{"3.9", 3.9},
                                           ParseCase{" 4 ", 4.0}, ParseCase{"\t4\t", 4.0}, ParseCase{"-1", -1.0},
                                           ParseCase{"+7", 7.0}, ParseCase{".5", 0.5}, ParseCase{"5.", 5.0},
                                           ParseCase{"1e3", 1000.0}, ParseCase{"70000", 70000.0},
                                           ParseCase{"abc", std::nullopt}, ParseCase{"", std::nullopt},
                                           ParseCase{"  ", std::nullopt}, ParseCase{"12ab", std::nullopt},
                                           ParseCase{"1 2", std::nullopt}, ParseCase{"-", std::nullopt},
                                           ParseCase{".", std::nullopt}, ParseCase{"1e", std::nullopt}));

struct LeadingCase {
  std::string text;
  // A plain double, because text without a leading number yields 0, the same as a real zero.
  double number;
  friend void PrintTo(const LeadingCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }
};

class LeadingNumberTest : public ::testing::TestWithParam<LeadingCase> {};

TEST_P(LeadingNumberTest, TakesTheLongestLeadingNumberIgnoringBlanks) {
  EXPECT_EQ(LeadingNumber(GetParam().text), GetParam().number) << "text: '" << GetParam().text << "'";
}

// Blanks are skipped even between digits, so "12 34" gives 1234. Reading stops at the first
// character that cannot continue the number, and it does not search further on: ":1234" gives 0.
INSTANTIATE_TEST_SUITE_P(Texts, LeadingNumberTest,
                         ::testing::Values(LeadingCase{"1234", 1234}, LeadingCase{" 1234", 1234},
                                           LeadingCase{"12 34", 1234}, LeadingCase{"1234abc", 1234},
                                           LeadingCase{"-5", -5}, LeadingCase{"2.5", 2.5}, LeadingCase{"abc", 0},
                                           LeadingCase{"", 0}, LeadingCase{":1234", 0}));

TEST(RoundingTest, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(RoundHalfEvenTo<std::int32_t>(2.5), 2);
  EXPECT_EQ(RoundHalfEvenTo<std::int32_t>(3.5), 4);
  EXPECT_EQ(RoundHalfEvenTo<std::int32_t>(-2.5), -2);
  EXPECT_EQ(RoundHalfEvenTo<std::int32_t>(-3.5), -4);
  EXPECT_EQ(RoundHalfEvenTo<std::int32_t>(683.5), 684);
  EXPECT_EQ(RoundHalfEvenTo<std::int32_t>(2.4999), 2);
  EXPECT_EQ(RoundHalfEvenTo<std::int32_t>(2.5001), 3);
}

TEST(RoundingTest, ResultsOutsideTheTypeGiveNothing) {
  // The range is checked on the rounded result, not on the input: 2147483647.4 lies above the
  // largest value but rounds down to it, while .6 rounds up past it.
  EXPECT_EQ(RoundHalfEvenTo<std::int32_t>(2147483647.4), 2147483647);
  EXPECT_EQ(RoundHalfEvenTo<std::int32_t>(2147483647.6), std::nullopt);
  EXPECT_EQ(RoundHalfEvenTo<std::int32_t>(-2147483648.5), -2147483648LL);
  EXPECT_EQ(RoundHalfEvenTo<std::int32_t>(-2147483649.0), std::nullopt);
  // The even neighbour of 32767.5 is 32768, one too many for 16 bits; flooring 32767.9 still fits.
  EXPECT_EQ(RoundHalfEvenTo<std::int16_t>(32767.5), std::nullopt);
  EXPECT_EQ(FloorTo<std::int16_t>(32767.9), 32767);
  // Flooring goes towards minus infinity, so this becomes -32769 and does not fit.
  EXPECT_EQ(FloorTo<std::int16_t>(-32768.5), std::nullopt);
  EXPECT_EQ(FloorTo<std::int16_t>(3.9), 3);
  EXPECT_EQ(FloorTo<std::int16_t>(-0.5), -1);
}

}  // namespace
}  // namespace veloria
