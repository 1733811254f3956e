// The panorama (a day sky with clouds that repeats sideways) and two pictures for events: a crystal and an old map.
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/Paint.h"
#include "common/Palette.h"
#include "pictures/Lettering.h"
#include "pictures/ScreenArt.h"

namespace kelvast::demo {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A cumulus cloud: round puffs along a flat base.
struct TPuff {
  double X, Y, R;
};

std::vector<TPuff> CloudPuffs() {
  TRandom rnd(401);
  std::vector<TPuff> puffs;
  const int clouds[5][3] = {{30, 70, 60}, {150, 120, 80}, {250, 50, 44}, {200, 175, 70}, {60, 190, 50}};
  for (const auto& cl : clouds) {
    int cx = cl[0], base = cl[1], width = cl[2];
    int count = width / 8;
    for (int k = 0; k < count; ++k) {
      double t = (k + 0.5) / count;
      double r = 6 + std::sin(t * kPi) * width * 0.16 + rnd.Unit() * 4;
      puffs.push_back({cx - width / 2.0 + t * width, base - r * 0.55, r});
    }
  }
  return puffs;
}

// Distance inside the nearest puff relative to its radius, and the puff's
// vertical position of the pixel (-1 top .. 1 bottom); the sky repeats every
// 320 pixels, so puffs are measured around the seam too.
bool InCloud(const std::vector<TPuff>& puffs, int x, int y, double& ny, double& depth) {
  bool inside = false;
  depth = 0;
  for (const TPuff& p : puffs) {
    for (int wrap = -320; wrap <= 320; wrap += 320) {
      double dx = x + 0.5 - (p.X + wrap), dy = y + 0.5 - p.Y;
      double d = std::hypot(dx, dy) / p.R;
      // Flat bottoms: nothing below the puff's base line.
      if (d < 1.0 && dy < p.R * 0.55) {
        double inner = 1 - d;
        if (!inside || dy / p.R < ny) ny = dy / p.R;
        depth = std::max(depth, inner);
        inside = true;
      }
    }
  }
  return inside;
}

}  // namespace

TIndexedImage DrawSkyPanorama() {
  const TPalette& p = Colors();
  TIndexedImage image(320, 240);
  image.Palette = p.Table;
  TCanvas c(image);
  std::vector<TPuff> puffs = CloudPuffs();
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      double level = 5.0 + y / 240.0 * 4.5;
      uint8_t v = Shade(p.Sky, level, x, y);
      double ny = 0, depth = 0;
      if (InCloud(puffs, x, y, ny, depth)) {
        // White tops, grey-blue undersides, a lighter rim against the sky.
        double lum = ny < -0.35 ? 8.0 : ny < 0.1 ? 7.0 : ny < 0.4 ? 6.0 : 5.0;
        v = depth < 0.08 ? p.Grey[7] : ShadeFlat(p.Grey, lum);
      }
      c.Set(x, y, v);
    }
  }
  return image;
}

TIndexedImage DrawCrystalPicture() {
  const TPalette& p = Colors();
  TIndexedImage image(64, 80);
  image.Palette = p.Table;
  TCanvas c(image);
  // A glow of dithered light around the crystal; index 0 stays see-through.
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 64; ++x) {
      double d = std::hypot((x - 32) / 28.0, (y - 42) / 36.0);
      if (d < 1.0 && Bayer(x, y) < (1.0 - d) * 0.9) c.Set(x, y, d < 0.55 ? p.ClothPurple[4] : p.ClothPurple[3]);
    }
  // Three shards: each a long hexagon, lit face on the left.
  struct TShard { int Cx, Top, Bottom, Half; };
  const TShard shards[] = {{22, 30, 70, 6}, {42, 26, 72, 7}, {32, 8, 74, 9}};
  for (const TShard& s : shards) {
    for (int y = s.Top; y < s.Bottom; ++y) {
      int half = std::min(s.Half, (y - s.Top) * s.Half / 8 + 1);
      half = std::min(half, (s.Bottom - y) * 2);
      for (int i = -half; i <= half; ++i) {
        uint8_t v = i < -half / 3 ? p.Water[8] : i < half / 3 ? p.Water[6] : p.Water[4];
        if (i == 0) v = p.Grey[8];
        c.Set(s.Cx + i, y, v);
      }
    }
  }
  // A base of rock.
  c.FillEllipse(10, 66, 44, 12, p.Rock[2]);
  c.FillEllipse(12, 66, 30, 6, p.Rock[4]);
  for (int k = 0; k < 4; ++k) {
    int sx = 12 + k * 13, sy = 12 + (k * 17) % 40;
    c.Set(sx, sy, p.Grey[8]);
    c.Set(sx - 1, sy, p.Water[7]);
    c.Set(sx + 1, sy, p.Water[7]);
    c.Set(sx, sy - 1, p.Water[7]);
    c.Set(sx, sy + 1, p.Water[7]);
  }
  // Outline only around the crystal and the rock, not the glow.
  TIndexedImage solid(64, 80);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t v = image.At(x, y);
      if (v != p.ClothPurple[3] && v != p.ClothPurple[4]) solid.Set(x, y, v);
    }
  TCanvas solidCanvas(solid);
  solidCanvas.OutlineOuter(p.Outline);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 64; ++x)
      if (solid.At(x, y) == p.Outline && image.At(x, y) != p.Outline) image.Set(x, y, p.Outline);
  return image;
}

