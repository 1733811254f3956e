// The colour arithmetic of sheets: saturation, combined tone, two flashes, brightness, and hue rotation.
#include <gtest/gtest.h>

#include <tuple>

#include "graphics/GlimraSheet.h"

namespace kelvast {
namespace {

// One row of the table-driven test: the colour of palette entry 1, the tone and flash settings of
// both colour controls, a brightness, and the 5-6-5 components expected in colour-table entry 1.
struct TToneCase {
  const char* Name;
  uint8_t Red, Green, Blue;                   // palette entry 1
  int32_t Tone1[4];                           // Color1 red, green, blue, saturation
  int32_t Tone2[4];                           // Color2
  int32_t Flash1[4];                          // Color1 flash red, green, blue, level
  int32_t Flash2[4];                          // Color2
  int32_t Brightness;
  // The expected components are 5, 6 and 5 bits wide, so white is 31, 63, 31 and green has twice
  // the steps of red and blue.
  uint32_t R5, G6, B5;                        // expected colour-table entry 1
};

// Palette (200, 100, 50) is r 25, g 25, b 6 in 5-6-5; its grey is (75 + 75 + 6) div 10 = 15.
const TToneCase kToneCases[] = {
    {"neutral", 200, 100, 50, {100, 100, 100, 100}, {100, 100, 100, 100}, {0, 0, 0, 0}, {0, 0, 0, 0}, 100, 25, 25, 6},
    {"saturation 0 is grey, green doubled", 255, 0, 0, {100, 100, 100, 0}, {100, 100, 100, 100}, {}, {}, 100, 9, 18, 9},
    {"saturation 50", 200, 100, 50, {100, 100, 100, 50}, {100, 100, 100, 100}, {}, {}, 100, 20, 27, 10},
    {"saturation 150 clamps both ends", 200, 100, 50, {100, 100, 100, 150}, {100, 100, 100, 100}, {}, {}, 100, 31, 20, 0},
    {"saturations add", 200, 100, 50, {100, 100, 100, 75}, {100, 100, 100, 75}, {}, {}, 100, 20, 27, 10},
    {"tone 0 is black", 200, 100, 50, {0, 0, 0, 100}, {100, 100, 100, 100}, {}, {}, 100, 0, 0, 0},
    {"tone 50", 200, 100, 50, {50, 50, 50, 100}, {100, 100, 100, 100}, {}, {}, 100, 12, 12, 3},
    {"tone 150 + 150 is 200: white", 0, 0, 0, {150, 150, 150, 100}, {150, 150, 150, 100}, {}, {}, 100, 31, 63, 31},
    {"tone 150 + 120 is 170", 0, 0, 0, {150, 150, 150, 100}, {120, 120, 120, 100}, {}, {}, 100, 21, 44, 21},
    {"tone 60 + 30 clamps to 0", 200, 100, 50, {60, 60, 60, 100}, {30, 30, 30, 100}, {}, {}, 100, 0, 0, 0},
    {"tone per channel", 200, 100, 50, {200, 100, 0, 100}, {100, 100, 100, 100}, {}, {}, 100, 31, 25, 0},
    {"flash 32 is the flash colour, green doubled", 200, 100, 50, {100, 100, 100, 100}, {100, 100, 100, 100},
     {10, 20, 30, 32}, {}, 100, 10, 40, 30},
    {"flash level 0 does nothing", 200, 100, 50, {100, 100, 100, 100}, {100, 100, 100, 100}, {31, 31, 31, 0}, {},
     100, 25, 25, 6},
    {"Color1 flash, then Color2 flash", 0, 0, 0, {100, 100, 100, 100}, {100, 100, 100, 100}, {31, 0, 0, 16},
     {0, 0, 31, 16}, 100, 7, 0, 15},
    {"flash after tone", 0, 0, 0, {0, 0, 0, 100}, {100, 100, 100, 100}, {31, 31, 31, 8}, {}, 100, 7, 15, 7},
    {"brightness 0 is black", 255, 255, 255, {100, 100, 100, 100}, {100, 100, 100, 100}, {}, {}, 0, 0, 0, 0},
    {"brightness 50", 200, 100, 50, {100, 100, 100, 100}, {100, 100, 100, 100}, {}, {}, 50, 12, 12, 3},
    {"brightness 150", 200, 100, 50, {100, 100, 100, 100}, {100, 100, 100, 100}, {}, {}, 150, 28, 44, 18},
    {"brightness 200 is white", 200, 100, 50, {100, 100, 100, 100}, {100, 100, 100, 100}, {}, {}, 200, 31, 63, 31},
    {"brightness after flash", 0, 0, 0, {100, 100, 100, 100}, {100, 100, 100, 100}, {31, 31, 31, 32}, {}, 50, 15, 31, 15},
};

// The rows expect the controls to combine before use. Tones add as t1 + t2 - 100 and clamp to
// 0..200, so 150 + 120 gives 170 and 60 + 30 gives 0. Saturations combine the same way, so 75 + 75
// matches saturation 50. Tone 50 halves (25, 25, 6) to 12, 12, 3. Tone 170 on black goes 70
// percent of the way to white: 31 becomes 21 and 63 becomes 44. Saturation 50 lands halfway
// between the grey and the colour, truncated: red 15 and 25 give 20, green 30 and 25 give 27, blue
// 15 and 6 give 10.
TEST(ColorTable, FoldsToneFlashAndBrightnessInOrder) {
  for (const TToneCase& c : kToneCases) {
    SCOPED_TRACE(c.Name);
    TGlimraSheet sheet;
    sheet.SetPaletteEntry(1, c.Red, c.Green, c.Blue);
    // Flashes apply after tone, Color1's before Color2's, and each blends towards its colour by
    // level / 32, with green doubled. On black, red 31 at level 16 gives 15. Color2's blue flash
    // at 16 then halves that to 7 and adds blue 15. After tone 0, a white flash at level 8 gives
    // 31 * 8 / 32 = 7 red and 62 * 8 / 32 = 15 green.
    sheet.Color1.SetAll(c.Tone1[0], c.Tone1[1], c.Tone1[2], c.Tone1[3], c.Flash1[0], c.Flash1[1], c.Flash1[2],
                        c.Flash1[3]);
    sheet.Color2.SetAll(c.Tone2[0], c.Tone2[1], c.Tone2[2], c.Tone2[3], c.Flash2[0], c.Flash2[1], c.Flash2[2],
                        c.Flash2[3]);
    // Brightness comes last. Below 100 it scales towards black and above 100 towards white, so 150
    // takes (25, 25, 6) halfway to (31, 63, 31), giving 28, 44, 18. A full white flash followed by
    // brightness 50 gives 15, 31, 15.
    sheet.SetBrightness(c.Brightness);
    sheet.UpdateColorTable();
    EXPECT_EQ(sheet.ColorTable()[1], Pixel565(c.R5, c.G6, c.B5));
  }
}

TEST(ColorTable, ExtremeValuesNeitherOverflowNorSpillIntoOtherChannels) {
  TGlimraSheet sheet;
  sheet.SetPaletteEntry(1, 0, 0, 0);
  sheet.SetPaletteEntry(2, 255, 255, 255);
  // The two tones add without wrapping around, then clamp to 200: white.
  sheet.Color1.SetTone(2147483647, 2147483647, 2147483647, 100);
  // SetTone recomputes the sheet's table when its values change, so no UpdateColorTable is needed.
  // Entry 1 is black in the palette, so only the clamped tone can make it white.
  sheet.Color2.SetTone(2147483647, 2147483647, 2147483647, 100);
  EXPECT_EQ(sheet.ColorTable()[1], 0xFFFF);
  // Reset puts both controls back to neutral, so the brightness and flash checks below see the
  // plain palette.
  sheet.Color1.Reset();
  sheet.Color2.Reset();
  // A negative brightness gives black, not channels borrowing from each other.
  sheet.SetBrightness(-500);
  // Entry 2 is white in the palette, so any bit set here would come from a channel leaving its
  // range.
  EXPECT_EQ(sheet.ColorTable()[2], 0);
  // A flash colour beyond 5 bits stays within its channel.
  sheet.SetBrightness(100);
  // Green 1000 at full level must clamp to 63 and must not carry into the red or blue bits.
  sheet.Color1.SetFlash(0, 1000, 0, 32);
  EXPECT_EQ(sheet.ColorTable()[1], Pixel565(0, 63, 0));
}

TEST(ColorControl, UpdatesTheOwnerOnlyOnARealChange) {
  TGlimraSheet sheet;
  sheet.SetPaletteEntry(1, 255, 255, 255);
  sheet.UpdateColorTable();
  EXPECT_EQ(sheet.ColorTable()[1], 0xFFFF);

  // Without Update the table stays as it was until something recomputes it.
  sheet.Color1.SetTone(0, 0, 0, 100, false);
  // With the trailing false argument, SetTone stores the values without recomputing, so entry 1
  // still holds its old white.
  EXPECT_EQ(sheet.ColorTable()[1], 0xFFFF);
  sheet.UpdateColorTable();
  EXPECT_EQ(sheet.ColorTable()[1], 0);

  // Setting the stored values again does not recompute: a palette change made
  // meanwhile stays invisible.
  sheet.SetPaletteEntry(2, 255, 255, 255);
  // This tone is already stored, so the call recomputes nothing. Entry 2, now white in the
  // palette, stays black in the table.
  sheet.Color1.SetTone(0, 0, 0, 100);
  EXPECT_EQ(sheet.ColorTable()[2], 0);
  // A different tone is a real change: the table is rebuilt and also picks up entry 2's new
  // palette colour.
  sheet.Color1.SetTone(100, 100, 100, 100);
  EXPECT_EQ(sheet.ColorTable()[2], 0xFFFF);

  // SetFlash on the other control recomputes too: red 31 at level 32 gives pure red.
  sheet.Color2.SetFlash(31, 0, 0, 32);
  EXPECT_EQ(sheet.ColorTable()[2], Pixel565(31, 0, 0));
  // Reset recomputes as well and leaves the control reading as neutral.
  sheet.Color2.Reset();
  EXPECT_EQ(sheet.ColorTable()[2], 0xFFFF);
  EXPECT_EQ(std::make_tuple(sheet.Color2.Red(), sheet.Color2.Saturation(), sheet.Color2.FlashLevel()),
            std::make_tuple(100, 100, 0));
}

TEST(ColorControl, BrightnessSyncRecomputesOnlyWhenItDiffers) {
  TGlimraSheet sheet;
  sheet.SetPaletteEntry(1, 255, 255, 255);
  // Only here does white reach the table. The palette change on the next line stays out of it
  // until a recompute.
  sheet.UpdateColorTable();
  sheet.SetPaletteEntry(1, 0, 0, 0);  // not yet in the table
  // 100 is already the brightness, since white came out as 0xFFFF, so nothing is recomputed.
  sheet.SetBrightness(100);
  EXPECT_EQ(sheet.ColorTable()[1], 0xFFFF);
  // 99 differs, so the table is rebuilt and shows the black palette entry.
  sheet.SetBrightness(99);
  EXPECT_EQ(sheet.ColorTable()[1], 0);
}

struct THueCase {
  const char* Name;
  uint8_t In[3];
  int32_t Degrees;
  uint8_t Out[3];
};

// Degrees wrap modulo 360 in both directions: -120 acts as 240, and -600 acts as 120, which turns
// red to green. Grey and black have no hue and stay as they are.
const THueCase kHueCases[] = {
    {"red +120 is green", {255, 0, 0}, 120, {0, 255, 0}},
    {"red +240 is blue", {255, 0, 0}, 240, {0, 0, 255}},
    {"green +120 is blue", {0, 255, 0}, 120, {0, 0, 255}},
    {"red +60 is yellow", {255, 0, 0}, 60, {255, 255, 0}},
    {"red +30", {255, 0, 0}, 30, {255, 128, 0}},
    {"grey has no hue", {90, 90, 90}, 77, {90, 90, 90}},
    {"black stays", {0, 0, 0}, 200, {0, 0, 0}},
    {"a whole turn", {200, 100, 50}, 360, {200, 100, 50}},
    {"a turn backwards wraps", {0, 255, 0}, -120, {255, 0, 0}},
    {"far backwards", {255, 0, 0}, -600, {0, 255, 0}},
    {"dark orange +180", {200, 100, 50}, 180, {50, 150, 200}},
};

TEST(ShiftHue, RotatesEntriesOneTo255) {
  for (const THueCase& c : kHueCases) {
    SCOPED_TRACE(c.Name);
    TGlimraSheet sheet;
    sheet.SetPaletteEntry(0, c.In[0], c.In[1], c.In[2]);
    sheet.SetPaletteEntry(1, c.In[0], c.In[1], c.In[2]);
    // The palette is rewritten in place and the table rebuilt from it. A table entry is the new
    // 8-bit colour truncated to 5-6-5.
    sheet.ShiftHue(c.Degrees);
    const TGlimraPaletteEntry& e = sheet.Palette()[1];
    EXPECT_EQ(std::make_tuple(e.Red, e.Green, e.Blue), std::make_tuple(c.Out[0], c.Out[1], c.Out[2]));
    // Entry 0 is never turned.
    const TGlimraPaletteEntry& zero = sheet.Palette()[0];
    EXPECT_EQ(std::make_tuple(zero.Red, zero.Green, zero.Blue), std::make_tuple(c.In[0], c.In[1], c.In[2]));
    // The colour table follows the new palette.
    EXPECT_EQ(sheet.ColorTable()[1], Pixel565(c.Out[0] >> 3, c.Out[1] >> 2, c.Out[2] >> 3));
  }
}

TEST(ShiftHue, ZeroDegreesKeepsEveryColour) {
  TGlimraSheet sheet;
  uint32_t seed = 12345;
  for (int i = 0; i < 256; ++i) {
    // A linear congruential sequence gives a repeatable spread of colours; bits 8 to 31 supply the
    // three channels.
    seed = seed * 1103515245 + 12345;
    sheet.SetPaletteEntry(i, static_cast<uint8_t>(seed >> 8), static_cast<uint8_t>(seed >> 16),
                          static_cast<uint8_t>(seed >> 24));
  }
  // const auto makes a copy, not a reference, so the comparisons below see the palette as it was
  // before the shift.
  const auto before = sheet.Palette();
  // Zero degrees must reproduce every entry exactly, so any round-off in the hue conversion would
  // show up here.
  sheet.ShiftHue(0);
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sheet.Palette()[i].Red, before[i].Red);
    EXPECT_EQ(sheet.Palette()[i].Green, before[i].Green);
    EXPECT_EQ(sheet.Palette()[i].Blue, before[i].Blue);
  }
}

TEST(SineTables, WrapOnTheLowEightBits) {
  // Angles run in 256 steps per turn: 64 is a quarter turn and 128 a half.
  EXPECT_DOUBLE_EQ(Sin256(64), 1.0);
  EXPECT_DOUBLE_EQ(Cos256(0), 1.0);
  EXPECT_DOUBLE_EQ(Sin256(192), -1.0);
  // Only the low eight bits of the angle count, so 320 equals 64 and -64 equals 192.
  EXPECT_DOUBLE_EQ(Sin256(64 + 256), Sin256(64));
  EXPECT_DOUBLE_EQ(Sin256(-64), Sin256(192));
  EXPECT_DOUBLE_EQ(Cos256(128), -1.0);
}

}  // namespace
}  // namespace kelvast
