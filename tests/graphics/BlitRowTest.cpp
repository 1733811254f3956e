// The wide row loops against the plain ones: every mode, every row length and alignment, every opacity.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/GlimraBlit.h"
#include "graphics/GlimraSheet.h"

namespace kelvast {
namespace {

// Restores the processor's choice whatever a test switched.
struct TWideBlitGuard {
  // Re-enabling in the destructor restores the wide loops even when an ASSERT or GTEST_SKIP leaves
  // the test early.
  ~TWideBlitGuard() { EnableWideBlit(true); }
};

TEST(BlitRow, WideAndPlainLoopsDrawTheSamePixels) {
  if (!WideBlitAvailable()) GTEST_SKIP() << "this processor has no byte-permute instructions";
  TWideBlitGuard guard;
  // A fixed seed makes every trial, and any failing one, repeat exactly.
  std::mt19937 random(7);
  TGlimraSheet sheet;
  sheet.SetSize(300, 1);
  for (int i = 0; i < 256; ++i)
    sheet.SetPaletteEntry(i, static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                          static_cast<uint8_t>(random()));
  // UpdateColorTable must follow the palette writes so that both loops read the new colours.
  sheet.UpdateColorTable();
  std::vector<uint16_t> background(300);
  for (int trial = 0; trial < 400; ++trial) {
    // Scattered zeros, or long runs of index 0 between long runs without it (as sprites have).
    bool inHole = false;
    for (int x = 0; x < sheet.Width(); ++x) {
      if (random() % 12 == 0) inHole = !inHole;
      // Odd trials use toggled runs of zeros and even trials scatter zeros at about one pixel in
      // four. Both paths of the transparency skip then get used.
      const bool zero = trial % 2 ? inHole : random() % 4 == 0;
      sheet.ScanLine(0)[x] = zero ? 0 : static_cast<uint8_t>(random() % 255 + 1);
    }
    for (uint16_t& pixel : background) pixel = static_cast<uint16_t>(random());
    const int32_t opacities[] = {255, 254, 200, 128, 1, 0};
    // Opacity cycles through 6 values while Transparent flips every 6 trials, so all 12
    // combinations recur.
    sheet.Opacity = opacities[trial % 6];
    sheet.Transparent = (trial / 6) % 2 == 1;
    const size_t from = random() % 40;
    // The first 130 trials use each count from 0 to 129 in turn, covering every tail length; later
    // ones are random up to 259. With from and to below 40, the largest reach is 39 + 259 = 298,
    // still inside the 300-pixel row and background.
    const size_t count = trial < 130 ? static_cast<size_t>(trial) % 130 : random() % 260;
    const size_t to = random() % 40;

    // Both copies start from the same random background, so blending and skipped pixels must match
    // too.
    std::vector<uint16_t> wide = background, plain = background;
    EnableWideBlit(true);
    BlitRow(PenFor(sheet), wide.data() + to, sheet.ScanLine(0) + from, count);
    EnableWideBlit(false);
    BlitRow(PenFor(sheet), plain.data() + to, sheet.ScanLine(0) + from, count);
    ASSERT_EQ(wide, plain) << "opacity " << sheet.Opacity << " transparent " << sheet.Transparent << " count "
                           << count << " from " << from << " to " << to;
  }
}

// The plain loops are what every other processor runs: they keep the exact blend.
TEST(BlitRow, PlainLoopsKeepTheThreeModes) {
  TWideBlitGuard guard;
  // The plain loops are forced even on processors that have the wide ones.
  EnableWideBlit(false);
  TGlimraSheet sheet;
  sheet.SetSize(40, 1);
  for (int x = 0; x < 40; ++x) sheet.ScanLine(0)[x] = static_cast<uint8_t>(x % 3 == 0 ? 0 : 200);
  sheet.SetPaletteEntry(0, 255, 255, 255);
  sheet.SetPaletteEntry(200, 255, 255, 255);
  sheet.UpdateColorTable();
  const uint16_t grey = Pixel565(16, 32, 16);
  struct TCase {
    const char* Name;
    bool Transparent;
    int32_t Opacity;
    uint16_t AtZero, AtOther;
  };
  // Blended 127 uses weights 128 and 129. For white over grey, the red channel is (31 × 128 + 16 ×
  // 129) / 256 = 23, and the green is (63 × 128 + 32 × 129) / 256 = 47. At opacity 0 a weight of 1
  // leaves grey. Index 0 is skipped whenever blending, so AtZero stays grey.
  const TCase cases[] = {
      {"opaque", false, 255, 0xFFFF, 0xFFFF},
      {"transparent", true, 255, grey, 0xFFFF},
      {"blended 0 adds 1/256", false, 0, grey, grey},
      {"blended 127", false, 127, grey, Pixel565(23, 47, 23)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    sheet.Transparent = c.Transparent;
    sheet.Opacity = c.Opacity;
    std::vector<uint16_t> row(40, grey);
    BlitRow(PenFor(sheet), row.data(), sheet.ScanLine(0), row.size());
    // Pixels 0 and 39 have x % 3 == 0 and hold index 0; pixels 1 and 38 hold index 200. Both ends
    // of the row are checked.
    EXPECT_EQ(row[0], c.AtZero);
    EXPECT_EQ(row[39], c.AtZero);
    EXPECT_EQ(row[1], c.AtOther);
    EXPECT_EQ(row[38], c.AtOther);
  }
}

}  // namespace
}  // namespace kelvast