TIndexedImage DrawOldMapPicture() {
  const TPalette& p = Colors();
  const int w = 160, h = 120;
  TIndexedImage image(w, h);
  image.Palette = p.Table;
  TCanvas c(image);
  auto land = [](int x, int y) {
    double n = 0.6 * TileNoise(x, y, 32, 1 << 16, 421) + 0.4 * TileNoise(x, y, 12, 1 << 16, 422);
    double fall = std::hypot((x - 70) / 80.0, (y - 60) / 60.0);
    return n - fall * 0.55;
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Parchment, darker and burnt toward the edges.
      double edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
      double rag = TileNoise(x, y, 6, 1 << 16, 423) * 4;
      double corner = std::min(std::hypot(std::min(x, w - 1 - x), std::min(y, h - 1 - y)), 99.0);
      if (edge + rag < 3 || corner < 5) continue;  // torn away: transparent
      double level = 2.6 + (TileNoise(x, y, 16, 1 << 16, 424) - 0.5) * 1.0 - (edge < 12 ? (12 - edge) * 0.12 : 0);
      uint8_t v = Shade(p.Sand, level, x, y);
      if (edge + rag < 5) v = p.Dirt[1];
      double l = land(x, y);
      bool inLand = l > 0.18;
      bool coast = inLand != (land(x + 1, y) > 0.18) || inLand != (land(x, y + 1) > 0.18);
      if (coast) v = p.Dirt[0];
      else if (!inLand && (x + y) % 6 == 0 && l > 0.10) v = p.Dirt[2];  // hatched shallows
      else if (!inLand && Bayer(x, y) < 0.45) v = p.Water[5];         // a faded blue wash
      c.Set(x, y, v);
    }
  }
  auto ink = p.Dirt[0];
  // Mountains: little peaks along a ridge.
  for (int k = 0; k < 5; ++k) {
    int mx = 86 + k * 8, my = 84 + (k % 2) * 4;
    for (int j = 0; j < 6; ++j) {
      c.Set(mx - j, my + j, ink);
      c.Set(mx + j, my + j, ink);
    }
  }
  // Forest: round tree marks.
  for (int k = 0; k < 9; ++k) {
    int tx = 40 + (k % 3) * 7 + (k / 3) * 3, ty = 60 + (k / 3) * 6;
    c.FrameRect(tx, ty, 4, 4, p.ClothGreen[1]);
    c.Set(tx + 1, ty + 4, ink);
  }
  // The town: three houses.
  for (int k = 0; k < 3; ++k) {
    int hx = 88 + k * 7, hy = 70 - (k % 2) * 4;
    c.FrameRect(hx, hy, 6, 5, ink);
    c.Set(hx + 1, hy - 1, ink);
    c.Set(hx + 2, hy - 2, ink);
    c.Set(hx + 3, hy - 2, ink);
    c.Set(hx + 4, hy - 1, ink);
  }
  // The route from the town to the cave, dotted, and a red cross at the cave.
  for (int t = 0; t < 40; ++t) {
    double u = t / 39.0;
    int x = static_cast<int>(92 - u * 20 + std::sin(u * kPi * 2) * 6);
    int y = static_cast<int>(66 - u * 24);
    if (t % 3 != 2) c.Set(x, y, p.ClothRed[1]);
  }
  for (int k = -3; k <= 3; ++k) {
    c.Set(72 + k, 40 + k, p.ClothRed[2]);
    c.Set(72 + k, 40 - k, p.ClothRed[2]);
    c.Set(73 + k, 40 + k, p.ClothRed[2]);
    c.Set(73 + k, 40 - k, p.ClothRed[2]);
  }
  // A compass rose in the sea.
  int cx = 140, cy = 24;
  for (int k = -7; k <= 7; ++k) {
    c.Set(cx + k, cy, ink);
    c.Set(cx, cy + k, ink);
  }
  for (int k = -3; k <= 3; ++k) {
    c.Set(cx + k, cy + k, p.Dirt[1]);
    c.Set(cx + k, cy - k, p.Dirt[1]);
  }
  BigText(c, "N", cx - 2, cy - 16, 1, [ink](int, int) { return ink; }, p.Sand[3], 0, 0);
  return image;
}

}  // namespace kelvast::demo
