// Windows: layout, opening and closing, cursor movement, blink and sound, the row slide, empty lists, text composing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowFixtures.h"
#include "graphics/GR_System.h"
#include "graphics/GameWindows.h"
#include "platform/MultiInput.h"

namespace kelvast {
namespace {

using test::CellCode;

// Items paint palette index 200 plus their own index, so a test finds an item by scanning the
// window image for that index; item 1 is index 201.
constexpr uint8_t kItemInkBase = 200;

// Items paint a 12 x 12 block of index 200 + item in their text position, so
// the image shows which item lies where.
class TProbeWindow : public TQelWindow {
 public:
  using TQelWindow::TQelWindow;
  // Indexes in the order DrawItem was called. Tests clear it before an action to see which items
  // that action repainted.
  std::vector<int32_t> Drawn;
  void DrawItem(int32_t x, int32_t y, int32_t index) override {
    Drawn.push_back(index);
    // The block begins 2 pixels below the text row's top, so an item whose row starts at y first
    // shows at y + 2. Row 1 starts at 8 + 16, which puts item 1 at 26.
    TextLayer.FillRect(RectOfSize(x, y + 2, 12, 12), static_cast<uint8_t>(kItemInkBase + index));
  }
};

class WindowTest : public ::testing::Test {
 protected:
  // All four environment pointers go to members of this fixture, so windows made from it must not
  // outlive the test. Tests compare a drawn pixel with CellCode of a skin position to tell which
  // part of the skin was copied there.
  WindowTest() {
    test::MakeCodedSkin(system);
    environment.SystemGraphic = &system;
    environment.Repeat = &input.Repeat;
    environment.Screen = &screen;
    environment.Sounds = &sounds;
  }
  // One frame with these buttons repeating.
  void Frame(TQelWindow& window, uint16_t repeat = 0) {
    // The repeat mask is set for this one Update and cleared after it, so a later Frame without a
    // button sees nothing pressed.
    input.Repeat = repeat;
    window.Update();
    input.Repeat = 0;
  }
  // The first row of the image's column x, from y on, that shows `index`; -1 if none.
  static int32_t FirstRowShowing(const TGlimraSheet& image, int32_t x, uint8_t index, int32_t from = 0) {
    for (int32_t y = from; y < image.Height(); ++y)
      if (image.ScanLine(y)[x] == index) return y;
    return -1;
  }
  static bool ShowsCursorBlock(const TGlimraSheet& image, int32_t block) {
    // The code of the top-left skin pixel of cursor picture `block`, at sheet x 64 for block 0 and
    // 96 for block 1. Finding it anywhere in the image means that picture is shown.
    const uint8_t corner = CellCode(64 + 32 * block, 0);
    for (uint8_t p : image.Pixels())
      if (p == corner) return true;
    return false;
  }

