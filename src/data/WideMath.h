// Small arithmetic on game values computed wide: clamping into 32 bits, a modulo that
// never goes negative, and a fallback for values that are not finite.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kelvast {

inline int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// value mod size in 0..size-1 for a positive size (a wrapping coordinate).
inline int32_t FloorMod(int64_t value, int64_t size) {
  const int64_t r = value % size;
  return static_cast<int32_t>(r < 0 ? r + size : r);
}

inline double FiniteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace kelvast
