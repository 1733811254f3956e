// Canopy shading: the nearest-on-top clump of a staggered grid decides each pixel.
#include "pictures/Foliage.h"

#include <cmath>

#include "common/Paint.h"

namespace kelvast::demo {

uint8_t CanopyPixel(int x, int y, int spacing, double radius, const TRamp& ramp, uint32_t seed) {
  int period = 16;
  int cells = period / spacing;
  double px = x + 0.5, py = y + 0.5;
  int gx = static_cast<int>(std::floor(px / spacing)), gy = static_cast<int>(std::floor(py / spacing));
  double best = -1e9, second = -1e9, bnx = 0, bny = 0;
  for (int j = gy - 1; j <= gy + 2; ++j) {
    for (int i = gx - 1; i <= gx + 1; ++i) {
      int wi = ((i % cells) + cells) % cells, wj = ((j % cells) + cells) % cells;
      double jx = (Hash2(wi, wj, seed) - 0.5) * spacing * 0.35;
      double jy = (Hash2(wi, wj, seed + 5) - 0.5) * spacing * 0.35;
      double cx = i * spacing + spacing / 2.0 + (j % 2 ? spacing / 2.0 : 0) + jx;
      double cy = j * spacing + spacing / 2.0 + jy;
      double nx = (px - cx) / radius, ny = (py - cy) / radius;
      // Clumps lower on screen lie in front: they win where they overlap.
      double h = 1 - (nx * nx + ny * ny) + cy * 0.02;
      if (h > best) {
        second = best;
        best = h;
        bnx = nx;
        bny = ny;
      } else if (h > second) {
        second = h;
      }
    }
  }
  double light = -0.55 * bnx - 0.8 * bny;  // toward the top-left light
  double level = (ramp.Count - 1) * (0.45 + 0.38 * light);
  if (best - second < 0.10 && bny < 0.2) level = 0.6;  // the seam under the clump in front
  if (Hash2(((x % 16) + 16) % 16, ((y % 16) + 16) % 16, seed + 9) > 0.9) level += 0.9;
  return Shade(ramp, level, x, y);
}

}  // namespace kelvast::demo
