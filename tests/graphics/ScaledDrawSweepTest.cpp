// Stretched and waved draws over many random rectangles, zooms and modes, pixel for pixel against the sampling
// rules written out one pixel at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "ImageBuilders.h"
#include "graphics/GlimraSheet.h"

namespace kelvast {
namespace {

// What one drawn pixel does to the board in the sheet's mode.
void Put(std::vector<uint16_t>& board, int64_t x, int64_t y, const TGlimraSheet& sheet, uint8_t index) {
  ASSERT_TRUE(x >= 0 && x < 320 && y >= 0 && y < 240) << x << "," << y;
  uint16_t& d = board[static_cast<size_t>(y * 320 + x)];
  const uint32_t s = sheet.ColorTable()[index];
  if (sheet.Opacity <= 254) {
    if (index == 0) return;
    const uint32_t a = static_cast<uint32_t>(std::max(sheet.Opacity, 0)) + 1, b = 257 - a;
    const uint32_t r = ((s >> 11) * a + (d >> 11) * b) / 256;
    const uint32_t g = (((s >> 5) & 63) * a + ((d >> 5) & 63) * b) / 256;
    const uint32_t bl = ((s & 31) * a + (d & 31) * b) / 256;
    d = static_cast<uint16_t>((r << 11) | (g << 5) | bl);
  } else if (!(sheet.Transparent && index == 0)) {
    d = static_cast<uint16_t>(s);
  }
}

std::vector<uint16_t> Background(std::mt19937& random) {
  std::vector<uint16_t> pixels(320 * 240);
  for (uint16_t& p : pixels) p = static_cast<uint16_t>(random());
  return pixels;
}

TGlimraBoard BoardOf(const std::vector<uint16_t>& pixels) {
  TGlimraBoard board(320, 240);
  std::copy(pixels.begin(), pixels.end(), board.Pixels().begin());
  return board;
}

void RandomSheet(TGlimraSheet& sheet, std::mt19937& random) {
  test::FillSheet(sheet, 37, 23, [&](int, int) { return random() % 3 == 0 ? 0 : random() % 256; });
  const int modes[][2] = {{255, 0}, {255, 1}, {200, 0}, {0, 1}};
  const auto& mode = modes[random() % 4];
  sheet.Opacity = mode[0];
  sheet.Transparent = mode[1] != 0;
}

int32_t Between(std::mt19937& random, int32_t low, int32_t high) {
  return low + static_cast<int32_t>(random() % static_cast<uint32_t>(high - low + 1));
}

// Each destination pixel takes source pixel (Left + dx * srcW div destW, Top + dy * srcH div destH) of the
// unclipped rectangles; pixels off the board or sampling off the sheet are not drawn.
TEST(ScaledDrawSweep, StretchDraw) {
  std::mt19937 random(2024);
  TGlimraSheet sheet;
  for (int trial = 0; trial < 300; ++trial) {
    RandomSheet(sheet, random);
    const TRect source = RectOfSize(Between(random, -6, 30), Between(random, -6, 18), Between(random, 1, 45),
                                    Between(random, 1, 30));
    const int32_t destW = trial % 3 == 0 ? source.Width() : Between(random, 1, 400);
    const TRect dest = RectOfSize(Between(random, -60, 330), Between(random, -60, 250), destW, Between(random, 1, 300));
    SCOPED_TRACE(testing::Message() << "trial " << trial << " dest " << dest.Left << "," << dest.Top << " "
                                    << dest.Width() << "x" << dest.Height() << " source " << source.Left << ","
                                    << source.Top << " " << source.Width() << "x" << source.Height());
    const std::vector<uint16_t> background = Background(random);
    std::vector<uint16_t> expected = background;
    for (int64_t y = std::max(dest.Top, 0); y < std::min(dest.Bottom, 240); ++y)
      for (int64_t x = std::max(dest.Left, 0); x < std::min(dest.Right, 320); ++x) {
        const int64_t sx = source.Left + (x - dest.Left) * source.Width() / dest.Width();
        const int64_t sy = source.Top + (y - dest.Top) * source.Height() / dest.Height();
        if (sx < 0 || sx >= sheet.Width() || sy < 0 || sy >= sheet.Height()) continue;
        Put(expected, x, y, sheet, sheet.ScanLine(static_cast<int32_t>(sy))[sx]);
      }
    TGlimraBoard board = BoardOf(background);
    board.StretchDraw(dest, sheet, source);
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), board.Pixels().begin()));
  }
}

