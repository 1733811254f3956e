// Sheets: sizes, clearing, loading from decoded bitmaps and files, index-level queries and copies.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ImageBuilders.h"
#include "graphics/GlimraBitmap.h"
#include "graphics/GlimraSheet.h"

namespace kelvast {
namespace {

using test::FillSheet;

// Pixel i holds firstIndex + i, wrapping past 255 through the byte cast, and read row by row that
// makes (x, y) equal 1 + x + width * y: in a 5 x 2 bitmap pixel (4, 1) is 10. Palette entry i has
// red i, no green or blue, and a fourth field of 7.
TGlimraBitmap IndexedBitmap(int32_t width, int32_t height, int firstIndex = 1) {
  TGlimraBitmap bitmap;
  bitmap.Allocate(TGlimraPixelFormat::Indexed8, width, height, "bad");
  for (size_t i = 0; i < bitmap.Pixels.size(); ++i) bitmap.Pixels[i] = static_cast<uint8_t>(firstIndex + i);
  bitmap.Palette.resize(256);
  for (int i = 0; i < 256; ++i) bitmap.Palette[i] = TGlimraPaletteEntry{static_cast<uint8_t>(i), 0, 0, 7};
  return bitmap;
}

// The stream is a temporary, so it is closed, and its bytes flushed, before the path is returned
// and read back.
std::string WriteTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = (std::filesystem::temp_directory_path() / ("kelvast_sheet_" + name)).string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

TEST(Sheet, StartsEmptyWithNeutralState) {
  TGlimraSheet sheet;
  EXPECT_EQ(sheet.Width(), 0);
  EXPECT_EQ(sheet.Height(), 0);
  EXPECT_FALSE(sheet.Transparent);
  EXPECT_EQ(sheet.Opacity, 255);
  EXPECT_FALSE(sheet.AutoSize);
  EXPECT_EQ(sheet.Brightness(), 100);
  EXPECT_EQ(sheet.Color1.Red(), 100);
  EXPECT_EQ(sheet.Color2.FlashLevel(), 0);
}

// A change of dimensions drops the pixels even when the area is the same: 4 x 3 and 3 x 4 both
// hold 12, yet every pixel reads 0 afterwards.
TEST(Sheet, SetSizeKeepsPixelsOnlyForTheSameSize) {
  TGlimraSheet sheet;
  sheet.SetSize(4, 3);
  sheet.FillRect(sheet.BoundsRect(), 9);
  sheet.SetSize(4, 3);
  EXPECT_EQ(sheet.ScanLine(2)[3], 9);
  sheet.SetSize(3, 4);
  EXPECT_EQ(sheet.Width(), 3);
  EXPECT_EQ(sheet.Height(), 4);
  for (uint8_t p : sheet.Pixels()) EXPECT_EQ(p, 0);
  sheet.Release();
  EXPECT_EQ(sheet.Width(), 0);
  EXPECT_TRUE(sheet.Pixels().empty());
}

// Clear resets content only; the sheet keeps its width and height.
TEST(Sheet, ClearZeroesPixelsPaletteAndTableButKeepsTheSize) {
  TGlimraSheet sheet;
  FillSheet(sheet, 2, 2, [](int x, int y) { return 1 + x + 2 * y; });
  sheet.Clear();
  EXPECT_EQ(sheet.Width(), 2);
  for (uint8_t p : sheet.Pixels()) EXPECT_EQ(p, 0);
  for (const auto& e : sheet.Palette()) EXPECT_EQ(e, TGlimraPaletteEntry{});
  for (uint16_t c : sheet.ColorTable()) EXPECT_EQ(c, 0);
}

// With a non-negative origin, the copied area is the overlap of the sheet with the bitmap from the
// origin on: "origin inside" gets 4 - 1 = 3 columns and 3 - 1 = 2 rows. A negative origin on
// either axis copies nothing.
TEST(Sheet, LoadFromBitmapCopiesFromTheOriginAndKeepsTheRest) {
  struct TCase {
    const char* Name;
    int32_t SheetW, SheetH;
    TPoint Origin;
    int32_t CopiedW, CopiedH;  // the area of the sheet that receives pixels
  };
  const TCase cases[] = {
      {"whole", 4, 3, {0, 0}, 4, 3},
      {"origin inside", 4, 3, {1, 1}, 3, 2},
      {"sheet smaller", 2, 2, {1, 0}, 2, 2},
      {"sheet larger", 6, 5, {0, 0}, 4, 3},
      {"origin on the right edge", 4, 3, {4, 0}, 0, 0},
      {"origin past the bitmap", 4, 3, {9, 9}, 0, 0},
      {"negative origin copies nothing", 4, 3, {-1, 0}, 0, 0},
      {"negative row origin copies nothing", 4, 3, {0, -2}, 0, 0},
  };
  const TGlimraBitmap bitmap = IndexedBitmap(4, 3);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TGlimraSheet sheet;
    sheet.SetSize(c.SheetW, c.SheetH);
    // Index 200 marks every pixel the load must leave alone.
    sheet.FillRect(sheet.BoundsRect(), 200);
    sheet.LoadFromBitmap(bitmap, c.Origin);
    for (int32_t y = 0; y < c.SheetH; ++y)
      for (int32_t x = 0; x < c.SheetW; ++x) {
        const uint8_t expected = (x < c.CopiedW && y < c.CopiedH)
                                     ? bitmap.ScanLine(c.Origin.Y + y)[c.Origin.X + x]
                                     : uint8_t{200};
        ASSERT_EQ(sheet.ScanLine(y)[x], expected) << x << "," << y;
      }
    // The palette always comes along, flags included, and feeds the table.
    EXPECT_EQ(sheet.Palette()[255], (TGlimraPaletteEntry{255, 0, 0, 7}));
    // Red 255 scales down to the 5-bit maximum, 31.
    EXPECT_EQ(sheet.ColorTable()[255], Pixel565(31, 0, 0));
  }
}

TEST(Sheet, AutoSizeTakesTheBitmapSize) {
  TGlimraSheet sheet;
  sheet.AutoSize = true;
  // With AutoSize set, the sheet takes the bitmap's 5 x 2 size, and pixel (4, 1) reads 1 + 4 + 5 =
  // 10.
  sheet.LoadFromBitmap(IndexedBitmap(5, 2), TPoint{});
  EXPECT_EQ(sheet.Width(), 5);
  EXPECT_EQ(sheet.Height(), 2);
  EXPECT_EQ(sheet.ScanLine(1)[4], 10);
}

// Both 24-bit colour and packed indices are refused with the same exception and the exact message
// text.
TEST(Sheet, RefusesBitmapsThatAreNotEightBit) {
  TGlimraBitmap truecolour;
  truecolour.Allocate(TGlimraPixelFormat::Bgr24, 2, 2, "bad");
  TGlimraBitmap packed;
  packed.Allocate(TGlimraPixelFormat::IndexedPacked, 2, 2, "bad");
  for (const TGlimraBitmap* bitmap : {&truecolour, &packed}) {
    TGlimraSheet sheet;
    sheet.AutoSize = true;
    try {
      sheet.LoadFromBitmap(*bitmap, TPoint{});
      FAIL() << "accepted";
    } catch (const EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), "画像フォーマットが不正です");
    }
  }
}

