// The game's seedable random generator, and a second stream for cosmetic effects.
#include "state/Random.h"

#include <chrono>

namespace kelvast {

namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kIncrement = 1442695040888963407ULL;
}  // namespace

void TRandomStream::Seed(uint64_t seed) {
  state_ = 0;
  NextWord();
  state_ += seed;
  NextWord();
}

uint32_t TRandomStream::NextWord() {
  uint64_t old = state_;
  state_ = old * kMultiplier + kIncrement;
  auto xorShifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
  auto rotation = static_cast<uint32_t>(old >> 59);
  return (xorShifted >> rotation) | (xorShifted << ((32 - rotation) & 31));
}

int32_t TRandomStream::Next(int32_t n) {
  if (n <= 0) return 0;
  // Lemire's multiply-and-reject: uniform without a division per draw.
  auto range = static_cast<uint32_t>(n);
  uint64_t product = uint64_t{NextWord()} * range;
  auto low = static_cast<uint32_t>(product);
  if (low < range) {
    uint32_t threshold = (0u - range) % range;
    while (low < threshold) {
      product = uint64_t{NextWord()} * range;
      low = static_cast<uint32_t>(product);
    }
  }
  return static_cast<int32_t>(product >> 32);
}

void TRandom::Seed(uint64_t seed) {
  game_.Seed(seed);
  // Keeps the cosmetic stream apart from the game stream for the same seed.
  cosmetic_.Seed(seed ^ kCosmeticSalt);
}

void TRandom::SeedFromClock() {
  auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  Seed(static_cast<uint64_t>(ticks));
}

}  // namespace kelvast
