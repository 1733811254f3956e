// Character sprites: the cache of character-set sheets with its purge rule, and the drawing of one character cell with bush depth and translucency.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/GlimraSheet.h"

namespace kelvast {

class TProject;

class TQelMap;
class TQelChipSetGraphic;

// The screen's tone and flash, which every picture on the map takes into its second colour control.
struct TQelScreenColor {
  int32_t Red = 100;
  int32_t Green = 100;
  int32_t Blue = 100;
  int32_t Saturation = 100;
  int32_t FlashRed = 0;
  int32_t FlashGreen = 0;
  int32_t FlashBlue = 0;
  int32_t FlashLevel = 0;
};

// One character on the map as the sprite renderer draws it.
struct TQelSprite {
  std::string_view SheetName;  // empty: the character shows upper-layer chipset tile SpriteIndex
  int32_t SpriteIndex = 0;     // character 0..7 of the sheet, or upper tile 0..143
  int32_t Direction = 2;       // facing 0..3, the sheet row
  int32_t Pattern = 1;         // walking pattern 0..3; 3 shows column 1
  int32_t X = 0;               // bottom centre on the board, shake and jump included
  int32_t Y = 0;
  int32_t Transparency = 0;    // 0..7; opacity 255 - 30 x level
  int32_t BushDepth = 0;       // the terrain's display setting 0..3, 0 off the ground
  int32_t FlashRed = 0;        // the character's own flash, level rounded
  int32_t FlashGreen = 0;
  int32_t FlashBlue = 0;
  int32_t FlashLevel = 0;
};

// Board offsets at which a character is drawn: itself, plus the copies a small
// looping map needs so a character near the seam shows on both sides.
struct TQelSpriteCopies {
  std::array<TPoint, 4> Offsets{};
  int32_t Count = 1;
};
TQelSpriteCopies SpriteCopies(int32_t mapWidth, int32_t mapHeight, bool loopsHorizontally, bool loopsVertically);

class TQelCharSetGraphic {
 public:
  static constexpr int32_t kSheetWidth = 288;
  static constexpr int32_t kSheetHeight = 256;
  static constexpr int32_t kCellWidth = 24;
  static constexpr int32_t kCellHeight = 32;
  static constexpr int32_t kBlockWidth = 72;    // three patterns
  static constexpr int32_t kBlockHeight = 128;  // four directions
  // A purge keeps at least this many sheets.
  static constexpr int32_t kPurgeFloor = 20;

  // Sheets are loaded from the project's "CharSet" pictures.
  explicit TQelCharSetGraphic(const TProject& project) : project_(project) {}

  std::vector<std::string> Names;
  std::vector<std::unique_ptr<TGlimraSheet>> Sheets;
  std::vector<bool> UsedMarks;
  bool Transparent = false;
  int32_t Translucency = 0;
  bool Grayscale = false;

  int32_t Count() const { return static_cast<int32_t>(Names.size()); }
  // The cache index of `name`, loading the "CharSet" picture on first use; marks it used.
  int32_t Acquire(std::string_view name);
  int32_t IndexOfName(std::string_view name) const;
  // The sheet at a cache index; null outside the cache.
  TGlimraSheet* SheetAt(int32_t index);
  // Caches a sheet built in memory under `name` (tests, tools); marks it used.
  int32_t AddSheet(std::string_view name, const TGlimraSheet& sheet);

  void ClearUsedMarks();
  // Frees unused sheets from the front while 20 or more are cached; the last one always stays.
  void Purge();
  void ClearAll();
  // The map-load cycle: marks cleared, every page's sheet acquired, then the
  // purge, which runs even when a load fails (the failure is then passed on).
  void PreloadMap(const TQelMap& map);

  // Top-left pixel of a cell; pattern 3 is column 1.
  static TPoint CellOrigin(int32_t character, int32_t direction, int32_t pattern);
  // One cell with its bottom centre at (x, y). Characters outside 0..7,
  // directions outside 0..3, patterns outside 0..3 and display modes outside
  // 0..3 draw nothing.
  void DrawCharacter(TGlimraBoard& board, int32_t x, int32_t y, int32_t index, int32_t character, int32_t direction,
                     int32_t pattern, int32_t displayMode);
  // A map character: its sheet (loaded when missing) takes its flash and the
  // screen colour; a character without a sheet draws its chipset tile.
  void DrawSprite(TGlimraBoard& board, const TQelSprite& sprite, const TQelScreenColor& screen,
                  TQelChipSetGraphic& chipSet, int64_t frameCount);

 private:
  void RemoveAt(size_t index);

  const TProject& project_;
};

}  // namespace kelvast
