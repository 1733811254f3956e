// The title picture (a lakeside castle at dusk under the game's name) and the game-over picture.
#include <algorithm>
#include <cmath>

#include "common/Paint.h"
#include "common/Palette.h"
#include "pictures/Foliage.h"
#include "pictures/Lettering.h"
#include "pictures/ScreenArt.h"

namespace kelvast::demo {

namespace {

constexpr int kW = 320, kH = 240;

// A ridge line across the picture: base height plus smooth noise.
int Ridge(int x, double base, double amplitude, int cell, uint32_t seed) {
  double n = 0.55 * TileNoise(x, 0, cell, 1 << 20, seed) + 0.25 * TileNoise(x, 0, cell / 2, 1 << 20, seed + 1) +
             0.12 * TileNoise(x, 0, std::max(2, cell / 5), 1 << 20, seed + 2) +
             0.08 * TileNoise(x, 0, std::max(2, cell / 12), 1 << 20, seed + 3);
  return static_cast<int>(base - n * amplitude);
}

void Sky(TCanvas& c, int horizon) {
  const TPalette& p = Colors();
  for (int y = 0; y < horizon; ++y) {
    double t = std::min(1.0, static_cast<double>(y) / 165);
    double level = 1.0 + std::pow(t, 1.5) * 14.4;
    for (int x = 0; x < kW; ++x) c.Set(x, y, Shade(p.Sky, level, x, y));
  }
  TRandom rnd(307);
  for (int k = 0; k < 140; ++k) {
    int x = rnd.Below(kW), y = static_cast<int>(std::pow(rnd.Unit(), 1.8) * horizon * 0.55);
    c.Set(x, y, rnd.Chance(0.2) ? p.Grey[8] : p.Sky[9]);
    if (rnd.Chance(0.08)) {  // a bigger, twinkling star
      c.Set(x - 1, y, p.Sky[8]);
      c.Set(x + 1, y, p.Sky[8]);
      c.Set(x, y - 1, p.Sky[8]);
      c.Set(x, y + 1, p.Sky[8]);
      c.Set(x, y, p.Grey[8]);
    }
  }
}

void Sun(TCanvas& c, int cx, int cy, int r) {
  const TPalette& p = Colors();
  for (int y = cy - r - 6; y <= cy + r + 6; ++y)
    for (int x = cx - r - 6; x <= cx + r + 6; ++x) {
      double d = std::hypot(x - cx, y - cy);
      if (d <= r) c.Set(x, y, d < r - 3 ? p.Fire[5] : p.Fire[4]);
      else if (d <= r + 6 && Bayer(x, y) < (r + 6 - d) / 8.0) c.Set(x, y, p.Sky[15]);
    }
}

// Mountains far away: bluish, lit on the flanks that face the sun at the
// left, snow on the high peaks; a nearer, darker range in front.
void Range(TCanvas& c, double base, double amplitude, int cell, uint32_t seed, double shade, bool snow) {
  const TPalette& p = Colors();
  for (int x = 0; x < kW; ++x) {
    int top = Ridge(x, base, amplitude, cell, seed);
    int slope = Ridge(x + 3, base, amplitude, cell, seed) - Ridge(x - 3, base, amplitude, cell, seed);
    bool lit = slope > 0;  // the ground falls away to the right: this flank faces the sun
    for (int y = top; y < 190; ++y) {
      double level = shade + (lit ? 1.0 : 0.0) - (y - top) * 0.025;
      if (snow && y - top < 4 + (x * 7 % 3) && top < base - amplitude * 0.55) level = lit ? 5.0 : 4.0;
      c.Set(x, y, Shade(p.Night, level, x, y));
    }
  }
}

void FarMountains(TCanvas& c) {
  Range(c, 168, 52, 70, 311, 2.6, true);
  Range(c, 180, 26, 40, 331, 1.4, false);
}

void Hills(TCanvas& c) {
  const TPalette& p = Colors();
  for (int x = 0; x < kW; ++x) {
    int top = Ridge(x, 182, 22, 40, 313);
    for (int y = top; y < 196; ++y) {
      double level = 2.2 - (y - top) * 0.05 + (y == top ? 1.0 : 0);
      c.Set(x, y, Shade(p.Leaf, level, x, y));
    }
  }
}

// A castle on the hills: towers with pointed roofs and lit windows.
void Castle(TCanvas& c, int x0, int base) {
  const TPalette& p = Colors();
  struct TTower { int X, W, H; };
  const TTower towers[] = {{0, 10, 34}, {22, 12, 50}, {44, 10, 38}, {8, 30, 24}};
  for (const TTower& t : towers) {
    int top = base - t.H;
    for (int y = top; y < base; ++y)
      for (int x = x0 + t.X; x < x0 + t.X + t.W; ++x)
        c.Set(x, y, x == x0 + t.X ? p.Stone[3] : (x == x0 + t.X + t.W - 1 ? p.Stone[0] : p.Stone[1]));
    if (t.W < 20) {
      // A pointed roof.
      for (int j = 0; j < t.W; ++j) {
        int half = t.W / 2 + 1 - j / 2;
        for (int i = -half; i < half; ++i)
          c.Set(x0 + t.X + t.W / 2 + i, top - 1 - j, i < 0 ? p.RoofBlue[2] : p.RoofBlue[1]);
      }
      for (int k = 0; k < 2; ++k) c.FillRect(x0 + t.X + t.W / 2 - 1, top + 6 + k * 10, 2, 3, p.Fire[4]);
    } else {
      for (int i = 0; i < t.W; i += 4) c.FillRect(x0 + t.X + i, top - 3, 2, 3, p.Stone[1]);
      c.FillRect(x0 + t.X + 12, base - 10, 6, 10, p.Night[0]);
      c.FillRect(x0 + t.X + 4, top + 6, 2, 3, p.Fire[4]);
      c.FillRect(x0 + t.X + 24, top + 6, 2, 3, p.Fire[4]);
    }
  }
  // A banner on the keep.
  c.VLine(x0 + 28, base - 62, 12, p.Grey[3]);
  c.FillRect(x0 + 29, base - 62, 6, 4, p.ClothRed[3]);
}

// The lake mirrors what lies above its shore, darker and broken by ripples.
void Lake(TCanvas& c, int shore) {
  const TPalette& p = Colors();
  for (int y = shore; y < kH; ++y) {
    int depth = y - shore;
    int mirror = shore - 1 - depth - (static_cast<int>(Hash2(y, 0, 317) * 3));
    for (int x = 0; x < kW; ++x) {
      int wobble = static_cast<int>(std::lround(std::sin((y * 0.9) + x * 0.05) * (1 + depth / 12.0)));
      uint8_t v = c.At(std::clamp(x + wobble, 0, kW - 1), std::max(0, mirror));
      // Mirror colours shift into the water's own ramp, keeping brightness.
      const TColorTable& t = Colors().Table;
      double lum = (t[v].R * 0.3 + t[v].G * 0.5 + t[v].B * 0.2) / 255.0;
      double level = 0.5 + lum * 6.0 - depth * 0.02;
      if (Hash2(x / 6, y, 319) > 0.93) level += 1.5;  // glints
      c.Set(x, y, Shade(p.Water, level, x, y));
    }
  }
}

// Dark pines framing the picture at its sides.
void Pines(TCanvas& c, int cx, int base, int height) {
  const TPalette& p = Colors();
  for (int j = 0; j < height; ++j) {
    int tier = j % (height / 5 + 1);
    int half = 2 + (j * 10 / height) + tier / 2;
    for (int i = -half; i <= half; ++i)
      c.Set(cx + i, base - height + j, (i < 0 && tier < 3) ? p.Leaf[1] : p.Leaf[0]);
  }
  c.FillRect(cx - 1, base - 4, 3, 6, p.Wood[0]);
}

uint8_t GoldLetter(int, int py) {
  const TPalette& p = Colors();
  // Bright at the top of each letter, deeper gold below, with a shine band.
  if (py < 3) return p.Gold[4];
  if (py < 12) return p.Gold[3];
  if (py < 14) return p.Gold[4];
  if (py < 25) return p.Gold[2];
  return p.Gold[1];
}

}  // namespace

TIndexedImage DrawTitle() {
  const TPalette& p = Colors();
  TIndexedImage image(kW, kH);
  image.Palette = p.Table;
  TCanvas c(image);
  const int shore = 196;
  Sky(c, shore);
  Sun(c, 96, 134, 17);
  FarMountains(c);
  Hills(c);
  Castle(c, 206, 186);
  Lake(c, shore);
  Pines(c, 10, 240, 120);
  Pines(c, 28, 240, 86);
  Pines(c, 306, 240, 130);
  Pines(c, 288, 240, 80);

  // A crescent moon over the castle, for the vale's name.
  c.ForEllipse(262, 100, 18, 18, [&](int i, int j, double nx, double ny) {
    double cx = nx - 0.55, cy = ny + 0.25;
    if (cx * cx + cy * cy > 0.8) c.Set(i, j, nx + ny < -0.2 ? p.Cream[4] : p.Cream[3]);
  });

  const char* name = "MOONLIT VALE";
  int scale = 4;
  int x = (kW - BigTextWidth(name, scale)) / 2;
  BigText(c, name, x, 30, scale, [](int px, int py) { return GoldLetter(px, py * 5 / 4); }, p.Outline, 2, 3);
  const char* subtitle = "A SMALL ADVENTURE";
  int sx = (kW - BigTextWidth(subtitle, 1)) / 2;
  BigText(c, subtitle, sx, 70, 1, [&p](int, int) { return p.Cream[3]; }, p.Outline, 1, 1);
  return image;
}

TIndexedImage DrawGameOver() {
  const TPalette& p = Colors();
  TIndexedImage image(kW, kH);
  image.Palette = p.Table;
  TCanvas c(image);
  // A night that goes from black at the top to a dull red at the ground.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      double t = static_cast<double>(y) / kH;
      // Below y 120 a red glow mixes in, thicker toward the ground.
      double red = (y - 120) / 60.0;
      c.Set(x, y, Bayer(x, y) < red ? Shade(p.RoofRed, red * 1.5 - 0.6, x, y)
                                    : Shade(p.Night, 0.2 + t * 2.6, x, y));
    }
  // A hill with a lone gravestone and a sword planted beside it.
  for (int x = 0; x < kW; ++x) {
    int top = 176 - static_cast<int>(18 * std::exp(-std::pow((x - 160) / 70.0, 2)));
    for (int y = top; y < kH; ++y) c.Set(x, y, y == top ? p.Night[2] : p.Night[0]);
  }
  c.FillRect(150, 134, 20, 26, p.Night[2]);
  c.FillEllipse(150, 126, 20, 16, p.Night[2]);
  c.VLine(152, 130, 30, p.Night[3]);
  c.FillRect(156, 140, 8, 2, p.Night[0]);
  c.FillRect(159, 136, 2, 14, p.Night[0]);
  c.FillRect(182, 130, 2, 32, p.Grey[2]);
  c.FillRect(178, 140, 10, 2, p.Grey[3]);
  c.FillRect(182, 136, 2, 4, p.Wood[1]);
  // A pale moon.
  c.ForEllipse(236, 36, 26, 26, [&](int i, int j, double nx, double ny) {
    c.Set(i, j, (nx + 0.35) * (nx + 0.35) + (ny - 0.1) * (ny - 0.1) < 0.5 ? p.Night[1] : p.Grey[6]);
  });
  const char* text = "GAME OVER";
  int scale = 4;
  BigText(c, text, (kW - BigTextWidth(text, scale)) / 2, 66, scale,
          [&p](int, int py) { return py < 4 ? p.ClothRed[4] : py < 16 ? p.ClothRed[3] : p.ClothRed[2]; },
          p.Outline, 2, 2);
  return image;
}

}  // namespace kelvast::demo