// Seven palette entries of three bytes each; only entry 6 has red set, so colour-table entry 6
// turns red once the PNG loads.
TEST(Sheet, LoadFromFileRaisesOrStaysCleared) {
  std::vector<uint8_t> pixels{1, 2, 3, 4, 5, 6};
  std::vector<uint8_t> palette(7 * 3, 0);
  palette[3 * 6] = 255;
  const std::string good = WriteTemp("good.png", test::MakeIndexedPng(3, 2, pixels, palette));
  const std::string truecolour =
      WriteTemp("rgb.bmp", test::MakeBmp(2, 1, 24, {1, 2, 3, 4, 5, 6}, {}));
  // Writing an empty file and then adding a suffix gives a path in the temporary folder that names
  // no file.
  const std::string missing = WriteTemp("x", {}) + "_missing";

  TGlimraSheet sheet;
  sheet.AutoSize = true;
  // The second argument chooses whether a failure raises or passes silently.
  sheet.LoadFromFile(good, true);
  EXPECT_EQ(sheet.Width(), 3);
  EXPECT_EQ(sheet.ScanLine(1)[2], 6);
  EXPECT_EQ(sheet.ColorTable()[6], Pixel565(31, 0, 0));

  // A failed silent load leaves the sheet cleared: same size, all zero, black.
  sheet.LoadFromFile(truecolour, false);
  EXPECT_EQ(sheet.Width(), 3);
  for (uint8_t p : sheet.Pixels()) EXPECT_EQ(p, 0);
  EXPECT_EQ(sheet.ColorTable()[6], 0);

  // A wrong format raises EInvalidGraphic, and a missing file raises EKelvastError.
  EXPECT_THROW(sheet.LoadFromFile(truecolour, true), EInvalidGraphic);
  EXPECT_THROW(sheet.LoadFromFile(missing, true), EKelvastError);
  EXPECT_NO_THROW(sheet.LoadFromFile(missing, false));

  // An empty name loads nothing and says nothing, even when errors are wanted.
  sheet.LoadFromFile(good, true);
  EXPECT_NO_THROW(sheet.LoadFromFile("", true));
  EXPECT_EQ(sheet.ScanLine(1)[2], 0);

  TGlimraSheet offset;
  offset.SetSize(2, 1);
  // The sheet is not auto-sized, so it stays 2 x 1 and takes picture row 1 from column 1 on: that
  // row is 4, 5, 6, so the sheet holds 5 and 6.
  offset.LoadFromFile(good, TPoint{1, 1}, true);
  EXPECT_EQ(offset.ScanLine(0)[0], 5);
  EXPECT_EQ(offset.ScanLine(0)[1], 6);
  std::remove(good.c_str());
  std::remove(truecolour.c_str());
}

