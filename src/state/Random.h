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

// The game's two streams: one for game logic (random(n) of the rules) and one
// for transition blocks, mosaic offsets and other effects, which must never
// shift the game's own draws.
class TRandom {
 public:
  // A uniform integer in 0..n - 1 for the game's rules; 0 for n <= 0.
  int32_t Next(int32_t n) { return game_.Next(n); }
  int32_t Cosmetic(int32_t n) { return cosmetic_.Next(n); }

  // Seeds both streams (the cosmetic one from a value derived from the seed).
  void Seed(uint64_t seed);
  // Seeds both streams from the clock, for ordinary play.
  void SeedFromClock();

 private:
  TRandomStream game_;
  TRandomStream cosmetic_{kCosmeticSalt};
  static constexpr uint64_t kCosmeticSalt = 0x9E3779B97F4A7C15ULL;
};

}  // namespace kelvast
