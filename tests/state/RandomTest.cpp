// The seedable random streams: range, empty ranges, repeatability and spread.
#include <gtest/gtest.h>

#include <array>

#include "state/Random.h"

namespace kelvast {
namespace {

TEST(RandomTest, EmptyOrNegativeRangesGiveZero) {
  TRandom random;
  random.Seed(1);
  // A bound of 0 or less gives 0 from both streams, including INT32_MIN.
  for (int32_t n : {0, -1, -4800, INT32_MIN}) {
    EXPECT_EQ(random.Next(n), 0) << n;
    EXPECT_EQ(random.Cosmetic(n), 0) << n;
  }
  // A range of 1 can only give 0.
  EXPECT_EQ(random.Next(1), 0);
}

TEST(RandomTest, SameSeedSameDraws) {
  TRandom random;
  random.Seed(12345);
  std::vector<int32_t> first;
  for (int k = 0; k < 50; ++k) first.push_back(random.Next(1000000));
  random.Seed(12345);
  std::vector<int32_t> again;
  for (int k = 0; k < 50; ++k) again.push_back(random.Next(1000000));
  // Reseeding with the same value repeats all 50 draws. The next seed differs by one and must give
  // a different run.
  EXPECT_EQ(first, again);
  random.Seed(12346);
  std::vector<int32_t> other;
  for (int k = 0; k < 50; ++k) other.push_back(random.Next(1000000));
  EXPECT_NE(first, other);
}

TEST(RandomTest, DrawsSpreadEvenlyOverTheRange) {
  TRandom random;
  random.Seed(7);
  std::array<int, 10> counts{};
  for (int k = 0; k < 100000; ++k) {
    int32_t value = random.Next(10);
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 10);
    ++counts[static_cast<size_t>(value)];
  }
  // 100,000 draws over 10 values give 10,000 each on average. The standard deviation is about 95,
  // so a tolerance of 500 is over five deviations.
  for (int count : counts) EXPECT_NEAR(count, 10000, 500);
  // The largest range still stays inside.
  for (int k = 0; k < 1000; ++k) {
    // Even the largest bound keeps every draw at least 0 and below the bound.
    int32_t value = random.Next(INT32_MAX);
    ASSERT_GE(value, 0);
    ASSERT_LT(value, INT32_MAX);
  }
}

TEST(RandomTest, CosmeticDrawsLeaveTheGameStreamAlone) {
  TRandom random;
  random.Seed(99);
  int32_t a = random.Next(100000);
  int32_t b = random.Next(100000);
  random.Seed(99);
  EXPECT_EQ(random.Next(100000), a);
  // Cosmetic draws use their own stream. The second game draw after reseeding must still match b.
  for (int k = 0; k < 1000; ++k) random.Cosmetic(4800);
  EXPECT_EQ(random.Next(100000), b);
}

}  // namespace
}  // namespace kelvast