TEST(Sheet, LoadsResourcesFromMemory) {
  std::vector<uint8_t> palette(768, 0);
  palette[3] = 255;
  TGlimraSheet sheet;
  sheet.AutoSize = true;
  // The 768-byte palette gives red to entry 1 alone, and the 2 x 2 pixels place index 1 at (1, 1).
  sheet.LoadFromKvzResource(test::MakeKvz(2, 2, palette, {1, 0, 0, 1}), true);
  EXPECT_EQ(sheet.Width(), 2);
  EXPECT_EQ(sheet.ScanLine(1)[1], 1);
  EXPECT_EQ(sheet.ColorTable()[1], Pixel565(31, 0, 0));

  // Index 2's palette entry is pure green, which shows up as Pixel565(0, 63, 0).
  sheet.LoadFromBmpResource(test::MakeBmp(3, 1, 8, {2, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 255, 0}), true);
  EXPECT_EQ(sheet.Width(), 3);
  EXPECT_EQ(sheet.ScanLine(0)[0], 2);
  EXPECT_EQ(sheet.ColorTable()[2], Pixel565(0, 63, 0));

  // A header that stops short raises when errors are wanted; the cut-off BMP with errors off
  // raises nothing.
  EXPECT_THROW(sheet.LoadFromKvzResource(std::vector<uint8_t>{'K', 'V', 'Z', '2', 1, 0, 1, 0}, true),
               EInvalidGraphic);
  EXPECT_NO_THROW(sheet.LoadFromBmpResource(std::vector<uint8_t>{'B', 'M'}, false));
}

TEST(Sheet, MirrorReversesEveryRow) {
  TGlimraSheet sheet;
  FillSheet(sheet, 3, 2, [](int x, int y) { return 1 + x + 10 * y; });
  sheet.Mirror();
  EXPECT_EQ(sheet.ScanLine(0)[0], 3);
  EXPECT_EQ(sheet.ScanLine(0)[2], 1);
  EXPECT_EQ(sheet.ScanLine(1)[0], 13);
  EXPECT_EQ(sheet.ScanLine(1)[1], 12);
}

// After the edits, both the block at (0, 0) and the block at (4, 2) read 0 7 over 0 0.
TEST(Sheet, RectangleQueries) {
  // Index 0 on the left half, 5 on the right; a copy of the top-left 2 x 2 block at (4, 2).
  TGlimraSheet sheet;
  FillSheet(sheet, 8, 4, [](int x, int) { return x < 4 ? 0 : 5; });
  sheet.ScanLine(0)[1] = 7;
  sheet.ScanLine(2)[5] = 7;
  sheet.ScanLine(2)[4] = 0;
  sheet.ScanLine(3)[4] = 0;
  sheet.ScanLine(3)[5] = 0;

  EXPECT_TRUE(sheet.SameRect(TRect(0, 0, 2, 2), TRect(4, 2, 6, 4)));
  // The block at (4, 0) starts with index 5, so it differs.
  EXPECT_FALSE(sheet.SameRect(TRect(0, 0, 2, 2), TRect(4, 0, 6, 2)));
  EXPECT_FALSE(sheet.SameRect(TRect(0, 0, 2, 2), TRect(4, 2, 7, 4)));  // sizes differ
  // Two empty rectangles count as equal whatever their positions.
  EXPECT_TRUE(sheet.SameRect(TRect(3, 3, 3, 3), TRect(0, 0, 0, 0)));    // empty

  EXPECT_TRUE(sheet.IsRectClear(TRect(2, 0, 4, 4)));
  EXPECT_FALSE(sheet.IsRectClear(TRect(0, 0, 4, 4)));
  EXPECT_TRUE(sheet.IsRectSolid(TRect(6, 0, 8, 4)));
  EXPECT_FALSE(sheet.IsRectSolid(TRect(4, 0, 8, 4)));
  // An empty rectangle has no pixel to fail the test, so it is both clear and solid.
  EXPECT_TRUE(sheet.IsRectClear(TRect(5, 5, 5, 9)));
  EXPECT_TRUE(sheet.IsRectSolid(TRect(5, 5, 5, 9)));

  // Past the edges the sheet reads as index 0 instead of reading other memory.
  EXPECT_TRUE(sheet.IsRectClear(TRect(-5, 1, 0, 3)));
  // Column 8 lies past the edge and reads 0, which breaks the run of 5.
  EXPECT_FALSE(sheet.IsRectSolid(TRect(6, 0, 9, 4)));
  EXPECT_TRUE(sheet.SameRect(TRect(-2, 0, 0, 4), TRect(2, 0, 4, 4)));
  // Columns 7 and 8 read 5 and 0; columns 6 and 7 read 5 and 5.
  EXPECT_FALSE(sheet.SameRect(TRect(7, 0, 9, 2), TRect(6, 0, 8, 2)));
}

