// Boards: fill, copy, and sheet drawing in the three modes, plain, stretched, zoomed, rotated and waved.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "ImageBuilders.h"
#include "graphics/GlimraSheet.h"

namespace kelvast {
namespace {

using test::FillSheet;
using test::IndexOfPixel;

// Pixel565 takes the top bits of each channel, so RgbColor(8, 8, 24) gives (8 >> 3, 8 >> 2, 24 >>
// 3) = (1, 2, 3).
constexpr uint16_t kBackground = Pixel565(1, 2, 3);

TGlimraBoard Screen() {
  TGlimraBoard board(320, 240);
  board.FillRect(board.BoundsRect(), RgbColor(8, 8, 24));
  // This checks that the fill converts as kBackground assumes, so ExpectBoard can treat
  // kBackground as untouched.
  EXPECT_EQ(board.ScanLine(0)[0], kBackground);
  return board;
}

// Every board pixel must equal what expected gives for it; nullopt means untouched.
void ExpectBoard(const TGlimraBoard& board, const std::function<std::optional<uint16_t>(int, int)>& expected) {
  for (int y = 0; y < board.Height(); ++y)
    for (int x = 0; x < board.Width(); ++x) {
      const uint16_t want = expected(x, y).value_or(kBackground);
      ASSERT_EQ(board.ScanLine(y)[x], want) << "at " << x << "," << y;
    }
}

// The board pixel showing sheet index i through the readable palette.
uint16_t Shown(const TGlimraSheet& sheet, int x, int y) { return sheet.ColorTable()[sheet.ScanLine(y)[x]]; }

// Pitch is in bytes, 4 pixels × 2 bytes = 8, while the ScanLine pointers differ by 4 uint16_t. A
// single-row board reports a pitch of 0.
TEST(Board, SizeClearAndPitch) {
  TGlimraBoard board(4, 3);
  EXPECT_EQ(board.Pitch(), 8);
  EXPECT_EQ(board.ScanLine(1) - board.ScanLine(0), 4);
  board.FillRect(board.BoundsRect(), RgbColor(255, 255, 255));
  board.SetSize(4, 3);
  // SetSize with the board's current size still clears its pixels.
  EXPECT_EQ(board.ScanLine(2)[3], 0);  // same size: cleared
  board.SetSize(5, 1);
  EXPECT_EQ(board.Pitch(), 0);
  EXPECT_EQ(board.Pixels().size(), 5u);
  EXPECT_EQ(TGlimraBoard().Width(), 0);
}

TEST(Board, FillRectAppliesBrightnessAndKeepsTheTopBits) {
  struct TCase {
    int32_t Brightness;
    uint32_t R5, G6, B5;
  };
  // RGB (200, 100, 50): 50% is (100, 50, 25); 150% is (227, 177, 152).
  const TCase cases[] = {{100, 25, 25, 6}, {50, 12, 12, 3}, {150, 28, 44, 19}, {0, 0, 0, 0}, {200, 31, 63, 31}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Brightness);
    TGlimraBoard board(3, 3);
    board.Brightness = c.Brightness;
    // The rectangle is clipped to columns 1..2 and rows 0..1, so (0, 0) and row 2 stay black.
    board.FillRect(TRect(1, -5, 9, 2), RgbColor(200, 100, 50));
    EXPECT_EQ(board.ScanLine(0)[1], Pixel565(c.R5, c.G6, c.B5));
    EXPECT_EQ(board.ScanLine(1)[2], Pixel565(c.R5, c.G6, c.B5));
    EXPECT_EQ(board.ScanLine(0)[0], 0);
    EXPECT_EQ(board.ScanLine(2)[1], 0);
  }
}

TEST(Board, CopyFromIsClippedAndHandlesOverlap) {
  TGlimraBoard source(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) source.ScanLine(y)[x] = static_cast<uint16_t>(100 + 10 * y + x);
  TGlimraBoard board(5, 5);
  // Board pixel (x, y) takes source (x + 1, y − 3). Column −1 and everything below row 4 fall
  // outside and are dropped.
  board.CopyFrom(-1, 3, source, TRect(0, 0, 4, 4));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) {
      const int sx = x + 1, sy = y - 3;
      const uint16_t want = (sx < 4 && sy >= 0) ? static_cast<uint16_t>(100 + 10 * sy + sx) : 0;
      EXPECT_EQ(board.ScanLine(y)[x], want) << x << "," << y;
    }
  // Moving a block down and right within one board copies the old pixels.
  source.CopyFrom(1, 1, source, TRect(0, 0, 3, 3));
  EXPECT_EQ(source.ScanLine(3)[3], 122);
  EXPECT_EQ(source.ScanLine(1)[1], 100);
  EXPECT_EQ(source.ScanLine(2)[2], 111);
}