// Rows placed wholly on the board and sheet (no vertical clipping): row j takes source row
// Top + min(srcH - 1, srcH * j div (bottom - top)) shifted by trunc(Sin256(j * 256 * srcH div destH div Period +
// Phase) * Amplitude * Zoom); column i takes Left + min(srcW - 1, srcW * i div (right - left)).
TEST(ScaledDrawSweep, DrawWave) {
  std::mt19937 random(77);
  TGlimraSheet sheet;
  const double zooms[] = {1.0, 0.5, 0.75, 1.5, 2.0, 3.3, 7.0};
  for (int trial = 0; trial < 300; ++trial) {
    RandomSheet(sheet, random);
    const TRect source = RectOfSize(Between(random, -8, 30), Between(random, 0, 10), Between(random, 2, 45),
                                    Between(random, 2, 12));
    const double zoom = zooms[random() % 7];
    const int32_t ox = Between(random, 1, source.Width()), oy = Between(random, 1, source.Height());
    const int32_t x = Between(random, -100, 420), y = Between(random, 100, 140);
    const int32_t amplitude = Between(random, 0, 30), period = Between(random, 1, 6), phase = Between(random, 0, 255);
    SCOPED_TRACE(testing::Message() << "trial " << trial << " zoom " << zoom << " x " << x << " pivot " << ox << ","
                                    << oy << " source " << source.Left << " " << source.Width() << "x"
                                    << source.Height());

    const int64_t left = x - static_cast<int64_t>(std::trunc(ox * zoom));
    const int64_t right = x + static_cast<int64_t>(std::trunc(ox * zoom));
    const int64_t top = y - static_cast<int64_t>(std::trunc(oy * zoom));
    const int64_t bottom = y + static_cast<int64_t>(std::trunc(oy * zoom));
    const int64_t destW = static_cast<int64_t>(std::trunc(source.Width() * zoom));
    const int64_t srcW = source.Width(), srcH = source.Height(), destH = bottom - top;
    const std::vector<uint16_t> background = Background(random);
    std::vector<uint16_t> expected = background;
    // A pivot that zooms to nothing leaves no span to sample over: nothing is drawn.
    for (int64_t j = 0; right > left && j < destH; ++j) {
      const int64_t row = source.Top + std::min(srcH - 1, srcH * j / destH);
      const int64_t offset = static_cast<int64_t>(
          std::trunc(Sin256(static_cast<int32_t>((j * 256 * srcH) / destH / period + phase)) * amplitude * zoom));
      for (int64_t i = std::max<int64_t>(0, -left - offset); i < std::min<int64_t>(destW, 320 - left - offset); ++i) {
        const int64_t column = source.Left + std::min(srcW - 1, srcW * i / (right - left));
        if (column < 0 || column >= sheet.Width()) continue;
        Put(expected, left + offset + i, top + j, sheet, sheet.ScanLine(static_cast<int32_t>(row))[column]);
      }
    }
    TGlimraBoard board = BoardOf(background);
    board.DrawWave(x, y, sheet, source, ox, oy, amplitude, period, phase, zoom);
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), board.Pixels().begin()));
  }
}


