// Scales the pixel font up and rims it.
#include "pictures/Lettering.h"

#include <vector>

#include "common/BitmapFont.h"

namespace kelvast::demo {

// Letters only; BigText adds rim and shadow itself.
int BigTextWidth(std::string_view text, int scale) { return FontWidth(text) * scale; }

void BigText(TCanvas& c, std::string_view text, int x, int y, int scale,
             const std::function<uint8_t(int, int)>& fill, uint8_t outline, int rim, int shadow) {
  // The mask covers the letters plus a rim on each side, the shadow and two spare pixels. Values:
  // 0 empty, 1 letter, 2 rim or shadow.
  int w = BigTextWidth(text, scale) + 2 * rim + shadow + 2, h = 7 * scale + 2 * rim + shadow + 2;
  std::vector<uint8_t> mask(static_cast<size_t>(w) * h, 0);
  auto at = [&](int i, int j) -> uint8_t& { return mask[static_cast<size_t>(j) * w + i]; };
  ForEachFontPixel(text, [&](int gx, int gy) {
    for (int j = 0; j < scale; ++j)
      for (int i = 0; i < scale; ++i) at(rim + gx * scale + i, rim + gy * scale + j) = 1;
  });
  // Rim and shadow: every pixel within `rim` (square distance) of a letter,
  // and the letters' shape moved down-right.
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      if (at(i, j) == 1) continue;
      bool near = false;
      for (int dj = -rim; dj <= rim && !near; ++dj)
        for (int di = -rim; di <= rim && !near; ++di) {
          int ii = i + di, jj = j + dj;
          // A square window limited to Manhattan distance rim + rim / 2 cuts the corners: for rim
          // 2 the bound is 3, so a letter two across and two down is not near.
          if (ii >= 0 && jj >= 0 && ii < w && jj < h && at(ii, jj) == 1 && std::abs(di) + std::abs(dj) <= rim + rim / 2)
            near = true;
        }
      // Shadow: a letter pixel s steps up-left, for s from 1 to shadow.
      for (int s = 1; s <= shadow && !near; ++s) {
        int ii = i - s, jj = j - s;
        if (ii >= 0 && jj >= 0 && at(ii, jj) == 1) near = true;
      }
      if (near) at(i, j) = 2;
    }
  }
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // The mask is offset by rim, so the letters' top left lands on (x, y) and fill gets
      // coordinates measured from there.
      if (at(i, j) == 1) c.Set(x - rim + i, y - rim + j, fill(i - rim, j - rim));
      else if (at(i, j) == 2) c.Set(x - rim + i, y - rim + j, outline);
    }
}

}  // namespace kelvast::demo