TEST(BoardDraw, TheThreeModes) {
  TGlimraSheet sheet;
  FillSheet(sheet, 2, 1, [](int x, int) { return x == 0 ? 0 : 200; });
  sheet.SetPaletteEntry(0, 255, 255, 255);
  sheet.UpdateColorTable();

  // Opaque: index 0 is drawn in its own colour.
  TGlimraBoard board = Screen();
  board.Draw(0, 0, sheet, sheet.BoundsRect());
  EXPECT_EQ(board.ScanLine(0)[0], 0xFFFF);
  EXPECT_EQ(board.ScanLine(0)[1], sheet.ColorTable()[200]);

  // Transparent: index 0 is skipped.
  board = Screen();
  sheet.Transparent = true;
  board.Draw(0, 0, sheet, sheet.BoundsRect());
  EXPECT_EQ(board.ScanLine(0)[0], kBackground);
  EXPECT_EQ(board.ScanLine(0)[1], sheet.ColorTable()[200]);

  // Blended: index 0 is skipped even when not transparent.
  board = Screen();
  sheet.Transparent = false;
  // Any opacity below 255 takes the blended path, which skips index 0 even when Transparent is
  // off.
  sheet.Opacity = 254;
  board.Draw(0, 0, sheet, sheet.BoundsRect());
  EXPECT_EQ(board.ScanLine(0)[0], kBackground);
  EXPECT_NE(board.ScanLine(0)[1], kBackground);
}