// The rotation's inverse mapping stepped in 16.16 fixed point along each row of the box the turned corners span;
// a point is drawn when its unsigned 16-bit integer parts lie inside the source rectangle (and the sheet).
TEST(ScaledDrawSweep, DrawRotate) {
  std::mt19937 random(4242);
  TGlimraSheet sheet;
  // The smallest zoom steps through so many 2^32 windows per row that the row is drawn pixel by pixel.
  const double zooms[] = {1.0, 0.5, 2.0, 3.7, 0.8, 0.02, 0.0003};
  auto trunc64 = [](double v) { return static_cast<int64_t>(std::trunc(v)); };
  for (int trial = 0; trial < 400; ++trial) {
    RandomSheet(sheet, random);
    // Every tenth trial a source rectangle far larger than the sheet at a tiny zoom: its rows step
    // through so many 2^32 windows that they are drawn pixel by pixel.
    const bool vast = trial % 10 == 0;
    const TRect source = vast ? TRect(Between(random, -8, 8), Between(random, -8, 8), 900000, 900000)
                              : RectOfSize(Between(random, -8, 30), Between(random, -8, 18), Between(random, 1, 45),
                                           Between(random, 1, 30));
    const double zoom = vast ? 0.0004 : zooms[random() % 7];
    const int32_t angle = Between(random, -300, 300);
    const int32_t ox = vast ? Between(random, 0, 900000) : Between(random, -5, 50);
    const int32_t oy = vast ? Between(random, 0, 900000) : Between(random, -5, 35);
    const int32_t x = Between(random, -100, 420), y = Between(random, -100, 340);
    SCOPED_TRACE(testing::Message() << "trial " << trial << " zoom " << zoom << " angle " << angle << " at " << x
                                    << "," << y << " pivot " << ox << "," << oy);
    const double sn = Sin256(angle), cs = Cos256(angle);
    const double w = source.Width(), h = source.Height();
    const int64_t tlX = trunc64(x - zoom * (ox * cs - oy * sn)), tlY = trunc64(y - zoom * (ox * sn + oy * cs));
    const int64_t trX = trunc64(tlX + w * cs * zoom), trY = trunc64(tlY + w * sn * zoom);
    const int64_t blX = trunc64(tlX - h * sn * zoom), blY = trunc64(tlY + h * cs * zoom);
    const int64_t brX = trunc64(blX + w * cs * zoom), brY = trunc64(blY + w * sn * zoom);
    const int64_t x0 = std::max<int64_t>(std::min({tlX, trX, blX, brX}), 0);
    const int64_t x1 = std::min<int64_t>(std::max({tlX, trX, blX, brX}), 320);
    const int64_t y0 = std::max<int64_t>(std::min({tlY, trY, blY, brY}), 0);
    const int64_t y1 = std::min<int64_t>(std::max({tlY, trY, blY, brY}), 240);
    const auto du = static_cast<uint32_t>(trunc64(65536 * cs / zoom));
    const auto dv = static_cast<uint32_t>(trunc64(-65536 * sn / zoom));
    const int64_t left = std::max(source.Left, 0), right = std::min(source.Right, sheet.Width());
    const int64_t top = std::max(source.Top, 0), bottom = std::min(source.Bottom, sheet.Height());

    const std::vector<uint16_t> background = Background(random);
    std::vector<uint16_t> expected = background;
    for (int64_t row = y0; row < y1; ++row) {
      const double across = double(x0) - x, down = double(row) - y;
      auto u = static_cast<uint32_t>(trunc64(((across * cs + down * sn) / zoom + source.Left + ox) * 65536));
      auto v = static_cast<uint32_t>(trunc64(((-across * sn + down * cs) / zoom + source.Top + oy) * 65536));
      for (int64_t column = x0; column < x1; ++column, u += du, v += dv) {
        const int64_t sx = u >> 16, sy = v >> 16;
        if (sx < left || sx >= right || sy < top || sy >= bottom) continue;
        Put(expected, column, row, sheet, sheet.ScanLine(static_cast<int32_t>(sy))[sx]);
      }
    }
    TGlimraBoard board = BoardOf(background);
    board.DrawRotate(x, y, sheet, source, ox, oy, angle, zoom);
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), board.Pixels().begin()));
  }
}

// Positions, pivots, rectangles and zooms at the ends of their ranges: sizes are taken wide enough that
// nothing overflows (the sanitizer build is the judge), and whatever is drawn is the sheet's one colour.
TEST(ScaledDrawSweep, ExtremeArgumentsNeitherOverflowNorDrawGarbage) {
  TGlimraSheet sheet;
  test::FillSheet(sheet, 30, 20, [](int, int) { return 5; });
  const uint16_t colour = sheet.ColorTable()[5];
  const int32_t big = std::numeric_limits<int32_t>::max(), small = std::numeric_limits<int32_t>::min();
  const TRect everything(small, small, big, big);
  for (double zoom : {1e15, 1e300, 3.0, 1e-300, std::numeric_limits<double>::infinity()}) {
    for (int32_t p : {big, small, 0, 15}) {
      SCOPED_TRACE(testing::Message() << "zoom " << zoom << " value " << p);
      TGlimraBoard board(320, 240);
      board.DrawWave(p, p, sheet, everything, p, p, big, 1, p, zoom);
      board.DrawWave(160, 120, sheet, TRect(0, 0, 30, 20), 15, 10, p, 1, 0, zoom);
      board.DrawWave(160, 120, sheet, TRect(-5, -5, 30, 20), p, p, 3, big, small, zoom);
      board.DrawRotate(p, p, sheet, everything, p, p, p, zoom);
      board.DrawZoom(p, p, sheet, everything, p, p, zoom);
      board.StretchDraw(everything, sheet, TRect(small, 0, big, 20));
      board.StretchDraw(TRect(small, p, 100, big), sheet, TRect(0, small, 30, big));
      board.Draw(p, p, sheet, everything);
      for (uint16_t pixel : board.Pixels()) ASSERT_TRUE(pixel == 0 || pixel == colour) << pixel;
    }
  }
}

}  // namespace
}  // namespace kelvast
