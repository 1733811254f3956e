// A screen of windows with Japanese and Latin text in the real fonts, checked on its pixels and written as a PNG.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/Errors.h"
#include "data/TextCodec.h"
#include "data/Project.h"
#include "graphics/GR_System.h"
#include "graphics/GW_Lists.h"
#include "platform/MultiInput.h"
#include "platform/Screenshot.h"
#include "platform/SystemFont.h"

namespace kelvast {
namespace {

constexpr uint8_t kFrameInk = 40;
constexpr uint8_t kFrameEdge = 41;
constexpr uint8_t kCursorEdge = 50;
constexpr uint8_t kCursorFill = 51;
constexpr uint8_t kShadow = 60;
constexpr uint8_t kScreenColor = 61;
constexpr uint8_t kTextBase = 100;

// A small blue skin drawn here: gradient background, light frame with arrows,
// a two-picture cursor, and a few text colours.
void PaintSkin(TQelSystemGraphic& system) {
  TGlimraSheet& sheet = system.Sheet;
  sheet.SetSize(160, 80);
  sheet.FillRect(sheet.BoundsRect(), 0);
  for (int32_t i = 0; i < 32; ++i) sheet.SetPaletteEntry(1 + i, 8, static_cast<uint8_t>(16 + i * 2), static_cast<uint8_t>(96 + i * 3));
  for (int32_t y = 0; y < 32; ++y) sheet.FillRect(RectOfSize(0, y, 32, 1), static_cast<uint8_t>(1 + y));
  sheet.SetPaletteEntry(kFrameInk, 230, 230, 240);
  sheet.SetPaletteEntry(kFrameEdge, 120, 120, 160);
  // Frame: a light line one pixel in from a darker outer line.
  sheet.FillRect(RectOfSize(32, 0, 32, 1), kFrameEdge);
  sheet.FillRect(RectOfSize(32, 31, 32, 1), kFrameEdge);
  sheet.FillRect(RectOfSize(32, 0, 1, 32), kFrameEdge);
  sheet.FillRect(RectOfSize(63, 0, 1, 32), kFrameEdge);
  sheet.FillRect(RectOfSize(33, 1, 30, 1), kFrameInk);
  sheet.FillRect(RectOfSize(33, 30, 30, 1), kFrameInk);
  sheet.FillRect(RectOfSize(33, 1, 1, 30), kFrameInk);
  sheet.FillRect(RectOfSize(62, 1, 1, 30), kFrameInk);
  // Arrows in the frame block's middle.
  for (int32_t i = 0; i < 4; ++i) {
    sheet.FillRect(RectOfSize(48 - i - 1, 10 + i, 2 * i + 2, 1), kFrameInk);
    sheet.FillRect(RectOfSize(48 - i - 1, 21 - i, 2 * i + 2, 1), kFrameInk);
  }
  // Cursor blocks: an outline and a soft fill; block 1 dimmer.
  sheet.SetPaletteEntry(kCursorEdge, 250, 250, 255);
  sheet.SetPaletteEntry(kCursorFill, 70, 110, 200);
  sheet.SetPaletteEntry(kCursorEdge + 2, 180, 180, 210);
  sheet.SetPaletteEntry(kCursorFill + 2, 50, 80, 160);
  for (int32_t block = 0; block < 2; ++block) {
    const int32_t bx = 64 + 32 * block;
    const auto edge = static_cast<uint8_t>(kCursorEdge + 2 * block);
    const auto fill = static_cast<uint8_t>(kCursorFill + 2 * block);
    sheet.FillRect(RectOfSize(bx + 1, 1, 30, 30), fill);
    sheet.FillRect(RectOfSize(bx, 1, 1, 30), edge);
    sheet.FillRect(RectOfSize(bx + 31, 1, 1, 30), edge);
    sheet.FillRect(RectOfSize(bx + 1, 0, 30, 1), edge);
    sheet.FillRect(RectOfSize(bx + 1, 31, 30, 1), edge);
  }
  sheet.SetPaletteEntry(kShadow, 16, 16, 40);
  sheet.SetPaletteEntry(kScreenColor, 20, 24, 48);
  sheet.FillRect(RectOfSize(16, 32, 16, 16), kShadow);
  sheet.FillRect(RectOfSize(0, 32, 16, 16), kScreenColor);
  const uint8_t colors[][3] = {{255, 255, 255}, {160, 210, 255}, {255, 200, 96}, {128, 128, 128}, {255, 120, 120}};
  for (int32_t c = 0; c < 5; ++c) {
    const TPoint origin = TQelSystemGraphic::TextColorOrigin(c);
    sheet.SetPaletteEntry(kTextBase + c, colors[c][0], colors[c][1], colors[c][2]);
    sheet.FillRect(RectOfSize(origin.X, origin.Y, 16, 16), static_cast<uint8_t>(kTextBase + c));
  }
  sheet.UpdateColorTable();
}

// Pixels of `region` whose colour is text colour `c` of the skin.
int32_t CountInk(const TGlimraBoard& board, const TRect& region, const TQelSystemGraphic& system, int32_t c) {
  const uint16_t ink = system.Sheet.ColorTable()[static_cast<size_t>(kTextBase + c)];
  int32_t n = 0;
  for (int32_t y = region.Top; y < region.Bottom; ++y)
    for (int32_t x = region.Left; x < region.Right; ++x) n += board.ScanLine(y)[x] == ink ? 1 : 0;
  return n;
}

TEST(WindowScreenshot, JapaneseAndLatinTextInWindows) {
  std::unique_ptr<TSystemFont> font;
  try {
    font = std::make_unique<TSystemFont>();
  } catch (const EKelvastError& error) {
    GTEST_SKIP() << "game fonts not installed: " << error.what();
  }
  const TProject project;
  TQelSystemGraphic system(project, font.get());
  PaintSkin(system);
  TGlimraBoard screen(320, 240);
  TMultiInput input;
  TWindowEnvironment environment{&system, &input.Repeat, &screen, nullptr};

  TQelHelpWindow help(environment);
  help.Setup(0, 0, 320, 32, false);
  help.SetText(Utf8ToCp932("ヘルプ: Choose a command  ｶﾀｶﾅ ok"));

  TQelCommandWindow commands(environment);
  commands.SetupCommands(8, 40, 150, 80, false,
                         {{Utf8ToCp932("はじめから"), 0},
                          {Utf8ToCp932("つづきから Continue"), 1},
                          {"New Game", 2},
                          {Utf8ToCp932("終了"), 3}});
  commands.SetActive(true);
  input.Repeat = kButtonDown;
  commands.Update();
  input.Repeat = 0;

  TQelWindow message(environment);
  message.Setup(0, 160, 320, 80, false);
  message.DrawText(8, 8, Utf8ToCp932("こんにちは、世界！ Hello, World! $A$C$D$F"), 0, true);
  message.DrawText(8, 24, Utf8ToCp932("漢字とカナ、ＡＢＣ ｱｲｳｴｵ 0123456789 \\$$"), 4, true);
  system.SelectFont(1);
  message.DrawText(8, 40, Utf8ToCp932("明朝体で書いた文章です。 Mincho face"), 1, true);
  system.SelectFont(0);

  screen.FillRect(screen.BoundsRect(), system.BackgroundColor());
  help.Draw();
  commands.Draw();
  message.Draw();

  const std::filesystem::path out = std::filesystem::path(KELVAST_BINARY_DIR) / "tests" / "windows";
  std::filesystem::create_directories(out);
  WriteScreenshotPng(screen, (out / "window-screenshot.png").string());

  // Text of every colour used is on the screen where its window is.
  EXPECT_GT(CountInk(screen, TRect(0, 160, 320, 184), system, 0), 150);  // first message line
  EXPECT_GT(CountInk(screen, TRect(0, 184, 320, 200), system, 4), 150);
  EXPECT_GT(CountInk(screen, TRect(0, 200, 320, 216), system, 1), 150);
  EXPECT_GT(CountInk(screen, TRect(8, 40, 158, 120), system, 3), 20);    // the greyed-out command
  EXPECT_GT(CountInk(screen, TRect(0, 0, 320, 32), system, 0), 100);     // help line
  // The cursor moved to the second command and lies under its text.
  EXPECT_EQ(commands.Cursor, 1);
  EXPECT_EQ(screen.ScanLine(40 + 24)[8 + 4 + 2], system.Sheet.ColorTable()[kCursorEdge]);
}

}  // namespace
}  // namespace kelvast
