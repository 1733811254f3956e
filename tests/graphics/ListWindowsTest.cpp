// The shared windows: command lists, the help line's gaps and redraws, the gold window drawn once open.
#include <gtest/gtest.h>

#include <string>

#include "WindowFixtures.h"
#include "graphics/GW_Lists.h"
#include "platform/MultiInput.h"

namespace kelvast {
namespace {

class ListWindowsTest : public ::testing::Test {
 protected:
  ListWindowsTest() {
    test::MakeCodedSkin(system);
    system.SetFont(&font);
    environment = {&system, &input.Repeat, &screen, &sounds};
  }
  // Image pixel of the first ink row of a glyph drawn at (x, y).
  static uint8_t GlyphPixel(const TGlimraSheet& image, int32_t x, int32_t y) { return image.ScanLine(y + 2)[x]; }

  test::TBlockFont font;
  const TProject project;
  TQelSystemGraphic system{project, &font};
  TMultiInput input;
  TGlimraBoard screen{320, 240};
  test::TCountingSounds sounds;
  TWindowEnvironment environment;
};

TEST_F(ListWindowsTest, CommandWindowDrawsEachCommandInItsColourAndRecolours) {
  TQelCommandWindow window(environment);
  window.SetupCommands(0, 0, 96, 80, false, {{"Item", 0}, {"Save", 3}, {"Quit", 0}});
  EXPECT_EQ(window.ItemCount, 3);
  // Item k's text starts at (8, 8 + 16k).
  EXPECT_EQ(GlyphPixel(window.Image, 8, 8), test::SwatchCode(0, 2, 4));
  EXPECT_EQ(GlyphPixel(window.Image, 8, 24), test::SwatchCode(3, 2, 4));
  EXPECT_EQ(GlyphPixel(window.Image, 8, 40), test::SwatchCode(0, 2, 4));
  window.SetCommandColor(1, 0);
  EXPECT_EQ(GlyphPixel(window.Image, 8, 24), test::SwatchCode(0, 2, 4));
  window.SetCommandColor(7, 1);  // ignored
  window.SetActive(true);
  input.Repeat = kButtonUp;
  window.Update();
  EXPECT_EQ(window.Cursor, 2);  // three commands in four rows: the list wraps
  EXPECT_EQ(sounds.Cursor, 1);
}

TEST_F(ListWindowsTest, HelpTextGetsHalfGapsAndRedrawsOnlyWhenItChanges) {
  TQelHelpWindow help(environment);
  help.Setup(0, 0, 320, 32, false);
  help.SetText("Use it now");
  EXPECT_EQ(help.Text(), "Use\x01it\x01now");
  const int32_t rendered = font.Rendered;
  help.SetText("Use it now");
  EXPECT_EQ(font.Rendered, rendered);
  // The "i" of "it" follows "Use" after a 3-pixel gap: 8 + 18 + 3.
  EXPECT_EQ(GlyphPixel(help.Image, 29, 8), test::SwatchCode(0, 2, 4));
  EXPECT_EQ(GlyphPixel(help.Image, 28, 8), help.Skin.ScanLine(10)[28]);
  // A space byte after a lead byte belongs to that character and is kept.
  help.SetText("\x82 x y");
  EXPECT_EQ(help.Text(), "\x82 x\x01y");
  help.Release();
  EXPECT_EQ(help.Text(), "");
}

TEST_F(ListWindowsTest, GoldWindowShowsItsTextOnceOpen) {
  TQelGoldWindow gold(environment);
  int32_t purse = 1234;
  gold.Gold = [&] { return purse; };
  gold.CurrencyUnit = [] { return std::string("G"); };
  gold.SetupAndRefresh(0, 0, 80, 32, true);
  // "%6d" at 80 - 6 - 44 = 30: "  1234", so the "1" is at 42; the unit at 80 - 6 - 8 = 66.
  EXPECT_EQ(GlyphPixel(gold.Image, 42, 8), gold.Skin.ScanLine(10)[42]) << "no text while opening";
  for (int32_t frame = 0; frame < 6; ++frame) gold.Update();
  EXPECT_FALSE(gold.IsOpen());
  gold.Update();
  EXPECT_TRUE(gold.IsOpen());
  EXPECT_EQ(GlyphPixel(gold.Image, 42, 8), test::SwatchCode(0, 2, 4));
  EXPECT_EQ(GlyphPixel(gold.Image, 36, 8), gold.Skin.ScanLine(10)[36]);  // leading spaces
  EXPECT_EQ(GlyphPixel(gold.Image, 66, 8), test::SwatchCode(1, 2, 4));
  purse = 999999;
  gold.Refresh();
  EXPECT_EQ(GlyphPixel(gold.Image, 30, 8), test::SwatchCode(0, 2, 4));
}

}  // namespace
}  // namespace kelvast
