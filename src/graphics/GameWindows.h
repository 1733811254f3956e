// The base of every window: skin, item grid with cursor, row scrolling with a slide, opening and closing squash.
#pragma once

#include <cstdint>
#include <string_view>

#include "graphics/GlimraSheet.h"

namespace kelvast {

class TQelSystemGraphic;

// The system sounds windows and their scenes play; the game system connects
// them to the sounds in force.
class TWindowSounds {
 public:
  virtual ~TWindowSounds() = default;
  virtual void PlayCursorSound() = 0;
  virtual void PlayDecisionSound() = 0;
  virtual void PlayCancelSound() = 0;
  virtual void PlayBuzzerSound() = 0;
};

// What every window reaches outside itself: the skin and text renderer, the
// input's repeat word (TMultiInput::Repeat, read once per frame, so the
// graphics layer needs no input object), the screen board it is drawn onto,
// and the sounds.
// One environment is made at start-up and shared by all windows; any member
// may be null (no input moves no cursor, no sounds play nothing, no screen
// draws nothing), which is what tests and tools without a display use.
struct TWindowEnvironment {
  TQelSystemGraphic* SystemGraphic = nullptr;
  const uint16_t* Repeat = nullptr;
  TGlimraBoard* Screen = nullptr;
  TWindowSounds* Sounds = nullptr;
};

class TQelWindow {
 public:
  static constexpr int32_t kRowHeight = 16;
  // Pixels a sliding row moves per frame.
  static constexpr int32_t kScrollStep = 4;
  static constexpr int32_t kOpenPhases = 8;
  // The closing phase at which a closing window is gone.
  static constexpr int32_t kClosedPhase = 8;
  // Frames the active cursor shows each of its two pictures.
  static constexpr int32_t kBlinkFrames = 10;

  explicit TQelWindow(const TWindowEnvironment& environment);
  virtual ~TQelWindow() = default;
  TQelWindow(const TQelWindow&) = delete;
  TQelWindow& operator=(const TQelWindow&) = delete;

  // Geometry on the screen and of the item grid.
  int32_t Columns = 1;
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t ColumnWidth = 0;
  int32_t RowHeight = kRowHeight;
  int32_t VisibleRows = 0;
  int32_t MarginLeft = 8;
  int32_t MarginTop = 8;
  int32_t ItemWidth = 0;
  int32_t ItemHeight = kRowHeight;

  int32_t ItemCount = 0;
  int32_t Cursor = 0;        // item index
  int32_t TopRow = 0;        // first visible row
  int32_t ScrollOffset = 0;  // -16..16 pixels while a row slides in
  bool CursorVisible = false;
  bool Active = false;
  int32_t CursorTimer = 0;  // frames since the cursor was restarted
  int32_t FrameCount = 0;   // frames since the window was set up
  int32_t OpenPhase = 0;    // 0 not open, 1..7 opening, 8 open
  int32_t ClosePhase = 0;   // 0 not closing, 1..8 closing

  TGlimraSheet Image;      // the finished window
  TGlimraSheet Skin;       // the bare skin, to restore items from
  TGlimraSheet TextLayer;  // ring of VisibleRows + 1 rows of item text, index 0 transparent

  // Item rectangle in Image and text rectangle in TextLayer.
  virtual void ItemRect(int32_t index, TRect& rect) const;
  virtual void ItemTextRect(int32_t index, TRect& rect) const;
  // Draws one item's text into TextLayer at (x, y); the base window has no items of its own.
  virtual void DrawItem(int32_t x, int32_t y, int32_t index);
  virtual void ScrollDown();
  virtual void ScrollUp();
  // Moves the cursor by the repeat-triggered directions of this frame.
  virtual void UpdateCursor();
  // Rebuilds Image from the skin and the text ring at the current slide position.
  virtual void ComposeScroll();
  // Redraws every visible item.
  virtual void Refresh();
  // Frees the pixels at once; the window is no longer created.
  virtual void Release();
  // Starts the closing squash; the window releases itself when it ends.
  virtual void Close();
  // Once per frame: animation, cursor movement and blink, slide.
  virtual void Update();
  // Onto the environment's screen board.
  virtual void Draw();
  // Text into TextLayer; with compose and no scrolling yet, also straight into Image.
  virtual void DrawText(int32_t x, int32_t y, std::string_view text, int32_t color, bool compose);

  // Lays the window out and paints its skin; starts opening when animate.
  void Setup(int32_t x, int32_t y, int32_t width, int32_t height, bool animate);
  void SetupAndRefresh(int32_t x, int32_t y, int32_t width, int32_t height, bool animate);
  bool IsCreated() const { return !Image.Pixels().empty(); }
  bool IsOpen() const { return IsCreated() && ClosePhase == 0 && OpenPhase == kOpenPhases; }
  bool IsOpaqueOpen() const { return IsOpen() && !Image.Transparent; }
  void SetCursor(int32_t index);
  void SetTopRow(int32_t row);
  void SetCursorVisible(bool flag);
  void SetActive(bool flag);
  // Restores an item from the skin, lays the cursor under it when asked, and puts its text on top.
  void ComposeItem(int32_t index, bool withCursor);

  const TWindowEnvironment& Environment() const { return environment_; }

 protected:
  // The buttons that repeat this frame (0 without input).
  uint16_t RepeatButtons() const;
  void PlayCursorSound() const;
  // Copies a rectangle of indices between two sheets of this window, clipped;
  // index 0 skipped when transparent.
  static void CopyIndices(TGlimraSheet& dest, int32_t dx, int32_t dy, const TGlimraSheet& source, const TRect& src,
                          bool transparent);
  // The text ring's slot of a row.
  int32_t RingRow(int32_t row) const;
  // Columns as the grid uses it: never below 1, whatever a subclass stored.
  int32_t ColumnCount() const;

 private:
  TWindowEnvironment environment_;
};

}  // namespace kelvast
