// Noise, dithering and the canvas's shape drawing.
#include "common/Paint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace kelvast::demo {

// Each call advances the state by a fixed odd constant and scrambles it, so the sequence depends
// only on the seed.
uint64_t TRandom::Next() {
  // splitmix64: tiny, good enough for placing leaves and stars.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double Hash2(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^
               seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  // Keeps the low 24 bits over 2^24, so the result lies in [0, 1) in steps of 1/16777216.
  return (h & 0xFFFFFF) / 16777216.0;
}

namespace {

// Modulo that never goes negative: C++ % gives -1 for -1 % 4, this gives 3.
int Wrap(int v, int m) {
  int r = v % m;
  return r < 0 ? r + m : r;
}

// Smoothstep 3t^2 - 2t^3: 0 -> 0, 0.5 -> 0.5, 1 -> 1, with zero slope at both ends so blends have
// no kinks at lattice lines.
double Smooth(double t) { return t * t * (3 - 2 * t); }

}  // namespace

double TileNoise(double x, double y, int cell, int period, uint32_t seed) {
  int cells = std::max(1, period / cell);
  double fx = x / cell, fy = y / cell;
  int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
  double tx = Smooth(fx - ix), ty = Smooth(fy - iy);
  // Corners wrap modulo cells, so x and x + period hit the same corners: with cell 8 and period
  // 32, x = 33 gives ix = 4, wrapped to 0, like x = 1.
  auto at = [&](int cx, int cy) { return Hash2(Wrap(cx, cells), Wrap(cy, cells), seed); };
  double a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

double TileFractal(double x, double y, int period, uint32_t seed) {
  // Weights 0.5 + 0.3 + 0.2 sum to 1, so the result stays in [0, 1).
  return 0.5 * TileNoise(x, y, 8, period, seed) + 0.3 * TileNoise(x, y, 4, period, seed + 1) +
         0.2 * TileNoise(x, y, 2, period, seed + 2);
}

double Bayer(int x, int y) {
  static const int kMatrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // (k + 0.5) / 16 maps entries 0..15 to 1/32..31/32, never exactly 0 or 1.
  return (kMatrix[Wrap(y, 4)][Wrap(x, 4)] + 0.5) / 16.0;
}

uint8_t Shade(const TRamp& ramp, double level, int x, int y) {
  double lo = std::floor(level);
  // Adds one step where the fraction beats the threshold: level 2.3 gives 2 at threshold 0.53 and
  // 3 at 0.03; the index is not clamped, so level must keep both steps inside the ramp.
  int step = static_cast<int>(lo) + ((level - lo) > Bayer(x, y) ? 1 : 0);
  return ramp[step];
}

uint8_t ShadeFlat(const TRamp& ramp, double level) {
  return ramp[static_cast<int>(std::lround(level))];
}

void TCanvas::FillRect(int x, int y, int w, int h, uint8_t v) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Set(i, j, v);
}

void TCanvas::Line(int x0, int y0, int x1, int y1, uint8_t v) {
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
  for (;;) {
    Set(x0, y0, v);
    // Both endpoints are drawn; sx and sy let one loop serve every direction.
    if (x0 == x1 && y0 == y1) break;
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
}

void TCanvas::FrameRect(int x, int y, int w, int h, uint8_t v) {
  HLine(x, y, w, v);
  HLine(x, y + h - 1, w, v);
  VLine(x, y, h, v);
  VLine(x + w - 1, y, h, v);
}

void TCanvas::ForEllipse(int x, int y, int w, int h,
                         const std::function<void(int, int, double, double)>& paint) {
  double cx = x + w / 2.0, cy = y + h / 2.0, rx = w / 2.0, ry = h / 2.0;
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) {
      // Tests pixel centres: in a 4 x 4 box, pixel (0, 0) has nx = ny = -0.75, sum 1.125 > 1, so
      // it is left out.
      double nx = (i + 0.5 - cx) / rx, ny = (j + 0.5 - cy) / ry;
      if (nx * nx + ny * ny <= 1.0) paint(i, j, nx, ny);
    }
  }
}

void TCanvas::FillEllipse(int x, int y, int w, int h, uint8_t v) {
  ForEllipse(x, y, w, h, [&](int i, int j, double, double) { Set(i, j, v); });
}

void TCanvas::OutlineOuter(uint8_t v) {
  std::vector<uint8_t> mark(static_cast<size_t>(w_) * h_, 0);
  for (int y = 0; y < h_; ++y) {
    for (int x = 0; x < w_; ++x) {
      if (At(x, y) != 0) continue;
      bool touches = (Inside(x - 1, y) && At(x - 1, y) != 0 && At(x - 1, y) != v) ||
                     (Inside(x + 1, y) && At(x + 1, y) != 0 && At(x + 1, y) != v) ||
                     (Inside(x, y - 1) && At(x, y - 1) != 0 && At(x, y - 1) != v) ||
                     (Inside(x, y + 1) && At(x, y + 1) != 0 && At(x, y + 1) != v);
      // Marks first and paints in a second pass, so outline pixels set here spawn no further
      // outline; neighbours already equal to v do not count.
      if (touches) mark[static_cast<size_t>(y) * w_ + x] = 1;
    }
  }
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x)
      if (mark[static_cast<size_t>(y) * w_ + x]) Set(x, y, v);
}

void TCanvas::Replace(uint8_t from, uint8_t to) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x)
      if (At(x, y) == from) Set(x, y, to);
}

}  // namespace kelvast::demo