TEST(Sheet, FillRectIsClipped) {
  TGlimraSheet sheet;
  sheet.SetSize(4, 4);
  // Only columns 0 and 1 of rows 2 and 3 fall inside the sheet.
  sheet.FillRect(TRect(-10, 2, 2, 99), 3);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(sheet.ScanLine(y)[x], (x < 2 && y >= 2) ? 3 : 0) << x << "," << y;
}

TEST(Sheet, DrawCopiesIndicesClippedAndSkipsZeroWhenTransparent) {
  TGlimraSheet source;
  FillSheet(source, 4, 4, [](int x, int y) { return (x + y) % 3; });
  source.Color1.SetTone(0, 0, 0, 0);  // colour state plays no part in sheet-to-sheet copies
  for (bool transparent : {false, true}) {
    for (TPoint at : {TPoint{-2, -1}, TPoint{3, 4}, TPoint{1, 1}, TPoint{5, 0}}) {
      SCOPED_TRACE(testing::Message() << transparent << " at " << at.X << "," << at.Y);
      source.Transparent = transparent;
      TGlimraSheet dest;
      dest.SetSize(6, 6);
      dest.FillRect(dest.BoundsRect(), 9);
      // Column -1 of the source rectangle lies off the sheet. It is skipped rather than shifting
      // the copy, so source column 0 still lands at at.X + 1.
      const TRect srcRect(-1, 0, 4, 3);
      dest.Draw(at.X, at.Y, source, srcRect);
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
          const int sx = srcRect.Left + x - at.X;
          const int sy = srcRect.Top + y - at.Y;
          // A source pixel counts only if it lies inside both the rectangle and the 4 x 4 source;
          // anything else leaves the 9 fill.
          const bool inside = sx >= std::max(srcRect.Left, 0) && sx < srcRect.Right && sy >= srcRect.Top &&
                              sy < srcRect.Bottom && sx < 4 && sy < 4;
          int expected = 9;
          if (inside && !(transparent && source.ScanLine(sy)[sx] == 0)) expected = source.ScanLine(sy)[sx];
          ASSERT_EQ(dest.ScanLine(y)[x], expected) << x << "," << y;
        }
    }
  }
}

TEST(Sheet, DrawOntoItselfReadsTheOldPixels) {
  TGlimraSheet sheet;
  FillSheet(sheet, 5, 1, [](int x, int) { return 1 + x; });
  // A copy that read pixels already written would smear index 1 across the row; reading the old
  // pixels shifts the row right by one instead.
  sheet.Draw(1, 0, sheet, TRect(0, 0, 4, 1));
  const uint8_t expected[] = {1, 1, 2, 3, 4};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(sheet.ScanLine(0)[x], expected[x]);
}

TEST(Sheet, CopiesKeepTheirOwnColourControls) {
  TGlimraSheet a;
  FillSheet(a, 2, 1, [](int x, int) { return x + 1; });
  a.Color1.SetTone(50, 50, 50, 100);
  // The copy's colour control must point at the copy itself. Otherwise a change of tone through b
  // would rebuild a's table.
  TGlimraSheet b = a;
  EXPECT_EQ(b.Color1.Owner(), &b);
  EXPECT_EQ(b.Color1.Red(), 50);
  b.Color1.SetTone(0, 0, 0, 100);
  // A tone of zero blacks entry 31 in b only; a keeps the red 15 that its own tone of 50 made.
  EXPECT_EQ(b.ColorTable()[31], 0);
  EXPECT_EQ(a.ColorTable()[31], Pixel565(15, 0, 0));
}

}  // namespace
}  // namespace kelvast
