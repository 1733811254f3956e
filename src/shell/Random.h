// The game's seedable random generator, and a second stream for cosmetic effects.
#pragma once

#include <cstdint>

namespace kelvast {

// A small deterministic generator (PCG32): the same seed gives the same draws on
// every machine, so headless runs replay exactly.
class TRandomStream {
 public:
  explicit TRandomStream(uint64_t seed = 0) { Seed(seed); }

  void Seed(uint64_t seed);
  // Uniform in 0..n - 1 without bias; 0 when n <= 0.
  int32_t Next(int32_t n);
  uint32_t NextWord();

 private:
  uint64_t state_ = 0;
};

// The one generator of game logic: a uniform integer in 0..n - 1, and 0 for n <= 0.
int32_t random(int32_t n);

// Transition blocks, mosaic offsets and other effects that must never shift the
// game's own draws.
int32_t CosmeticRandom(int32_t n);

// Seeds both streams (the cosmetic one from a value derived from the seed).
void SeedRandom(uint64_t seed);
// Seeds both streams from the clock, for ordinary play.
void SeedRandomFromClock();

}  // namespace kelvast
