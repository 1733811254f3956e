// The window base: layout, item composing, cursor movement and blink, row slides, opening and closing.
#include "graphics/GameWindows.h"

#include <algorithm>

#include "graphics/GR_System.h"
#include "graphics/Buttons.h"

namespace kelvast {

namespace {

// FloorDiv rounds toward negative infinity: -1 / 3 truncates to 0 and is corrected to -1, so
// FloorMod(-1, 3) is 2. b must not be 0.
int32_t FloorDiv(int32_t a, int32_t b) {
  const int32_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int32_t FloorMod(int32_t a, int32_t b) { return a - FloorDiv(a, b) * b; }

}  // namespace

TQelWindow::TQelWindow(const TWindowEnvironment& environment) : environment_(environment) {}

uint16_t TQelWindow::RepeatButtons() const {
  // Without a repeat source, no buttons count as pressed.
  return environment_.Repeat != nullptr ? *environment_.Repeat : 0;
}

void TQelWindow::PlayCursorSound() const {
  if (environment_.Sounds != nullptr) environment_.Sounds->PlayCursorSound();
}

void TQelWindow::CopyIndices(TGlimraSheet& dest, int32_t dx, int32_t dy, const TGlimraSheet& source, const TRect& src,
                             bool transparent) {
  // Clip the source to its sheet, then the destination to its sheet, moving the other side along.
  int32_t sx = src.Left;
  int32_t sy = src.Top;
  int32_t w = src.Width();
  int32_t h = src.Height();
  // Each negative start shrinks the size and shifts the other side. For example, src.Left -3 with
  // width 10 leaves w 7, moves dx 3 right, and sets sx to 0.
  if (sx < 0) { w += sx; dx -= sx; sx = 0; }
  if (sy < 0) { h += sy; dy -= sy; sy = 0; }
  w = std::min(w, source.Width() - sx);
  h = std::min(h, source.Height() - sy);
  if (dx < 0) { w += dx; sx -= dx; dx = 0; }
  if (dy < 0) { h += dy; sy -= dy; dy = 0; }
  w = std::min(w, dest.Width() - dx);
  h = std::min(h, dest.Height() - dy);
  if (w <= 0 || h <= 0) return;
  for (int32_t i = 0; i < h; ++i) {
    const uint8_t* s = source.ScanLine(sy + i) + sx;
    uint8_t* d = dest.ScanLine(dy + i) + dx;
    if (!transparent) {
      std::copy(s, s + w, d);
      continue;
    }
    for (int32_t j = 0; j < w; ++j)
      if (s[j] != 0) d[j] = s[j];
  }
}

// TextLayer is a ring of VisibleRows + 1 row slots; the extra slot holds the row sliding in. With
// 4 visible rows, row 7 lives in slot 7 mod 5 = 2.
int32_t TQelWindow::RingRow(int32_t row) const { return FloorMod(row, std::max(VisibleRows, 0) + 1); }

int32_t TQelWindow::ColumnCount() const { return std::max(Columns, 1); }

void TQelWindow::ItemRect(int32_t index, TRect& rect) const {
  const int32_t row = FloorDiv(index, ColumnCount());
  const int32_t column = FloorMod(index, ColumnCount());
  // ItemRect gives the item's place on the window relative to TopRow, while ItemTextRect gives its
  // ring slot in TextLayer. Both start 4 pixels left of the text and are 8 pixels wider than
  // ItemWidth, so the cursor reaches 4 pixels past each side.
  rect.Left = column * ColumnWidth + MarginLeft - 4;
  rect.Top = (row - TopRow) * RowHeight + MarginTop;
  rect.Right = rect.Left + ItemWidth + 8;
  rect.Bottom = rect.Top + ItemHeight;
}

void TQelWindow::ItemTextRect(int32_t index, TRect& rect) const {
  const int32_t row = FloorDiv(index, ColumnCount());
  const int32_t column = FloorMod(index, ColumnCount());
  rect.Left = column * ColumnWidth + MarginLeft - 4;
  rect.Top = RingRow(row) * RowHeight + MarginTop;
  rect.Right = rect.Left + ItemWidth + 8;
  rect.Bottom = rect.Top + ItemHeight;
}

void TQelWindow::DrawItem(int32_t, int32_t, int32_t) {}

void TQelWindow::Setup(int32_t x, int32_t y, int32_t width, int32_t height, bool animate) {
  // A grid needs at least one column and the ring at least one row; a window
  // lower than two rows shows no item rows instead of dividing by zero.
  Columns = std::max(Columns, 1);
  Left = x;
  Top = y;
  Width = std::max(width, 0);
  Height = std::max(height, 0);
  // For example, width 160 with 2 columns gives ColumnWidth 80 and ItemWidth 64, and height 128
  // gives 7 visible rows.
  ColumnWidth = Width / Columns;
  RowHeight = kRowHeight;
  VisibleRows = std::max((Height - 16) / 16, 0);
  MarginLeft = 8;
  MarginTop = 8;
  ItemWidth = Width / Columns - 16;
  ItemHeight = kRowHeight;
  ItemCount = VisibleRows;
  Cursor = 0;
  TopRow = 0;
  CursorTimer = 0;
  FrameCount = 0;
  CursorVisible = false;
  Active = false;

  Image.SetSize(Width, Height);
  Skin.SetSize(Width, Height);
  TextLayer.SetSize(Width, Height + 16);
  if (environment_.SystemGraphic != nullptr) {
    const TQelSystemGraphic& system = *environment_.SystemGraphic;
    // The skin's 256 palette entries are copied so the indices painted into Image show the skin's
    // colours.
    for (int32_t i = 0; i < 256; ++i) {
      const TGlimraPaletteEntry& entry = system.Sheet.Palette()[static_cast<size_t>(i)];
      Image.SetPaletteEntry(i, entry.Red, entry.Green, entry.Blue);
    }
    Image.UpdateColorTable();
    system.DrawWindow(Image, 0, 0, Width, Height);
  }
  // Skin keeps the bare window; Refresh, ComposeItem and ComposeScroll restore areas of Image from
  // it.
  CopyIndices(Skin, 0, 0, Image, Image.BoundsRect(), false);
  std::fill(TextLayer.Pixels().begin(), TextLayer.Pixels().end(), uint8_t{0});
  TextLayer.Transparent = true;
  // Phase 1 starts the opening animation, while kOpenPhases shows the window open at once.
  OpenPhase = animate ? 1 : kOpenPhases;
  // A close that has only just begun is called off; a later one runs on.
  if (ClosePhase == 1) ClosePhase = 0;
}

void TQelWindow::SetupAndRefresh(int32_t x, int32_t y, int32_t width, int32_t height, bool animate) {
  Setup(x, y, width, height, animate);
  Refresh();
}

void TQelWindow::Refresh() {
  CopyIndices(Image, 0, 0, Skin, Skin.BoundsRect(), false);
  std::fill(TextLayer.Pixels().begin(), TextLayer.Pixels().end(), uint8_t{0});
  // Items are drawn into their ring slots for every visible slot of TopRow's rows. Every slot is
  // composed, including slots past ItemCount, so a slot that has no item goes back to bare skin.
  const int32_t first = TopRow * ColumnCount();
  for (int32_t k = 0; k < VisibleRows * ColumnCount(); ++k) {
    const int32_t index = first + k;
    if (index < ItemCount) {
      TRect text;
      ItemTextRect(index, text);
      DrawItem(text.Left + 4, text.Top, index);
    }
    ComposeItem(index, false);
  }
}

void TQelWindow::ComposeItem(int32_t index, bool withCursor) {
  TRect item;
  ItemRect(index, item);
  CopyIndices(Image, item.Left, item.Top, Skin, item, false);
  if (CursorVisible && withCursor && environment_.SystemGraphic != nullptr) {
    // An active cursor switches between the two cursor blocks every kBlinkFrames frames; an
    // inactive cursor stays on block 1.
    const int32_t frame = Active ? (CursorTimer / kBlinkFrames) % 2 : 1;
    environment_.SystemGraphic->DrawCursor(Image, item, frame);
  }
  TRect text;
  ItemTextRect(index, text);
  CopyIndices(Image, item.Left, item.Top, TextLayer, text, true);
}

void TQelWindow::Update() {
  if (!IsCreated()) return;
  ++FrameCount;
  // A running close takes precedence over a running opening, and either advances one phase per
  // frame.
  if (ClosePhase >= 1 && ClosePhase <= 7) {
    ++ClosePhase;
  } else if (OpenPhase >= 1 && OpenPhase <= 7) {
    ++OpenPhase;
  }
  if (ClosePhase == kClosedPhase) {
    ClosePhase = 0;
    // A window set up again while closing has a nonzero OpenPhase, so it is kept rather than
    // released.
    if (OpenPhase == 0) {
      Release();
      return;
    }
  }
  if (!IsOpen() || !CursorVisible) return;
  // The cursor moves only when no row slide is running.
  if (ScrollOffset == 0) {
    if (Active) {
      const int32_t old = Cursor;
      UpdateCursor();
      if (Cursor != old) {
        PlayCursorSound();
        // The old item is recomposed without the cursor, and the blink restarts on the new one.
        ComposeItem(old, false);
        CursorTimer = 0;
      }
    }
    // The cursor item is recomposed only when the blink state can change.
    if (CursorTimer % kBlinkFrames == 0) ComposeItem(Cursor, true);
    ++CursorTimer;
    return;
  }
  if (ScrollOffset > 0) {
    // The offset moves toward 0 by kScrollStep each frame; it is negative after ScrollDown and
    // positive after ScrollUp.
    ScrollOffset = std::max(ScrollOffset - kScrollStep, 0);
  } else {
    ScrollOffset = std::min(ScrollOffset + kScrollStep, 0);
  }
  if (ScrollOffset == 0) {
    ComposeScroll();
    CursorTimer = 0;
    // This hides the cursor for one frame; with CursorTimer at 0, the next frame's blink check
    // draws it again.
    ComposeItem(Cursor, false);
  }
}

void TQelWindow::UpdateCursor() {
  const uint16_t repeat = RepeatButtons();
  const int32_t n = ItemCount;
  // With no items there is nothing to move to (and nothing to wrap around).
  if (n <= 0) {
    Cursor = 0;
    return;
  }
  if (ColumnCount() == 1) {
    // A list longer than the window stops at its ends, while a shorter one wraps; with 3 items, up
    // from 0 goes to 2.
    if (n > VisibleRows) {
      if (repeat & kButtonDown) Cursor = std::min(n - 1, Cursor + 1);
      if (repeat & kButtonUp) Cursor = std::max(0, Cursor - 1);
    } else {
      if (repeat & kButtonDown) Cursor = FloorMod(Cursor + 1, n);
      if (repeat & kButtonUp) Cursor = FloorMod(Cursor + n - 1, n);
    }
  } else {
    const int32_t c = ColumnCount();
    // Moving down a row is allowed when a full row lies below, or when rows exist past the visible
    // ones, and it is clamped to the last item. With 2 columns, 5 items, cursor 3, TopRow 0 and 2
    // visible rows, the second test (4 < 5) lets it reach item 4.
    if ((repeat & kButtonDown) && (Cursor < n - c || c * (TopRow + VisibleRows) < n)) Cursor = std::min(n - 1, Cursor + c);
    if ((repeat & kButtonUp) && Cursor >= c) Cursor = std::max(0, Cursor - c);
    if (repeat & kButtonRight) Cursor = std::min(n - 1, Cursor + 1);
    if (repeat & kButtonLeft) Cursor = std::max(0, Cursor - 1);
  }
  Cursor = std::max(Cursor, 0);
  const int32_t row = Cursor / ColumnCount();
  if (row < TopRow) {
    ScrollUp();
  } else if (row >= TopRow + VisibleRows) {
    ScrollDown();
  }
}

void TQelWindow::ScrollDown() {
  // The entering row takes the ring's spare slot, since RingRow(TopRow + VisibleRows) equals
  // RingRow(TopRow - 1). The old top row therefore stays in its slot during the slide.
  const int32_t row = TopRow + VisibleRows;
  for (int32_t column = 0; column < ColumnCount(); ++column) {
    const int32_t index = row * ColumnCount() + column;
    TRect text;
    ItemTextRect(index, text);
    TextLayer.FillRect(text, 0);
    if (index < ItemCount) DrawItem(text.Left + 4, text.Top, index);
  }
  ++TopRow;
  // The slide starts one row away and Update brings the offset back to 0.
  ScrollOffset = -kRowHeight;
}

void TQelWindow::ScrollUp() {
  const int32_t row = TopRow - 1;
  for (int32_t column = 0; column < ColumnCount(); ++column) {
    const int32_t index = row * ColumnCount() + column;
    TRect text;
    ItemTextRect(index, text);
    TextLayer.FillRect(text, 0);
    // At TopRow 0 this row is -1, so its slot is only cleared.
    if (index >= 0 && index < ItemCount) DrawItem(text.Left + 4, text.Top, index);
  }
  --TopRow;
  ScrollOffset = kRowHeight;
}

void TQelWindow::ComposeScroll() {
  CopyIndices(Image, 0, 0, Skin, Skin.BoundsRect(), false);
  // The ring holds the rows from TopRow's slot on, then wraps to its top; the
  // slide offset shifts the window into it.
  const int32_t d = RingRow(TopRow);
  // s is the ring y where the window's first line starts, including the slide offset. The first
  // copy runs from there to the ring's end, and the second wraps from the ring's top. With 4
  // visible rows, d = 2 and offset 0, slots 2..4 fill the first 3 rows and slot 0 the last. With d
  // = 0, the second copy has a negative height and draws nothing.
  const int32_t s = ScrollOffset + d * kRowHeight;
  const int32_t h = std::min(kRowHeight * (VisibleRows - d + 1) - ScrollOffset, kRowHeight * VisibleRows);
  CopyIndices(Image, 0, MarginTop, TextLayer, RectOfSize(0, MarginTop + s, TextLayer.Width(), h), true);
  CopyIndices(Image, 0, MarginTop + h, TextLayer, RectOfSize(0, MarginTop, TextLayer.Width(), s - kRowHeight), true);
}

void TQelWindow::Draw() {
  if (!IsCreated() || environment_.Screen == nullptr) return;
  if (ScrollOffset != 0) ComposeScroll();
  double squash;
  if (ClosePhase >= 1 && ClosePhase <= 7) {
    // The window loses c pixels at top and bottom. A close cuts ClosePhase / 14 of the height from
    // each side, so phase 7 collapses it to a line. An opening cuts half at phase 1 and nothing
    // once (OpenPhase - 1) / 7 reaches 1. OpenPhase 0 outside a close draws at zero height.
    squash = ClosePhase / 14.0;
  } else if (OpenPhase == 0) {
    squash = 0.5;
  } else {
    squash = (1.0 - (OpenPhase - 1) / 7.0) / 2.0;
  }
  const auto c = static_cast<int32_t>(Height * squash);
  TGlimraBoard& screen = *environment_.Screen;
  screen.StretchDraw(TRect(Left, Top + c, Left + Width, Top + Height - c), Image, Image.BoundsRect());
  // The arrows blink: drawn for 20 frames, then hidden for 20.
  if (environment_.SystemGraphic == nullptr || (FrameCount / 20) % 2 != 0) return;
  const int32_t arrowX = Left + Width / 2 - 8;
  if (TopRow > 0) environment_.SystemGraphic->DrawUpArrow(screen, arrowX, Top);
  // The sum is widened to 64 bits before the multiply; the down arrow shows while items lie past
  // the visible rows.
  if (int64_t{TopRow + VisibleRows} * ColumnCount() < ItemCount)
    environment_.SystemGraphic->DrawDownArrow(screen, arrowX, Top + Height - 8);
}

void TQelWindow::DrawText(int32_t x, int32_t y, std::string_view text, int32_t color, bool compose) {
  if (environment_.SystemGraphic == nullptr) return;
  environment_.SystemGraphic->DrawText(TextLayer, x, y, text, color);
  // Only at TopRow 0 does a row's ring slot match its place on the window, which allows the same
  // rectangle to be copied. The width is 6 pixels a byte plus 1 for the shadow, and the 13 rows
  // from y + 2 cover the glyph and its shadow row.
  if (compose && TopRow == 0) {
    const auto width = static_cast<int32_t>(std::min<size_t>(text.size(), 4096)) * 6 + 1;
    CopyIndices(Image, x, y + 2, TextLayer, RectOfSize(x, y + 2, width, 13), true);
  }
}

void TQelWindow::Close() {
  if (!IsCreated()) return;
  // The window is redrawn without the cursor before the close animation starts; OpenPhase 0 means
  // it is released when the close ends.
  Refresh();
  SetCursorVisible(false);
  OpenPhase = 0;
  ClosePhase = 1;
}

void TQelWindow::Release() {
  CursorVisible = false;
  Active = false;
  OpenPhase = 0;
  ClosePhase = 0;
  Image.Release();
  Skin.Release();
  TextLayer.Release();
}

void TQelWindow::SetCursor(int32_t index) {
  ComposeItem(Cursor, false);
  // An empty list keeps the cursor on 0.
  Cursor = std::max(std::min(index, ItemCount - 1), 0);
  const int32_t row = Cursor / ColumnCount();
  if (row < TopRow) {
    SetTopRow(row);
  } else if (row >= TopRow + VisibleRows) {
    SetTopRow(row - VisibleRows + 1);
  }
}

void TQelWindow::SetTopRow(int32_t row) {
  TopRow = row;
  Refresh();
}

void TQelWindow::SetCursorVisible(bool flag) {
  CursorVisible = flag;
  if (!flag) Active = false;
  CursorTimer = 0;
  // The item is recomposed so the cursor appears or disappears at once.
  ComposeItem(Cursor, true);
}

void TQelWindow::SetActive(bool flag) {
  Active = flag;
  if (flag) CursorVisible = true;
  CursorTimer = 0;
  ComposeItem(Cursor, true);
}

}  // namespace kelvast