TEST(BoardDraw, BlendWeightsAreOpacityPlusOneAnd257MinusThat) {
  struct TCase {
    const char* Name;
    int32_t Opacity;
    uint16_t Source, Dest, Result;
  };
  // The blend is (source × a + board × (257 − a)) / 256 per channel, with a = opacity + 1. At 254,
  // white over black gives 31 × 255 / 256 = 30 and 63 × 255 / 256 = 62. In the mixed case, green
  // is (10 × 128 + 50 × 129) / 256 = 30.
  const TCase cases[] = {
      // a = 255 keeps 2/256 of the board: white over black loses a step.
      {"254, white over black", 254, Pixel565(31, 63, 31), 0, Pixel565(30, 62, 30)},
      {"254, black over white", 254, 0, Pixel565(31, 63, 31), 0},
      {"127, halves", 127, Pixel565(31, 63, 31), 0, Pixel565(15, 31, 15)},
      {"127, mixed", 127, Pixel565(20, 10, 0), Pixel565(0, 50, 31), Pixel565(10, 30, 15)},
      // a = 1 adds 1/256 of the source: too little for 5- and 6-bit channels to show.
      {"0, white over black", 0, Pixel565(31, 63, 31), 0, 0},
      {"0, white over grey", 0, Pixel565(31, 63, 31), Pixel565(16, 32, 16), Pixel565(16, 32, 16)},
      {"negative counts as 0", -40, Pixel565(31, 63, 31), Pixel565(16, 32, 16), Pixel565(16, 32, 16)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TGlimraSheet sheet;
    sheet.SetSize(1, 1);
    sheet.ScanLine(0)[0] = 1;
    // Each 5- or 6-bit channel is shifted back to 8 bits, so the colour table maps the entry to
    // exactly Source, as the ASSERT checks.
    sheet.SetPaletteEntry(1, static_cast<uint8_t>((c.Source >> 11) << 3),
                          static_cast<uint8_t>(((c.Source >> 5) & 63) << 2), static_cast<uint8_t>((c.Source & 31) << 3));
    sheet.UpdateColorTable();
    ASSERT_EQ(sheet.ColorTable()[1], c.Source);
    sheet.Opacity = c.Opacity;
    TGlimraBoard board(1, 1);
    board.ScanLine(0)[0] = c.Dest;
    board.Draw(0, 0, sheet, sheet.BoundsRect());
    EXPECT_EQ(board.ScanLine(0)[0], c.Result);
  }
}

// Draw copies the board's Brightness into the sheet before drawing. At 0 the pixel comes out
// black, and at 200 it comes out full white, as FillRect's brightening shows.
TEST(BoardDraw, CopiesTheBoardBrightnessIntoTheSheet) {
  TGlimraSheet sheet;
  FillSheet(sheet, 1, 1, [](int, int) { return 31; });
  TGlimraBoard board(2, 2);
  board.Brightness = 0;
  board.Draw(0, 0, sheet, sheet.BoundsRect());
  EXPECT_EQ(sheet.Brightness(), 0);
  EXPECT_EQ(board.ScanLine(0)[0], 0);
  board.Brightness = 200;
  board.Draw(1, 1, sheet, sheet.BoundsRect());
  EXPECT_EQ(board.ScanLine(1)[1], 0xFFFF);
}

TEST(BoardDraw, ClipsAtEveryEdge) {
  TGlimraSheet sheet;
  FillSheet(sheet, 6, 5, [](int x, int y) { return 1 + x + 6 * y; });
  struct TCase {
    int32_t X, Y;
    TRect Source;
  };
  // The cases cover origins past each edge and corner, source rectangles partly off the sheet, a
  // zero-width source (2, 2, 2, 4), a source entirely right of the sheet, and offsets near the int
  // limits.
  const TCase cases[] = {
      {-3, 10, TRect(0, 0, 6, 5)},   {317, 10, TRect(0, 0, 6, 5)},  {10, -4, TRect(0, 0, 6, 5)},
      {10, 237, TRect(0, 0, 6, 5)},  {-5, -4, TRect(0, 0, 6, 5)},   {318, 238, TRect(0, 0, 6, 5)},
      {10, 10, TRect(-2, -1, 4, 3)}, {10, 10, TRect(3, 2, 9, 9)},   {-1, -1, TRect(-3, -3, 9, 9)},
      {400, 10, TRect(0, 0, 6, 5)},  {10, 10, TRect(6, 0, 9, 5)},   {10, 10, TRect(2, 2, 2, 4)},
      {-2147483647, 0, TRect(0, 0, 6, 5)}, {0, 0, TRect(-2147483647, 0, 2147483647, 5)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
    TGlimraBoard board = Screen();
    board.Draw(c.X, c.Y, sheet, c.Source);
    ExpectBoard(board, [&](int x, int y) -> std::optional<uint16_t> {
      // Clipping never shifts the picture: board (x, y) always shows source (Left + x − X, Top + y
      // − Y) when that point lies in both the rectangle and the sheet. The 64-bit sums keep the
      // ±2147483647 cases from overflowing in this model.
      const int64_t sx = int64_t{c.Source.Left} + x - c.X;
      const int64_t sy = int64_t{c.Source.Top} + y - c.Y;
      if (sx < std::max(c.Source.Left, 0) || sx >= std::min(c.Source.Right, 6)) return std::nullopt;
      if (sy < std::max(c.Source.Top, 0) || sy >= std::min(c.Source.Bottom, 5)) return std::nullopt;
      return Shown(sheet, static_cast<int>(sx), static_cast<int>(sy));
    });
  }
}

// Sampling uses the rectangles as given, before clipping, so cutting an edge does not change which
// source pixel lands where. For example, in "uneven" board x 13 takes 1 + 3 × 3 / 7 = 2. Source
// points off the 4 × 4 sheet leave the board untouched.
TEST(BoardDraw, StretchSamplesFromTheUnclippedRectangles) {
  TGlimraSheet sheet;
  FillSheet(sheet, 4, 4, [](int x, int y) { return 1 + x + 4 * y; });
  struct TCase {
    const char* Name;
    TRect Dest, Source;
  };
  const TCase cases[] = {
      {"double", TRect(10, 20, 18, 28), TRect(0, 0, 4, 4)},
      {"shrink", TRect(10, 20, 12, 22), TRect(0, 0, 4, 4)},
      {"uneven", TRect(10, 20, 17, 23), TRect(1, 1, 4, 4)},
      {"off the left and top", TRect(-5, -3, 3, 5), TRect(0, 0, 4, 4)},
      {"off the right and bottom", TRect(315, 236, 323, 244), TRect(0, 0, 4, 4)},
      {"source off the sheet", TRect(10, 10, 18, 18), TRect(-2, -2, 2, 2)},
      {"source past the sheet", TRect(10, 10, 22, 22), TRect(2, 2, 8, 8)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TGlimraBoard board = Screen();
    board.StretchDraw(c.Dest, sheet, c.Source);
    ExpectBoard(board, [&](int x, int y) -> std::optional<uint16_t> {
      if (x < c.Dest.Left || x >= c.Dest.Right || y < c.Dest.Top || y >= c.Dest.Bottom) return std::nullopt;
      const int sx = c.Source.Left + (x - c.Dest.Left) * c.Source.Width() / c.Dest.Width();
      const int sy = c.Source.Top + (y - c.Dest.Top) * c.Source.Height() / c.Dest.Height();
      if (sx < 0 || sx >= 4 || sy < 0 || sy >= 4) return std::nullopt;
      return Shown(sheet, sx, sy);
    });
  }
}

TEST(BoardDraw, StretchWithEqualSizesIsDrawAndNegativeSizesDrawNothing) {
  TGlimraSheet sheet;
  FillSheet(sheet, 4, 4, [](int x, int y) { return 1 + x + 4 * y; });
  TGlimraBoard a = Screen(), b = Screen();
  a.StretchDraw(TRect(-2, 5, 2, 9), sheet, TRect(0, 0, 4, 4));
  b.Draw(-2, 5, sheet, TRect(0, 0, 4, 4));
  EXPECT_TRUE(std::equal(a.Pixels().begin(), a.Pixels().end(), b.Pixels().begin()));
  TGlimraBoard c = Screen();
  // An inverted destination, an inverted source and a zero-width destination each draw nothing.
  c.StretchDraw(TRect(18, 28, 10, 20), sheet, TRect(0, 0, 4, 4));
  c.StretchDraw(TRect(10, 20, 18, 28), sheet, TRect(4, 4, 0, 0));
  c.StretchDraw(TRect(10, 20, 10, 28), sheet, TRect(0, 0, 4, 4));
  ExpectBoard(c, [](int, int) { return std::nullopt; });
}

TEST(BoardDraw, ZoomOneDrawsUnscaledAndZoomOneAndAHalfCoversTheExpectedRectangle) {
  TGlimraSheet sheet;
  FillSheet(sheet, 48, 48, [](int x, int y) { return 1 + (x + y) % 250; });
  TGlimraBoard zoomed = Screen(), plain = Screen();
  // DrawZoom places the pivot (24, 24) at (160, 120). At zoom 1 the top-left is (136, 96), exactly
  // where the plain Draw goes.
  zoomed.DrawZoom(160, 120, sheet, sheet.BoundsRect(), 24, 24, 1.0);
  plain.Draw(136, 96, sheet, sheet.BoundsRect());
  EXPECT_TRUE(std::equal(zoomed.Pixels().begin(), zoomed.Pixels().end(), plain.Pixels().begin()));

  TGlimraBoard board = Screen();
  board.DrawZoom(160, 120, sheet, sheet.BoundsRect(), 24, 24, 1.5);
  // At zoom 1.5 the 48-pixel sheet spans 72 pixels, from 160 − 24 × 1.5 = 124 to 196, and board
  // pixels sample (x − 124) × 48 / 72.
  const TRect covered(124, 84, 196, 156);
  ExpectBoard(board, [&](int x, int y) -> std::optional<uint16_t> {
    if (x < covered.Left || x >= covered.Right || y < covered.Top || y >= covered.Bottom) return std::nullopt;
    return Shown(sheet, (x - 124) * 48 / 72, (y - 84) * 48 / 72);
  });

  // Rounding is to nearest, ties to even: 10 - 3 * 0.5 = 8.5 becomes 8, 10 + 1.5 = 11.5 becomes 12.
  TGlimraSheet small;
  FillSheet(small, 6, 6, [](int x, int y) { return 1 + x + 6 * y; });
  TGlimraBoard tie = Screen(), stretched = Screen();
  tie.DrawZoom(10, 10, small, small.BoundsRect(), 3, 3, 0.5);
  stretched.StretchDraw(TRect(8, 8, 12, 12), small, small.BoundsRect());
  // Matching StretchDraw into (8, 8, 12, 12) confirms the rounded edges and shows both paths then
  // sample alike.
  EXPECT_TRUE(std::equal(tie.Pixels().begin(), tie.Pixels().end(), stretched.Pixels().begin()));
}

// Angles run 256 to a full turn, so 64 is a quarter turn.
TEST(BoardDraw, RotateAngleZeroCopiesAndAngle64TurnsAQuarterClockwise) {
  TGlimraSheet sheet;
  FillSheet(sheet, 4, 3, [](int x, int y) { return 1 + x + 4 * y; });

  TGlimraBoard straight = Screen(), plain = Screen();
  straight.DrawRotate(10, 10, sheet, sheet.BoundsRect(), 0, 0, 0, 1.0);
  plain.Draw(10, 10, sheet, sheet.BoundsRect());
  EXPECT_TRUE(std::equal(straight.Pixels().begin(), straight.Pixels().end(), plain.Pixels().begin()));

  // Pivot at the bottom-left corner (0, 3): source x runs down the screen and
  // source y runs to the left, so the top row of the source ends up at the
  // right, just past the drawn box (sampling is at pixel corners).
  TGlimraBoard board = Screen();
  board.DrawRotate(10, 10, sheet, sheet.BoundsRect(), 0, 3, 64, 1.0);
  ExpectBoard(board, [&](int x, int y) -> std::optional<uint16_t> {
    const int sx = y - 10;
    const int sy = 3 - (x - 10);
    if (x < 10 || x >= 13 || y < 10 || y >= 14 || sy < 0 || sy >= 3) return std::nullopt;
    return Shown(sheet, sx, sy);
  });
  // Board (12, 10) gives sx = 0 and sy = 3 − 2 = 1, matching the model above.
  EXPECT_EQ(board.ScanLine(10)[12], Shown(sheet, 0, 1));
  EXPECT_EQ(board.ScanLine(13)[11], Shown(sheet, 3, 2));

  // A whole turn later it is the same picture.
  TGlimraBoard again = Screen();
  // Angle 320 draws the same pixels as 64, so the angle wraps modulo 256.
  again.DrawRotate(10, 10, sheet, sheet.BoundsRect(), 0, 3, 64 + 256, 1.0);
  EXPECT_TRUE(std::equal(again.Pixels().begin(), again.Pixels().end(), board.Pixels().begin()));
}

TEST(BoardDraw, RotateDrawsNothingForZoomZeroOrBelowAndNeverReadsOffTheSheet) {
  TGlimraSheet sheet;
  FillSheet(sheet, 8, 8, [](int x, int y) { return 1 + x + 8 * y; });
  TGlimraBoard board = Screen();
  board.DrawRotate(160, 120, sheet, sheet.BoundsRect(), 4, 4, 30, 0.0);
  board.DrawRotate(160, 120, sheet, sheet.BoundsRect(), 4, 4, 30, -1.0);
  // A NaN zoom fails every comparison, yet it must still be rejected and draw nothing.
  board.DrawRotate(160, 120, sheet, sheet.BoundsRect(), 4, 4, 30, std::nan(""));
  ExpectBoard(board, [](int, int) { return std::nullopt; });

  // A source rectangle reaching past the sheet draws only what the sheet has.
  board.DrawRotate(160, 120, sheet, TRect(-8, -8, 16, 16), 12, 12, 0, 1.0);
  ExpectBoard(board, [&](int x, int y) -> std::optional<uint16_t> {
    const int sx = x - 160 + 4, sy = y - 120 + 4;
    if (sx < 0 || sx >= 8 || sy < 0 || sy >= 8) return std::nullopt;
    return Shown(sheet, sx, sy);
  });
}

TEST(BoardDraw, RotateCoversTheBoardForHugeZoomsAndClipsToIt) {
  TGlimraSheet sheet;
  FillSheet(sheet, 2, 2, [](int x, int y) { return 1 + x + 2 * y; });
  TGlimraBoard board = Screen();
  // At zoom 1000 each of the 2 × 2 pixels becomes a 1000-pixel square around the pivot at (0, 0).
  // Sheet pixel (1, 1) covers x and y from 0 to 1000, which is the whole 320 × 240 board.
  board.DrawRotate(0, 0, sheet, sheet.BoundsRect(), 1, 1, 0, 1000.0);
  // Four quadrants of 1000 pixels each around (0, 0): the board shows the bottom-right one.
  ExpectBoard(board, [&](int, int) -> std::optional<uint16_t> { return Shown(sheet, 1, 1); });
}

TEST(BoardDraw, WaveWithoutAmplitudeIsAPlainDrawAndPeriodZeroDrawsNothing) {
  TGlimraSheet sheet;
  FillSheet(sheet, 8, 6, [](int x, int y) { return 1 + x + 8 * y; });
  TGlimraBoard wave = Screen(), plain = Screen();
  // DrawWave places the pivot (4, 3) at (100, 50). With amplitude 0 every row is unshifted, so the
  // top-left is (96, 47).
  wave.DrawWave(100, 50, sheet, sheet.BoundsRect(), 4, 3, 0, 7, 0, 1.0);
  plain.Draw(96, 47, sheet, sheet.BoundsRect());
  EXPECT_TRUE(std::equal(wave.Pixels().begin(), wave.Pixels().end(), plain.Pixels().begin()));

  TGlimraBoard none = Screen();
  // A period of 0 or below draws nothing, even though the amplitude is nonzero.
  none.DrawWave(100, 50, sheet, sheet.BoundsRect(), 4, 3, 5, 0, 0, 1.0);
  none.DrawWave(100, 50, sheet, sheet.BoundsRect(), 4, 3, 5, -3, 0, 1.0);
  none.DrawWave(100, 50, sheet, sheet.BoundsRect(), 0, 0, 5, 1, 0, 1.0);  // the pivot zooms to nothing
  ExpectBoard(none, [](int, int) { return std::nullopt; });
}

TEST(BoardDraw, WaveShiftsRowsAndCutsThemAtTheBoardEdges) {
  TGlimraSheet sheet;
  FillSheet(sheet, 8, 6, [](int x, int y) { return 1 + x + 8 * y; });
  struct TCase {
    const char* Name;
    int32_t X, Amplitude, Period, Phase;
    std::function<int(int)> Offset;  // shift of source row j
  };
  // Each row's shift is the amplitude times the sine at index 256 × j / period + phase, on a
  // 256-step turn. With period 1 that is 256 j + 64, which wraps to the crest 64 on every row.
  const TCase cases[] = {
      // Phase 64 is the crest of the sine: every row moves right by the amplitude.
      {"all rows right", 100, 2, 1, 64, [](int) { return 2; }},
      // Period 2 with phase 64: the index is 128 j + 64, so rows alternate.
      {"rows alternate", 100, 3, 2, 64, [](int j) { return j % 2 ? -3 : 3; }},
      {"cut at the right edge", 318, 2, 1, 64, [](int) { return 2; }},
      {"cut at the left edge", 2, 3, 2, 64, [](int j) { return j % 2 ? -3 : 3; }},
      {"past the right edge", 330, 2, 1, 64, [](int) { return 2; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TGlimraBoard board = Screen();
    board.DrawWave(c.X, 50, sheet, sheet.BoundsRect(), 4, 3, c.Amplitude, c.Period, c.Phase, 1.0);
    ExpectBoard(board, [&](int x, int y) -> std::optional<uint16_t> {
      const int j = y - 47;
      if (j < 0 || j >= 6) return std::nullopt;
      const int i = x - (c.X - 4) - c.Offset(j);
      if (i < 0 || i >= 8) return std::nullopt;
      return Shown(sheet, i, j);
    });
  }
}

TEST(BoardDraw, WaveClipsRowsAtTheTopAndBottom) {
  TGlimraSheet sheet;
  FillSheet(sheet, 8, 6, [](int x, int y) { return 1 + x + 8 * y; });
  // At y 1 the rows span −2..3, so the first two are cut. At 238 they span 235..240, so the last
  // is cut. At −2 only source row 5 lands, on board row 0.
  for (int32_t y : {1, 238, -2}) {
    SCOPED_TRACE(y);
    TGlimraBoard board = Screen();
    board.DrawWave(100, y, sheet, sheet.BoundsRect(), 4, 3, 0, 1, 0, 1.0);
    ExpectBoard(board, [&](int x, int row) -> std::optional<uint16_t> {
      const int j = row - (y - 3);
      const int i = x - 96;
      if (j < 0 || j >= 6 || i < 0 || i >= 8) return std::nullopt;
      return Shown(sheet, i, j);
    });
  }
}

TEST(BoardDraw, ScaledDrawsUseTheModes) {
  TGlimraSheet sheet;
  FillSheet(sheet, 4, 4, [](int x, int) { return x % 2 ? 0 : 31; });
  sheet.Transparent = true;
  TGlimraBoard board = Screen();
  // Each of the three scaled draws must skip index 0 when Transparent is set. StretchDraw doubles
  // each column, and the wave's pivot (2, 2) puts its top-left at (100, 100).
  board.StretchDraw(TRect(0, 0, 8, 8), sheet, sheet.BoundsRect());
  board.DrawRotate(50, 50, sheet, sheet.BoundsRect(), 0, 0, 0, 1.0);
  board.DrawWave(102, 102, sheet, sheet.BoundsRect(), 2, 2, 0, 1, 0, 1.0);
  // Only the top row of each copy is checked: drawn columns show index 31, and skipped ones keep
  // the background.
  for (TPoint origin : {TPoint{0, 0}, TPoint{50, 50}, TPoint{100, 100}}) {
    const int scale = origin.X == 0 ? 2 : 1;
    for (int x = 0; x < 4 * scale; ++x) {
      const bool drawn = (x / scale) % 2 == 0;
      EXPECT_EQ(board.ScanLine(origin.Y)[origin.X + x], drawn ? sheet.ColorTable()[31] : kBackground)
          << origin.X << " " << x;
    }
  }
}

}  // namespace
}  // namespace kelvast
