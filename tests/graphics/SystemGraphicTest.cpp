// The system graphic: window background and frame, cursor, text colours and shadow, special glyphs, timer, loading.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "WindowFixtures.h"
#include "data/Errors.h"
#include "data/Project.h"
#include "graphics/GR_System.h"

namespace kelvast {
namespace {

using test::CellCode;

// True when the 8 x 8 cell at (x, y) of `sheet` is wholly `code`.
::testing::AssertionResult CellIs(const TGlimraSheet& sheet, int32_t x, int32_t y, uint8_t code) {
  for (int32_t i = 0; i < 8; ++i)
    for (int32_t j = 0; j < 8; ++j)
      if (sheet.ScanLine(y + i)[x + j] != code)
        return ::testing::AssertionFailure()
               << "pixel (" << x + j << ", " << y + i << ") is " << int{sheet.ScanLine(y + i)[x + j]} << ", not "
               << int{code};
  return ::testing::AssertionSuccess();
}

struct TPieceCase {
  int32_t X, Y;    // cell in the window
  int32_t Sx, Sy;  // skin piece it must come from
};

TEST(SystemGraphicWindow, FortyByTwentyFourWindowGetsItsFramePieces) {
  const TProject project;
  TQelSystemGraphic system(project);
  test::MakeCodedSkin(system);
  TGlimraSheet dest;
  dest.SetSize(40, 24);
  system.DrawWindow(dest, 0, 0, 40, 24);
  const TPieceCase cases[] = {
      // top edge: corners at x 0 and 32, pieces 48, 40, 48 between
      {0, 0, 32, 0}, {8, 0, 48, 0}, {16, 0, 40, 0}, {24, 0, 48, 0}, {32, 0, 56, 0},
      // bottom edge
      {0, 16, 32, 24}, {8, 16, 48, 24}, {16, 16, 40, 24}, {24, 16, 48, 24}, {32, 16, 56, 24},
      // one left and one right piece at y 8, from piece row 16
      {0, 8, 32, 16}, {32, 8, 56, 16},
  };
  for (const TPieceCase& c : cases)
    EXPECT_TRUE(CellIs(dest, c.X, c.Y, CellCode(c.Sx, c.Sy))) << "cell " << c.X << "," << c.Y;
  // The middle row shows the stretched background: 40 pixels over 32, 24 over 32.
  for (int32_t x = 8; x < 32; ++x)
    EXPECT_EQ(dest.ScanLine(8)[x], CellCode(x * 32 / 40, 8 * 32 / 24)) << "x " << x;
}

TEST(SystemGraphicWindow, BackgroundStretchesOrTiles) {
  const TProject project;
  TQelSystemGraphic system(project);
  test::MakeCodedSkin(system);
  TGlimraSheet dest;
  dest.SetSize(100, 70);
  system.BackgroundStyle = 0;
  system.DrawWindow(dest, 0, 0, 100, 70);
  EXPECT_EQ(dest.ScanLine(40)[60], CellCode(60 * 32 / 100, 40 * 32 / 70));
  system.BackgroundStyle = 1;
  system.DrawWindow(dest, 0, 0, 100, 70);
  EXPECT_EQ(dest.ScanLine(40)[60], CellCode(60 % 32, 40 % 32));
  EXPECT_EQ(dest.ScanLine(33)[70], CellCode(70 % 32, 33 % 32));
}

TEST(SystemGraphicWindow, SmallWindowsGetNoFrameAndOffSheetPartsAreClipped) {
  const TProject project;
  TQelSystemGraphic system(project);
  test::MakeCodedSkin(system);
  TGlimraSheet dest;
  dest.SetSize(20, 20);
  system.DrawWindow(dest, 0, 0, 7, 20);
  // Only background: every pixel comes from the skin's first 32 columns.
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 7; ++x) EXPECT_LT((dest.ScanLine(y)[x] - 1) % 20, 4) << x << "," << y;
  // A window mostly off the sheet, and one of zero size, draw what fits and nothing else.
  system.DrawWindow(dest, -30, 15, 64, 64);
  system.DrawWindow(dest, 5, 5, 0, 0);
  // Top edge piece i = 4 lands at x -30 + 32 = 2; even, so piece 40; its lower rows fall off the sheet.
  for (int32_t y = 15; y < 20; ++y)
    for (int32_t x = 2; x < 10; ++x) EXPECT_EQ(dest.ScanLine(y)[x], CellCode(40, 0)) << x << "," << y;
}

TEST(SystemGraphicCursor, PiecesComeFromTheChosenBlock) {
  const TProject project;
  TQelSystemGraphic system(project);
  test::MakeCodedSkin(system);
  TGlimraSheet dest;
  dest.SetSize(48, 40);
  system.DrawCursor(dest, RectOfSize(4, 4, 32, 24), 1);
  // Block 1 starts at x 96. The rectangle is 4 x 3 cells.
  const TPieceCase cases[] = {
      {4, 4, 96, 0},     {12, 4, 112, 0},  {20, 4, 104, 0},  {28, 4, 120, 0},   // top
      {4, 12, 96, 16},   {12, 12, 112, 16}, {20, 12, 104, 16}, {28, 12, 120, 16},  // middle: interior cells
      {4, 20, 96, 24},   {12, 20, 112, 24}, {20, 20, 104, 24}, {28, 20, 120, 24},  // bottom
  };
  for (const TPieceCase& c : cases)
    EXPECT_TRUE(CellIs(dest, c.X, c.Y, CellCode(c.Sx, c.Sy))) << "cell " << c.X << "," << c.Y;
  // Block 0 starts at x 64; frames outside 0..1 are held to the nearest block.
  system.DrawCursor(dest, RectOfSize(4, 4, 32, 24), 0);
  EXPECT_TRUE(CellIs(dest, 4, 4, CellCode(64, 0)));
  system.DrawCursor(dest, RectOfSize(4, 4, 32, 24), 7);
  EXPECT_TRUE(CellIs(dest, 4, 4, CellCode(96, 0)));
  // Under 8 pixels in either direction: nothing.
  TGlimraSheet blank;
  blank.SetSize(20, 20);
  system.DrawCursor(blank, RectOfSize(0, 0, 16, 7), 0);
  system.DrawCursor(blank, RectOfSize(0, 0, 7, 16), 0);
  EXPECT_TRUE(blank.IsRectClear(blank.BoundsRect()));
}

TEST(SystemGraphicSkin, SwatchesShadowAndBackgroundColour) {
  struct {
    int32_t Color;
    TPoint Origin;
  } cases[] = {{0, {0, 48}}, {9, {144, 48}}, {10, {0, 64}}, {13, {48, 64}}, {19, {144, 64}},
               {23, {48, 48}}, {33, {48, 64}}, {-4, {0, 48}}};
  for (const auto& c : cases) EXPECT_EQ(TQelSystemGraphic::TextColorOrigin(c.Color), c.Origin) << c.Color;

  const TProject project;
  TQelSystemGraphic system(project);
  test::MakeCodedSkin(system, 77);
  EXPECT_EQ(system.ShadowIndex(), 77);
  system.Sheet.ScanLine(32)[0] = 5;
  system.Sheet.SetPaletteEntry(5, 10, 20, 30);
  EXPECT_EQ(system.BackgroundColor(), RgbColor(10, 20, 30));
}

class SystemGraphicText : public ::testing::Test {
 protected:
  void SetUp() override {
    test::MakeCodedSkin(system, kShadow);
    dest.SetSize(100, 30);
  }
  int32_t Draw(std::string_view text, int32_t x = 0, int32_t color = 0) { return system.DrawText(dest, x, 0, text, color); }
  uint8_t At(int32_t x, int32_t y) const { return dest.ScanLine(y)[x]; }
  bool ColumnsClear(int32_t from, int32_t to) const {
    return dest.IsRectClear(TRect(from, 0, to, dest.Height()));
  }

