// Paints the window skin region by region.
#include "pictures/SystemArt.h"

#include <cmath>

#include "common/BitmapFont.h"
#include "common/Paint.h"
#include "common/Palette.h"

namespace kelvast::demo {

namespace {

// Background: a deep blue, lighter at the top, in flat bands: it is
// stretched to the window's size, so any texture across would smear.
void Background(TCanvas& c) {
  const TPalette& p = Colors();
  for (int y = 0; y < 32; ++y) c.HLine(0, y, 32, ShadeFlat(p.Window, 4.4 - y * 0.1));
}

// A frame of 32 x 32 whose 8 x 8 pieces the renderer repeats along the
// edges: three rings (dark, light, mid) and a transparent middle.
void Frame(TCanvas& c) {
  const TPalette& p = Colors();
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      int ring = std::min(std::min(x, 31 - x), std::min(y, 31 - y));
      uint8_t v = 0;
      if (ring == 0) v = p.Window[0];
      else if (ring == 1) v = (x < 16 && y < 16) || y == 1 || x == 1 ? p.Grey[8] : p.Grey[6];
      else if (ring == 2) v = p.Window[6];
      else if (ring == 3) v = p.Window[1];
      c.Set(x, y, v);
    }
  }
  // Round off the outer corners.
  for (int k = 0; k < 4; ++k) {
    int cx = k % 2 ? 31 : 0, cy = k / 2 ? 31 : 0, dx = k % 2 ? -1 : 1, dy = k / 2 ? -1 : 1;
    c.Set(cx, cy, 0);
    c.Set(cx + dx, cy + dy, p.Window[0]);
  }
}

void Arrow(TCanvas& c, int x, int y, bool up) {
  const TPalette& p = Colors();
  c.FillRect(x, y, 16, 8, 0);
  for (int j = 0; j < 4; ++j) {
    int row = up ? y + 2 + j : y + 5 - j;
    c.HLine(x + 8 - 1 - j, row, 2 + 2 * j, j == 0 ? p.Grey[8] : p.Grey[7]);
    c.Set(x + 8 - 2 - j, row, p.Window[0]);
    c.Set(x + 8 + 1 + j, row, p.Window[0]);
  }
  c.HLine(x + 8 - 5, up ? y + 6 : y + 1, 10, p.Window[0]);
}

// The cursor: a bright border around a lighter blue; frame 1 is dimmer, so
// the active cursor pulses. Text is drawn over it.
void Cursor(TCanvas& c, bool bright) {
  const TPalette& p = Colors();
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      int ring = std::min(std::min(x, 31 - x), std::min(y, 31 - y));
      uint8_t v;
      if (ring == 0) v = bright ? p.Grey[8] : p.Grey[6];
      else if (ring == 1) v = bright ? p.Window[7] : p.Window[6];
      else v = bright ? (y < 16 ? p.Window[5] : p.Window[4]) : (y < 16 ? p.Window[4] : p.Window[3]);
      c.Set(x, y, v);
    }
  }
  for (int k = 0; k < 4; ++k) c.Set(k % 2 ? 31 : 0, k / 2 ? 31 : 0, 0);
}

// Equipment indicators, 8 x 8: better (green arrow up), same, worse (red
// arrow down), equipped; four steps of a small bounce.
void Icons(TCanvas& c) {
  const TPalette& p = Colors();
  static const int kBounce[4] = {0, -1, 0, 1};
  for (int step = 0; step < 4; ++step) {
    for (int kind = 0; kind < 4; ++kind) {
      int b = kBounce[step];
      int x0 = step * 8, y0 = kind * 8;
      auto put = [&](int x, int y, uint8_t v) { c.Set(x0 + x, y0 + y, v); };
      switch (kind) {
        case 0:
          for (int j = 0; j < 3; ++j)
            for (int i = 3 - j; i <= 4 + j; ++i) put(i, 1 + j + b, p.ClothGreen[4 - (j == 2)]);
          put(3, 4 + b, p.ClothGreen[3]); put(4, 4 + b, p.ClothGreen[3]);
          put(3, 5 + b, p.ClothGreen[2]); put(4, 5 + b, p.ClothGreen[2]);
          break;
        case 1:
          for (int i = 1; i < 7; ++i) { put(i, 2, p.Grey[8]); put(i, 5, p.Grey[7]); }
          break;
        case 2:
          for (int j = 0; j < 3; ++j)
            for (int i = 3 - j; i <= 4 + j; ++i) put(i, 6 - j - b, p.ClothRed[4 - (j == 2)]);
          put(3, 3 - b, p.ClothRed[3]); put(4, 3 - b, p.ClothRed[3]);
          put(3, 2 - b, p.ClothRed[2]); put(4, 2 - b, p.ClothRed[2]);
          break;
        default:
          // "E" for equipped, blinking brighter on odd steps.
          ForEachFontPixel("E", [&](int x, int y) { put(2 + x * 4 / 5, y, step % 2 ? p.Gold[4] : p.Gold[3]); });
          break;
      }
    }
  }
}

