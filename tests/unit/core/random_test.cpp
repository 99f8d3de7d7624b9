/*
 * Checks the generator's spread, its reseeding and its repeatability. Seeding one object again
 * with an unchanged value must lead to new numbers, yet two fresh objects given the same seed must
 * agree.
 */
#include "core/random.h"

#include <gtest/gtest.h>

#include <set>

namespace veloria {
namespace {

TEST(RandomizerTest, DrawsUniformNumbersBelowOne) {
  Randomizer random;
  random.Seed(43200.25);
  int buckets[10] = {};
  for (int i = 0; i < 100000; ++i) {
    const double r = random.Next();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    ++buckets[static_cast<int>(r * 10)];
  }
  // Each bucket expects 10000 draws; 500 is about five standard deviations, and the fixed seed
  // keeps the counts the same on every run.
  for (int count : buckets) EXPECT_NEAR(count, 10000, 500);
}

TEST(RandomizerTest, SeedingAgainWithTheSameClockDoesNotRepeatTheNumbers) {
  Randomizer random;
  std::set<double> drawn;
  for (int row = 0; row < 1000; ++row) {
    random.Seed(1234.5);  // the clock has not moved between rows
    drawn.insert(random.Next());
  }
  EXPECT_EQ(drawn.size(), 1000u);
}

TEST(RandomizerTest, TheSameSeedsGiveTheSameSequence) {
  Randomizer a, b;
  a.Seed(7);
  b.Seed(7);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Next(), b.Next());
}

}  // namespace
}  // namespace veloria
