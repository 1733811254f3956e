// The seedable random streams: range, empty ranges, repeatability and spread.
#include <gtest/gtest.h>

#include <array>

#include "shell/Random.h"

namespace kelvast {
namespace {

// Both streams return 0 for any n of 0 or less, down to INT32_MIN. For n = 1 the only value in [0,
// 1) is 0, so the last check holds whatever the seed.
TEST(RandomTest, EmptyOrNegativeRangesGiveZero) {
  SeedRandom(1);
  for (int32_t n : {0, -1, -4800, INT32_MIN}) {
    EXPECT_EQ(random(n), 0) << n;
    EXPECT_EQ(CosmeticRandom(n), 0) << n;
  }
  EXPECT_EQ(random(1), 0);
}

TEST(RandomTest, SameSeedSameDraws) {
  SeedRandom(12345);
  std::vector<int32_t> first;
  for (int k = 0; k < 50; ++k) first.push_back(random(1000000));
  // Reseeding with the same value restarts the stream, so the 50 draws repeat exactly. A seed one
  // apart gives a different sequence.
  SeedRandom(12345);
  std::vector<int32_t> again;
  for (int k = 0; k < 50; ++k) again.push_back(random(1000000));
  EXPECT_EQ(first, again);
  SeedRandom(12346);
  std::vector<int32_t> other;
  for (int k = 0; k < 50; ++k) other.push_back(random(1000000));
  EXPECT_NE(first, other);
}

TEST(RandomTest, DrawsSpreadEvenlyOverTheRange) {
  SeedRandom(7);
  std::array<int, 10> counts{};
  for (int k = 0; k < 100000; ++k) {
    int32_t value = random(10);
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 10);
    ++counts[static_cast<size_t>(value)];
  }
  // 100000 draws over 10 values expect 10000 each, and the tolerance of 500 allows a 5% drift per
  // bucket.
  for (int count : counts) EXPECT_NEAR(count, 10000, 500);
  // The largest range still stays inside.
  for (int k = 0; k < 1000; ++k) {
    // With n = INT32_MAX every draw must still lie in [0, INT32_MAX).
    int32_t value = random(INT32_MAX);
    ASSERT_GE(value, 0);
    ASSERT_LT(value, INT32_MAX);
  }
}

// Cosmetic draws come from a separate stream. After reseeding with 99, 1000 cosmetic draws between
// the first and second game draws still leave the second draw equal to b.
TEST(RandomTest, CosmeticDrawsLeaveTheGameStreamAlone) {
  SeedRandom(99);
  int32_t a = random(100000);
  int32_t b = random(100000);
  SeedRandom(99);
  EXPECT_EQ(random(100000), a);
  for (int k = 0; k < 1000; ++k) CosmeticRandom(4800);
  EXPECT_EQ(random(100000), b);
}

}  // namespace
}  // namespace kelvast