// Timer digits: white at the top shading to light blue, with a dark rim.
void Digits(TIndexedImage& sheet) {
  const TPalette& p = Colors();
  for (int d = 0; d <= 10; ++d) {
    int x0 = d < 10 ? d * 8 : 80;
    TCanvas cell(sheet, 32 + x0, 32, 8, 16);
    ForEachDigitPixel(d, [&](int x, int y) {
      cell.Set(1 + x, 2 + y, y < 4 ? p.Grey[8] : y < 8 ? p.Grey[7] : p.Window[7]);
    });
    cell.OutlineOuter(p.Window[0]);
  }
}

void AirshipShadow(TIndexedImage& sheet) {
  const TPalette& p = Colors();
  TCanvas outer(sheet, 128, 32, 16, 16);
  outer.FillEllipse(1, 5, 14, 7, p.Night[0]);
  TCanvas inner(sheet, 144, 32, 16, 16);
  inner.FillEllipse(4, 7, 8, 3, p.Night[0]);
}

// Twenty text colours: 16 x 16 swatches whose 12 x 12 core colours the
// glyphs row by row, light at the top.
void TextColors(TIndexedImage& sheet) {
  const TPalette& p = Colors();
  struct TTextColor {
    const TRamp* Ramp;
    double Top, Bottom;
  };
  const TTextColor colors[20] = {
      {&p.Grey, 8.0, 6.6},        // 0 normal
      {&p.ClothBlue, 4.0, 3.2},   // 1 system words
      {&p.Gold, 4.0, 2.6},        // 2 critical, numbers that matter
      {&p.Grey, 4.6, 3.8},        // 3 disabled
      {&p.ClothGreen, 4.0, 3.0},  // 4
      {&p.ClothRed, 4.0, 3.0},    // 5
      {&p.ClothPurple, 4.0, 3.0}, // 6
      {&p.Water, 7.6, 6.0},       // 7
      {&p.Pink, 3.0, 2.0},        // 8
      {&p.Sand, 4.0, 2.6},        // 9
      {&p.Cream, 3.0, 2.0},       // 10
      {&p.Sky, 15.0, 12.0},       // 11
      {&p.Grass, 6.0, 4.4},       // 12
      {&p.Fire, 5.0, 3.2},        // 13
      {&p.RoofBlue, 5.0, 3.6},    // 14
      {&p.Skin, 4.0, 2.8},        // 15
      {&p.Stone, 6.0, 4.2},       // 16
      {&p.HairRed, 3.0, 2.0},     // 17
      {&p.Leaf, 6.0, 4.4},        // 18
      {&p.Grey, 6.0, 4.6},        // 19
  };
  for (int k = 0; k < 20; ++k) {
    TCanvas cell(sheet, (k % 10) * 16, 48 + (k / 10) * 16, 16, 16);
    const TTextColor& tc = colors[k];
    for (int y = 0; y < 16; ++y) {
      double t = std::clamp((y - 4) / 11.0, 0.0, 1.0);
      double level = tc.Top + (tc.Bottom - tc.Top) * t;
      cell.HLine(0, y, 16, ShadeFlat(*tc.Ramp, level));
    }
  }
}

}  // namespace

TIndexedImage DrawSystemSkin() {
  const TPalette& p = Colors();
  TIndexedImage sheet(160, 80);
  sheet.Palette = p.Table;
  TCanvas background(sheet, 0, 0, 32, 32);
  Background(background);
  TCanvas frame(sheet, 32, 0, 32, 32);
  Frame(frame);
  TCanvas all(sheet);
  Arrow(all, 40, 8, true);
  Arrow(all, 40, 16, false);
  TCanvas cursor0(sheet, 64, 0, 32, 32);
  Cursor(cursor0, true);
  TCanvas cursor1(sheet, 96, 0, 32, 32);
  Cursor(cursor1, false);
  TCanvas icons(sheet, 128, 0, 32, 32);
  Icons(icons);
  // Swatches: the scenes' background colour and the text shadow colour.
  TCanvas(sheet, 0, 32, 16, 16).Fill(p.Night[0]);
  TCanvas(sheet, 16, 32, 16, 16).Fill(p.Outline);
  Digits(sheet);
  AirshipShadow(sheet);
  TextColors(sheet);
  return sheet;
}

}  // namespace kelvast::demo
