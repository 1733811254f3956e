// The system graphic: window skin, cursors, arrows, icons, timer digits, airship shadow, special glyphs and text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/GameFont.h"
#include "graphics/GlimraSheet.h"

namespace kelvast {

class TProject;

// The one renderer of the window skin, the cursor and text. Windows are 8-bit
// sheets sharing the skin's palette, so everything here paints palette indices;
// only the arrows, icons, timer and airship shadow go straight to a board.
class TQelSystemGraphic {
 public:
  static constexpr int32_t kSheetWidth = 160;
  static constexpr int32_t kSheetHeight = 80;
  static constexpr int32_t kGlyphSize = 12;
  static constexpr int32_t kGlyphColumns = 13;
  static constexpr int32_t kGlyphSheetWidth = kGlyphColumns * kGlyphSize;  // 156
  static constexpr int32_t kGlyphSheetHeight = 4 * kGlyphSize;             // 48
  static constexpr int32_t kTextColorCount = 20;

  // Without a font, DrawText refuses game-font characters (special glyphs still draw).
  // Pictures come from the project; text from the font (none draws no glyphs).
  explicit TQelSystemGraphic(const TProject& project, const TGameFont* font = nullptr);

  TGlimraSheet Sheet;        // the skin, always 160 x 80
  TGlimraSheet GlyphSheet;   // the special glyphs, 156 x 48; index 1 is ink
  int32_t BackgroundStyle = 0;  // 0 stretches the window background, anything else tiles it
  int32_t FontChoice = 0;       // 0 Gothic, anything else Mincho

  void SetFont(const TGameFont* font) { font_ = font; }
  const TGameFont* Font() const { return font_; }

  // Loads the "System" picture `name` (project first, then runtime package);
  // a missing or bad picture throws. Pixels beyond 160 x 80 are ignored, a
  // smaller picture leaves the rest at index 0.
  void LoadImage(std::string_view name);
  void SelectFont(int32_t fontChoice) { FontChoice = fontChoice; }
  // What the game state calls whenever the system graphic in force changes or
  // a game is loaded: loads the picture when its name differs from the one
  // shown (or nothing is loaded yet) and takes the background style and font.
  void SetSystemGraphic(std::string_view name, bool tiled, int32_t fontChoice);
  // The name of the picture loaded last ("" before the first load).
  const std::string& ImageName() const { return imageName_; }

  // The 24-bit colour (RgbColor) scenes fill the screen with behind windows.
  uint32_t BackgroundColor() const;
  // The palette index of text shadows; 0 means text has no shadow.
  uint8_t ShadowIndex() const;
  // Top-left corner of the 16 x 16 swatch of text colour `color` (taken mod 20; negative counts as 0).
  static TPoint TextColorOrigin(int32_t color);

  // Background and frame of a window at (x, y) of `dest`.
  void DrawWindow(TGlimraSheet& dest, int32_t x, int32_t y, int32_t width, int32_t height) const;
  // A cursor of rect's size; cursorFrame 0 or 1 picks the skin's block.
  void DrawCursor(TGlimraSheet& dest, const TRect& rect, int32_t cursorFrame) const;
  // A code page 932 string with the pen starting at x; returns where the pen ends.
  int32_t DrawText(TGlimraSheet& dest, int32_t x, int32_t y, std::string_view text, int32_t color) const;

  // Straight onto a board, index 0 transparent.
  void DrawUpArrow(TGlimraBoard& board, int32_t x, int32_t y);
  void DrawDownArrow(TGlimraBoard& board, int32_t x, int32_t y);
  void DrawIcon(TGlimraBoard& board, int32_t x, int32_t y, int32_t step, int32_t kind);
  // Minutes and seconds of a frame count; the colon blinks once per second.
  void DrawTimer(TGlimraBoard& board, int32_t x, int32_t y, int32_t frames);
  // Both shadow layers with opacity alpha div 4.
  void DrawAirshipShadow(TGlimraBoard& board, int32_t x, int32_t y, int32_t alpha);

  // The ink of a special glyph ("$" + letter); empty for any other letter.
  TGlyphMask SpecialGlyph(char letter) const;
  // The ink of one game-font character (one or two bytes).
  TGlyphMask FontCharacter(std::string_view character) const;

 private:
  // Copies a w x h block of skin indices to dest, clipped on both sides.
  void CopyPiece(TGlimraSheet& dest, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w, int32_t h,
                 bool transparent) const;
  // Frame pieces of a 32 x 32 block at (bx, by) around a w x h area at (x, y).
  void DrawFramePieces(TGlimraSheet& dest, int32_t x, int32_t y, int32_t w, int32_t h, int32_t bx, int32_t by) const;
  void BuildGlyphSheet();

  const TProject& project_;
  const TGameFont* font_;
  std::string imageName_;
  bool imageLoaded_ = false;
};

}  // namespace kelvast