  static constexpr uint8_t kShadow = 250;
  test::TBlockFont font;
  const TProject project;
  TQelSystemGraphic system{project, &font};
  TGlimraSheet dest;
};

TEST_F(SystemGraphicText, InkTakesSwatchColoursOverAShadowOffsetByOne) {
  EXPECT_EQ(Draw("A", 10, 13), 16);
  // Ink at (10..15, 2..13) from swatch pixel (2 + j, 4 + i) of colour 13.
  for (int32_t i = 0; i < 12; ++i)
    for (int32_t j = 0; j < 6; ++j) ASSERT_EQ(At(10 + j, 2 + i), test::SwatchCode(13, 2 + j, 4 + i)) << j << "," << i;
  // The shadow shows only where the glyph does not cover it: the column right of it and the row below.
  for (int32_t i = 3; i < 15; ++i) EXPECT_EQ(At(16, i), kShadow) << i;
  for (int32_t j = 11; j < 17; ++j) EXPECT_EQ(At(j, 14), kShadow) << j;
  EXPECT_EQ(At(10, 14), 0);
  EXPECT_EQ(At(16, 2), 0);
}

TEST_F(SystemGraphicText, ShadowIndexZeroMeansNoShadow) {
  system.Sheet.ScanLine(32)[16] = 0;
  Draw("A", 10);
  EXPECT_EQ(At(16, 5), 0);
  EXPECT_EQ(At(12, 14), 0);
  EXPECT_NE(At(12, 5), 0);
}

TEST_F(SystemGraphicText, PenAdvancesAndSpecialGlyphs) {
  struct {
    const char* Text;
    int32_t End;
  } cases[] = {
      {"AB", 12},
      {"\x82\xa0", 12},     // one two-byte character
      {"$A", 12},           // a special glyph counts as two bytes
      {"$$", 6},            // one "$", both bytes used
      {"A$", 12},           // a "$" at the end is a "$"
      {"$1", 12},           // "$" before anything but a letter is itself
      {"\x01\x01" "A", 12},  // half-width gaps
      {"\x82", 6},          // a lead byte with nothing after it is a space
      {"", 0},
  };
  for (const auto& c : cases) {
    dest.FillRect(dest.BoundsRect(), 0);
    EXPECT_EQ(Draw(c.Text), c.End) << c.Text;
  }
  // "$$" draws exactly one half-width cell; "\x01" draws nothing.
  dest.FillRect(dest.BoundsRect(), 0);
  Draw("$$");
  EXPECT_NE(At(5, 5), 0);
  EXPECT_TRUE(ColumnsClear(7, 100));
  dest.FillRect(dest.BoundsRect(), 0);
  Draw("\x01");
  EXPECT_TRUE(dest.IsRectClear(dest.BoundsRect()));
}

TEST_F(SystemGraphicText, SpecialGlyphInkComesFromTheGlyphSheet) {
  system.Sheet.ScanLine(32)[16] = 0;
  const int32_t renderedBefore = font.Rendered;
  EXPECT_EQ(Draw("$A", 4), 16);
  EXPECT_EQ(font.Rendered, renderedBefore);  // not the game font
  const TGlyphMask heart = system.SpecialGlyph('A');
  int32_t ink = 0;
  for (int32_t i = 0; i < 12; ++i) {
    for (int32_t j = 0; j < 12; ++j) {
      const bool drawn = At(4 + j, 2 + i) != 0;
      EXPECT_EQ(drawn, heart.Ink(j, i)) << j << "," << i;
      ink += drawn ? 1 : 0;
    }
  }
  EXPECT_GT(ink, 20);
}

TEST(SystemGraphicGlyphs, FiftyTwoDistinctNonEmptyPicturesInLetterOrder) {
  const TProject project;
  TQelSystemGraphic system(project);
  std::set<std::array<uint16_t, 12>> seen;
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  for (size_t n = 0; n < letters.size(); ++n) {
    const TGlyphMask mask = system.SpecialGlyph(letters[n]);
    EXPECT_EQ(mask.Width, 12);
    EXPECT_FALSE(mask.IsEmpty()) << letters[n];
    EXPECT_TRUE(seen.insert(mask.Rows).second) << letters[n] << " repeats another glyph";
    // Its place on the sheet: letter position in its row of 13 times 12.
    const int32_t left = static_cast<int32_t>(n % 13) * 12;
    const int32_t top = static_cast<int32_t>(n / 13) * 12;
    for (int32_t i = 0; i < 12; ++i)
      for (int32_t j = 0; j < 12; ++j)
        ASSERT_EQ(system.GlyphSheet.ScanLine(top + i)[left + j] != 0, mask.Ink(j, i)) << letters[n];
  }
  EXPECT_TRUE(system.SpecialGlyph('1').IsEmpty());
}

TEST_F(SystemGraphicText, CharactersReachingTheRightBorderAreSkippedButMarksHang) {
  struct {
    const char* Text;
    int32_t Pen;
    bool Drawn;
  } cases[] = {
      {"\x82\xa0", 81, true},    // 81 < 100 - 12 - 6
      {"\x82\xa0", 82, false},   // at the limit: skipped
      {"\x81\x42", 82, true},    // 。 hangs one step further
      {"\x81\x41", 82, true},    // 、
      {"\x81\x43", 82, true},    // ，
      {"\x81\x44", 82, true},    // ．
      {"\x81\x42", 83, false},   // but no further
      {"A", 87, true},           // one byte: limit 100 - 6 - 6 = 88
      {"A", 88, false},
      {"$A", 82, false},         // a special glyph is a two-byte character here
  };
  for (const auto& c : cases) {
    dest.FillRect(dest.BoundsRect(), 0);
    const int32_t end = Draw(c.Text, c.Pen);
    EXPECT_EQ(!dest.IsRectClear(dest.BoundsRect()), c.Drawn) << c.Text << " at " << c.Pen;
    EXPECT_EQ(end, c.Pen + (std::string_view(c.Text).size() >= 2 ? 12 : 6)) << "the pen moves on either way";
  }
}

TEST(SystemGraphicText2, DrawingGameFontTextWithoutAFontIsAnError) {
  const TProject project;
  TQelSystemGraphic system(project);
  test::MakeCodedSkin(system);
  TGlimraSheet dest;
  dest.SetSize(60, 20);
  EXPECT_THROW(system.DrawText(dest, 0, 0, "A", 0), EKelvastError);
  EXPECT_NO_THROW(system.DrawText(dest, 0, 0, "$A\x01", 0));
}

// Which skin indices a board row shows, read back through the identity palette.
std::vector<int32_t> RowIndices(const TGlimraBoard& board, int32_t y, int32_t from, int32_t to) {
  std::vector<int32_t> out;
  for (int32_t x = from; x < to; ++x) out.push_back(test::IndexOfPixel(board.ScanLine(y)[x]));
  return out;
}

TEST(SystemGraphicTimer, DigitsAndABlinkingColon) {
  const TProject project;
  TQelSystemGraphic system(project);
  test::MakeCodedSkin(system);
  TGlimraBoard board(64, 20);
  const auto digit = [](int32_t d) { return int32_t{CellCode(32 + 8 * d, 32)}; };
  const int32_t colon = CellCode(112, 32);
  struct {
    int32_t Frames;
    int32_t Digits[4];
    bool Colon;
  } cases[] = {
      {3630, {0, 1, 0, 0}, true},
      {3629, {0, 1, 0, 0}, false},
      {59 * 60 + 30 + 99 * 3600, {9, 9, 5, 9}, true},
      {-5, {0, 0, 0, 0}, false},
      {200 * 3600, {9, 9, 5, 9}, true},  // beyond two digits of minutes: the largest time shown
  };
  for (const auto& c : cases) {
    board.Clear();
    system.DrawTimer(board, 0, 0, c.Frames);
    const std::vector<int32_t> row = RowIndices(board, 1, 0, 40);
    const int32_t at[4] = {0, 8, 24, 32};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(row[static_cast<size_t>(at[k])], digit(c.Digits[k])) << c.Frames;
    EXPECT_EQ(row[16] == colon, c.Colon) << c.Frames;
  }
}

TEST(SystemGraphicBoard, ArrowsIconsAndShadowGoStraightToTheBoard) {
  const TProject project;
  TQelSystemGraphic system(project);
  test::MakeCodedSkin(system);
  TGlimraBoard board(64, 64);
  system.DrawUpArrow(board, 0, 0);
  system.DrawDownArrow(board, 20, 0);
  system.DrawIcon(board, 40, 0, 2, 3);
  std::vector<int32_t> upArrow(8, CellCode(40, 8));
  upArrow.insert(upArrow.end(), 8, CellCode(48, 8));
  EXPECT_EQ(RowIndices(board, 0, 0, 16), upArrow);
  EXPECT_EQ(test::IndexOfPixel(board.ScanLine(7)[20]), CellCode(40, 16));
  EXPECT_EQ(test::IndexOfPixel(board.ScanLine(4)[44]), CellCode(128 + 16, 24));
  EXPECT_EQ(test::IndexOfPixel(board.ScanLine(8)[0]), 0);  // arrows are 8 high

  // Full alpha draws the shadow layers as they are; the sheet is opaque again afterwards.
  system.DrawAirshipShadow(board, 0, 32, 1023);
  EXPECT_EQ(test::IndexOfPixel(board.ScanLine(40)[8]), CellCode(152, 40));  // the second layer on top
  EXPECT_EQ(system.Sheet.Opacity, 255);
  // Alpha 0 is nearly invisible but not skipped, and never a negative opacity.
  board.Clear();
  system.DrawAirshipShadow(board, 0, 32, -400);
  EXPECT_EQ(system.Sheet.Opacity, 255);
  EXPECT_LT(test::IndexOfPixel(board.ScanLine(40)[8]), CellCode(152, 40));
}

// A tiny uncompressed 8-bit BMP of w x h whose pixel (x, y) is (x + y) mod 7 + 1.
std::vector<uint8_t> MakeBmp(int32_t w, int32_t h) {
  const int32_t rowBytes = (w + 3) / 4 * 4;
  const int32_t dataOffset = 14 + 40 + 256 * 4;
  const int32_t size = dataOffset + rowBytes * h;
  std::vector<uint8_t> out(static_cast<size_t>(size), 0);
  auto put16 = [&](size_t at, uint32_t v) { out[at] = v & 0xFF; out[at + 1] = (v >> 8) & 0xFF; };
  auto put32 = [&](size_t at, uint32_t v) { put16(at, v & 0xFFFF); put16(at + 2, v >> 16); };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, static_cast<uint32_t>(size));
  put32(10, static_cast<uint32_t>(dataOffset));
  put32(14, 40);
  put32(18, static_cast<uint32_t>(w));
  put32(22, static_cast<uint32_t>(h));
  put16(26, 1);
  put16(28, 8);
  put32(46, 256);
  for (int32_t i = 0; i < 256; ++i) {
    out[static_cast<size_t>(54 + 4 * i)] = static_cast<uint8_t>(i);          // blue
    out[static_cast<size_t>(54 + 4 * i + 1)] = static_cast<uint8_t>(255 - i);  // green
    out[static_cast<size_t>(54 + 4 * i + 2)] = static_cast<uint8_t>(i / 2);     // red
  }
  for (int32_t y = 0; y < h; ++y)  // bottom-up rows
    for (int32_t x = 0; x < w; ++x)
      out[static_cast<size_t>(dataOffset + (h - 1 - y) * rowBytes + x)] = static_cast<uint8_t>((x + y) % 7 + 1);
  return out;
}