  // Declared before `system`, which is built from it; members are constructed in declaration
  // order.
  const TProject project;
  TQelSystemGraphic system{project};
  TMultiInput input;
  TGlimraBoard screen{320, 240};
  test::TCountingSounds sounds;
  TWindowEnvironment environment;
};

// Worked layout for 160 x 112 with two columns: 160 / 2 = 80 per column, and 112 less 16 of frame
// is 96, six 16-pixel rows. The text layer holds one row more than is visible, 7 x 16 + 16 = 128.
// An item's text uses slot row mod 7, placed at slot * 16 + 8.
TEST_F(WindowTest, SetupLaysOutTheGridAndPaintsTheSkin) {
  TProbeWindow window(environment);
  window.Columns = 2;
  window.Setup(10, 20, 160, 112, false);
  EXPECT_EQ(window.ColumnWidth, 80);
  EXPECT_EQ(window.VisibleRows, 6);
  EXPECT_EQ(window.ItemWidth, 64);
  EXPECT_EQ(window.ItemCount, 6);
  EXPECT_EQ(window.TextLayer.Height(), 128);
  EXPECT_TRUE(window.TextLayer.Transparent);
  EXPECT_TRUE(window.IsOpen());
  EXPECT_EQ(window.Image.ScanLine(0)[0], CellCode(32, 0));
  EXPECT_EQ(window.Image.Palette()[7], system.Sheet.Palette()[7]);
  TRect item;
  window.ItemRect(3, item);  // row 1, column 1
  // Item rects are in window coordinates, so the position 10, 20 does not enter. Column 1 starts
  // at 80 + 4 and row 1 at 8 + 16, and the rect is 4 pixels wider than ItemWidth on each side.
  EXPECT_EQ(item, TRect(84, 24, 84 + 64 + 8, 40));
  window.TopRow = 4;
  window.ItemTextRect(11, item);  // row 5: ring slot 5 of 7
  EXPECT_EQ(item.Top, 5 * 16 + 8);
  window.ItemTextRect(15, item);  // row 7: ring slot 0
  EXPECT_EQ(item.Top, 8);

  // Windows lower than two rows, or with no columns, lay out without dividing by zero.
  TProbeWindow flat(environment);
  // Height 8 leaves no room for a row once the frame is taken off, and zero columns is raised to
  // one. The refresh and the two moves only have to complete.
  flat.Columns = 0;
  flat.Setup(0, 0, 40, 8, false);
  EXPECT_EQ(flat.Columns, 1);
  EXPECT_EQ(flat.VisibleRows, 0);
  flat.Refresh();
  flat.SetActive(true);
  Frame(flat, kButtonDown);
  Frame(flat, kButtonUp);
}

TEST_F(WindowTest, OpeningSquashesFromZeroToFullHeightOverSevenFrames) {
  TProbeWindow window(environment);
  // The last Setup argument starts the opening animation, and nothing reaches the screen before
  // the first Update.
  window.Setup(0, 40, 64, 48, true);
  window.Draw();
  EXPECT_TRUE(screen.Pixels().size() > 0);
  for (uint16_t p : screen.Pixels()) ASSERT_EQ(p, 0) << "drawn before the first update";
  for (int32_t frame = 1; frame <= 6; ++frame) Frame(window);
  EXPECT_FALSE(window.IsOpen());
  // Cleared first so that only this Draw's pixels are checked.
  screen.Clear();
  window.Draw();
  // Phase 7 of 8: c = trunc(48 * (1 - 6 / 7) / 2) = 3 rows missing at each end.
  EXPECT_EQ(screen.ScanLine(40 + 2)[10], 0);
  EXPECT_NE(screen.ScanLine(40 + 3)[10], 0);
  Frame(window);
  EXPECT_TRUE(window.IsOpen());
  screen.Clear();
  window.Draw();
  // Once open, the whole image is copied: the top-left pixel comes from skin position 32,0 and the
  // bottom-right one, 63,47, from 56,24. IndexOfPixel turns the 16-bit screen pixel back into an
  // index for the comparison.
  EXPECT_EQ(test::IndexOfPixel(screen.ScanLine(40)[0]), CellCode(32, 0));
  EXPECT_EQ(test::IndexOfPixel(screen.ScanLine(40 + 47)[63]), CellCode(56, 24));
}

TEST_F(WindowTest, ClosingReleasesAfterSevenFramesAndANewSetupCancelsAFreshClose) {
  TProbeWindow window(environment);
  window.Setup(0, 0, 64, 48, false);
  window.SetActive(true);
  // Close hides the cursor and stops counting as open at once. The window stays created through
  // six more frames and is released on the seventh.
  window.Close();
  EXPECT_FALSE(window.CursorVisible);
  EXPECT_FALSE(window.IsOpen());
  for (int32_t frame = 1; frame <= 6; ++frame) Frame(window);
  EXPECT_TRUE(window.IsCreated());
  Frame(window);
  EXPECT_FALSE(window.IsCreated());
  Frame(window);  // nothing happens to a released window
  // Drawing a released window must also complete.
  window.Draw();

  // A Setup right after Close, before any Update, resets the close phase and leaves the window
  // open.
  window.Setup(0, 0, 64, 48, false);
  window.Close();
  window.Setup(0, 0, 64, 48, false);
  EXPECT_EQ(window.ClosePhase, 0);
  EXPECT_TRUE(window.IsOpen());
}

// A 160 x 112 window shows six rows. Lists of up to six wrap at either end, while a list of ten
// stops at its ends. In a single column, left and right do nothing.
TEST_F(WindowTest, OneColumnListsWrapOnlyWhenTheyFit) {
  struct {
    int32_t Items;
    int32_t From;
    uint16_t Button;
    int32_t To;
  } cases[] = {
      {4, 3, kButtonDown, 0},  {4, 0, kButtonUp, 3},    {4, 1, kButtonDown, 2},
      {6, 5, kButtonDown, 0},  {10, 9, kButtonDown, 9}, {10, 0, kButtonUp, 0},
      {10, 4, kButtonUp, 3},   {4, 2, kButtonLeft, 2},  {4, 2, kButtonRight, 2},
  };
  for (const auto& c : cases) {
    TProbeWindow window(environment);
    window.Setup(0, 0, 160, 112, false);
    window.ItemCount = c.Items;
    window.SetActive(true);
    window.SetCursor(c.From);
    // The sound counter is shared by all cases, so each case takes its own difference: one cursor
    // sound when the cursor moved, none otherwise.
    const int32_t soundsBefore = sounds.Cursor;
    Frame(window, c.Button);
    EXPECT_EQ(window.Cursor, c.To) << c.Items << " items, from " << c.From;
    EXPECT_EQ(sounds.Cursor - soundsBefore, c.To != c.From ? 1 : 0);
  }
}

// With two columns, item i sits in row i / 2, column i % 2. Up and down move by two items and stay
// put when that would leave the list (5 + 2 = 7 is past item 6). Left and right step by one item
// across row ends, and stop at 0 and 6. No case wraps.
TEST_F(WindowTest, SeveralColumnsMoveByRowsAndSteps) {
  struct {
    int32_t Items;
    int32_t From;
    uint16_t Button;
    int32_t To;
  } cases[] = {
      {7, 0, kButtonDown, 2},  {7, 4, kButtonDown, 6},  {7, 5, kButtonDown, 5},
      {7, 6, kButtonDown, 6},  {7, 3, kButtonUp, 1},    {7, 1, kButtonUp, 1},
      {7, 6, kButtonRight, 6}, {7, 3, kButtonRight, 4}, {7, 0, kButtonLeft, 0},
      {7, 4, kButtonLeft, 3},
  };
  for (const auto& c : cases) {
    TProbeWindow window(environment);
    window.Columns = 2;
    window.Setup(0, 0, 160, 112, false);
    window.ItemCount = c.Items;
    window.SetActive(true);
    window.SetCursor(c.From);
    Frame(window, c.Button);
    EXPECT_EQ(window.Cursor, c.To) << "from " << c.From << " button " << c.Button;
  }
}

// With no items, SetCursor clamps any value to 0. No button moves the cursor or scrolls, Refresh
// draws no item, and no cursor sound plays in either window.
TEST_F(WindowTest, EmptyListsKeepTheCursorOnZero) {
  for (int32_t columns : {1, 3}) {
    TProbeWindow window(environment);
    window.Columns = columns;
    window.Setup(0, 0, 160, 112, false);
    window.ItemCount = 0;
    window.SetActive(true);
    window.SetCursor(5);
    EXPECT_EQ(window.Cursor, 0);
    for (uint16_t button : {kButtonDown, kButtonUp, kButtonLeft, kButtonRight}) {
      Frame(window, button);
      EXPECT_EQ(window.Cursor, 0) << columns << " columns, button " << button;
      EXPECT_EQ(window.TopRow, 0);
      EXPECT_EQ(window.ScrollOffset, 0);
    }
    window.Refresh();
    EXPECT_TRUE(window.Drawn.empty());
  }
  EXPECT_EQ(sounds.Cursor, 0);
}

TEST_F(WindowTest, SetCursorHoldsToTheListAndScrollsItIntoView) {
  TProbeWindow window(environment);
  window.Setup(0, 0, 160, 112, false);
  window.ItemCount = 3;
  // Clamped to the last item: 5 becomes 2 for three items.
  window.SetCursor(5);
  EXPECT_EQ(window.Cursor, 2);
  window.ItemCount = 20;
  // With 20 items and six visible rows, cursor 12 comes into view at the bottom: TopRow = 12 - 6 +
  // 1 = 7.
  window.SetCursor(12);
  EXPECT_EQ(window.TopRow, 7);  // the cursor's row becomes the last visible one
  // A cursor above the top row becomes the top row, and SetCursor jumps there without a slide.
  window.SetCursor(3);
  EXPECT_EQ(window.TopRow, 3);
  EXPECT_EQ(window.ScrollOffset, 0);  // no slide
}

TEST_F(WindowTest, MovingBelowTheLastRowSlidesFourPixelsPerFrameForFourFrames) {
  TProbeWindow window(environment);
  window.Setup(0, 0, 160, 112, false);
  window.ItemCount = 10;
  // Refresh before the first frame paints items 0..5. The first Frame then shows item 1 in row 1,
  // at 8 + 16 + 2.
  window.Refresh();
  window.SetActive(true);
  window.SetCursor(5);
  Frame(window);
  ASSERT_EQ(window.Cursor, 5);
  EXPECT_EQ(FirstRowShowing(window.Image, 10, kItemInkBase + 1), 8 + 16 + 2);

  window.Drawn.clear();
  // Down from row 5, the last visible row, raises TopRow to 1 and starts the slide at -16, one
  // row's height.
  Frame(window, kButtonDown);
  EXPECT_EQ(window.Cursor, 6);
  EXPECT_EQ(window.TopRow, 1);
  EXPECT_EQ(window.ScrollOffset, -16);
  EXPECT_EQ(window.Drawn, std::vector<int32_t>{6});  // only the row sliding in is drawn
  EXPECT_EQ(sounds.Cursor, 1);

  // Item 1 starts 16 pixels below the top row and reaches it in four steps.
  const int32_t expectedTop[] = {22, 18, 14, 10};
  // Each Frame adds 4 to the offset, giving -12, -8, -4, 0. Item 1's top is 10 minus the offset:
  // 22, 18, 14, 10.
  for (int32_t frame = 0; frame < 4; ++frame) {
    Frame(window);
    window.Draw();
    EXPECT_EQ(window.ScrollOffset, frame < 3 ? -12 + 4 * frame : 0);
    EXPECT_EQ(FirstRowShowing(window.Image, 10, kItemInkBase + 1), expectedTop[frame]) << "frame " << frame;
    EXPECT_FALSE(ShowsCursorBlock(window.Image, 0)) << "no cursor during the slide";
    EXPECT_FALSE(ShowsCursorBlock(window.Image, 1));
  }
  // After the slide items 1..6 fill the six rows and the cursor comes back on item 6.
  EXPECT_EQ(FirstRowShowing(window.Image, 10, kItemInkBase + 6), 8 + 5 * 16 + 2);
  EXPECT_EQ(FirstRowShowing(window.Image, 10, kItemInkBase + 0), -1);
  // The cursor reappears on the Frame after the slide ends, in item 6's rect at row 5: 8 + 5 * 16
  // = 88. Column 4 is the rect's left edge, where the cursor picture's top-left pixel lands.
  Frame(window);
  EXPECT_TRUE(ShowsCursorBlock(window.Image, 0));
  TRect cursorItem;
  window.ItemRect(6, cursorItem);
  EXPECT_EQ(cursorItem.Top, 88);
  EXPECT_EQ(window.Image.ScanLine(88)[4], CellCode(64, 0));

  // And back up: item 0 slides in from above.
  Frame(window, kButtonUp);  // 6 -> 5, no slide
  // Items 4 to 1 are still among the visible rows 1..6, so these moves do not slide. Moving to 0
  // leaves the view, and item 0 slides in from above with offset +16.
  for (int32_t i = 0; i < 4; ++i) Frame(window, kButtonUp);
  EXPECT_EQ(window.Cursor, 1);
  Frame(window, kButtonUp);
  EXPECT_EQ(window.Cursor, 0);
  EXPECT_EQ(window.ScrollOffset, 16);
  // Four frames bring the offset back to 0 with TopRow 0: item 0 is back at 10 and item 5 at 90.
  for (int32_t frame = 0; frame < 4; ++frame) Frame(window);
  EXPECT_EQ(window.TopRow, 0);
  EXPECT_EQ(FirstRowShowing(window.Image, 10, kItemInkBase + 0), 10);
  EXPECT_EQ(FirstRowShowing(window.Image, 10, kItemInkBase + 5), 8 + 5 * 16 + 2);
}

// While the window is active the cursor picture alternates every ten frames: block 0 for frames
// 0..9, block 1 for 10..19, and so on.
TEST_F(WindowTest, ActiveCursorBlinksEveryTenFramesAndAnInactiveOneStays) {
  TProbeWindow window(environment);
  window.Setup(0, 0, 160, 112, false);
  window.SetActive(true);
  std::vector<int32_t> blocks;
  for (int32_t frame = 0; frame < 40; ++frame) {
    Frame(window);
    blocks.push_back(ShowsCursorBlock(window.Image, 0) ? 0 : ShowsCursorBlock(window.Image, 1) ? 1 : -1);
  }
  for (int32_t frame = 0; frame < 40; ++frame) EXPECT_EQ(blocks[static_cast<size_t>(frame)], (frame / 10) % 2) << frame;

  // An inactive but visible cursor shows block 1 on every frame and does not follow the down
  // button.
  window.SetActive(false);
  window.SetCursorVisible(true);
  for (int32_t frame = 0; frame < 25; ++frame) {
    Frame(window, kButtonDown);
    ASSERT_TRUE(ShowsCursorBlock(window.Image, 1));
    ASSERT_FALSE(ShowsCursorBlock(window.Image, 0));
  }
  EXPECT_EQ(window.Cursor, 0);  // an inactive cursor does not move

  // Hiding the cursor repaints the image at once; the check follows with no Update.
  window.SetCursorVisible(false);
  EXPECT_FALSE(ShowsCursorBlock(window.Image, 1));
  EXPECT_FALSE(window.Active);
}

TEST_F(WindowTest, ArrowsShowMoreRowsAndBlinkEveryTwentyFrames) {
  TProbeWindow window(environment);
  window.Setup(0, 0, 160, 112, false);
  window.ItemCount = 10;
  window.SetTopRow(2);
  // Screen column 73 lies inside the arrows, centred on x 80 of the 160-wide window drawn at 0,0.
  // The up arrow is in row 0 and the down arrow in row 104, the bottom 8 pixels.
  const auto arrowAt = [&](int32_t y) { return test::IndexOfPixel(screen.ScanLine(y)[80 - 8 + 1]); };
  window.Draw();
  EXPECT_EQ(arrowAt(0), CellCode(40, 8));           // up: rows above
  EXPECT_EQ(arrowAt(112 - 8), CellCode(40, 16));    // down: 2 + 6 < 10
  // At FrameCount 20 the arrows are in their hidden phase, so the plain frame piece shows.
  window.FrameCount = 20;
  screen.Clear();
  window.Draw();
  EXPECT_EQ(arrowAt(0), CellCode(48, 0));           // the frame piece, no arrow
  window.FrameCount = 40;
  // Back at FrameCount 40 the arrows can show, but with TopRow 4 the last item is visible, so
  // there is no down arrow.
  window.SetTopRow(4);
  screen.Clear();
  window.Draw();
  EXPECT_EQ(arrowAt(112 - 8), CellCode(48, 24));    // 4 + 6 = 10 items: no down arrow
}

TEST_F(WindowTest, ComposedTextGoesStraightIntoTheImageOnlyBeforeScrolling) {
  // The block font replaces the system font, so tests can predict each glyph pixel with
  // SwatchCode.
  test::TBlockFont font;
  system.SetFont(&font);
  TProbeWindow window(environment);
  window.Setup(0, 0, 120, 48, false);
  // With the last argument true and TopRow 0, the text goes straight into Image, shadow included.
  window.DrawText(8, 8, "AB", 3, true);
  EXPECT_EQ(window.Image.ScanLine(10)[8], test::SwatchCode(3, 2, 4));
  EXPECT_EQ(window.Image.ScanLine(10)[19], test::SwatchCode(3, 2 + 5, 4));
  EXPECT_EQ(window.Image.ScanLine(22)[20], 250);  // shadow, inside the 13 x 13 copied area
  // With false, the glyph lands only in the text layer, and Image keeps the skin pixel.
  window.DrawText(40, 8, "C", 0, false);
  EXPECT_NE(window.TextLayer.ScanLine(10)[40], 0);
  EXPECT_EQ(window.Image.ScanLine(10)[40], window.Skin.ScanLine(10)[40]);
  window.TopRow = 1;
  // Once TopRow is not 0, the direct path is skipped even with true.
  window.DrawText(60, 8, "D", 0, true);
  EXPECT_EQ(window.Image.ScanLine(10)[60], window.Skin.ScanLine(10)[60]);
}

}  // namespace
}  // namespace kelvast