TEST(SystemGraphicLoad, LoadsBySystemFolderNameKeepsTheSkinSizeAndRefusesMissingFiles) {
  const std::filesystem::path project =
      std::filesystem::path(KELVAST_BINARY_DIR) / "tests" / "windows" / "skin-project";
  std::filesystem::create_directories(project / "System");
  {
    const std::vector<uint8_t> bmp = MakeBmp(200, 40);  // wider and lower than a skin
    std::ofstream(project / "System" / "Blue.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
  }
  TProject game(project.string());
  game.SetRuntimePackagePath("");

  TQelSystemGraphic system(game);
  system.SetSystemGraphic("blue", true, 1);  // any letter case finds the file
  EXPECT_EQ(system.ImageName(), "blue");
  EXPECT_EQ(system.BackgroundStyle, 1);
  EXPECT_EQ(system.FontChoice, 1);
  EXPECT_EQ(system.Sheet.Width(), 160);
  EXPECT_EQ(system.Sheet.Height(), 80);
  EXPECT_EQ(system.Sheet.ScanLine(10)[159], (159 + 10) % 7 + 1);
  EXPECT_EQ(system.Sheet.ScanLine(50)[3], 0);  // below the picture
  EXPECT_EQ(system.Sheet.Palette()[3].Green, 252);

  // Same name again: style and font change, the picture is not reloaded.
  system.Sheet.ScanLine(0)[0] = 99;
  system.SetSystemGraphic("blue", false, 0);
  EXPECT_EQ(system.Sheet.ScanLine(0)[0], 99);
  EXPECT_EQ(system.BackgroundStyle, 0);

  EXPECT_THROW(system.SetSystemGraphic("NoSuchSkin", false, 0), EKelvastError);
}

}  // namespace
}  // namespace kelvast
