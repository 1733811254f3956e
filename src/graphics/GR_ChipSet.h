// The chipset graphic: the tile sheet of a map, its per-tile flags, and the drawing of one tile id with water and autotile composition.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/GlimraSheet.h"

namespace kelvast {

class TProject;

class TQelChipSetItem;

// Where a tile id's picture comes from: four 8 x 8 quarter cells (top-left,
// top-right, bottom-left, bottom-right) or one 16 x 16 block from Cells[0].
// Positions are in 8-pixel cells of the chipset sheet.
struct TQelTileSource {
  bool Empty = true;      // the id draws nothing
  bool Composed = false;  // four quarters; otherwise one whole tile
  std::array<TPoint, 4> Cells{};
  // The four quarters happen to form one block, so one draw is enough.
  bool QuartersAdjacent() const;
  friend bool operator==(const TQelTileSource&, const TQelTileSource&) = default;
};

class TQelChipSetGraphic {
 public:
  static constexpr int32_t kSheetWidth = 480;
  static constexpr int32_t kSheetHeight = 256;
  static constexpr int32_t kLowerKinds = 162;
  static constexpr int32_t kUpperKinds = 144;
  static constexpr int32_t kTileSize = 16;
  static constexpr int32_t kCellSize = 8;

  struct TTileInfo {
    uint8_t CellX = 0;
    uint8_t CellY = 0;
    bool Clear = false;  // every pixel of the 16 x 16 tile is index 0
    bool Solid = false;  // no pixel of the kind's area is index 0
  };
  struct TUpperTileInfo {
    uint8_t CellX = 0;
    uint8_t CellY = 0;
    bool Clear = false;
  };

  explicit TQelChipSetGraphic(const TProject& project);

  // The record whose animation type and speed every draw reads; may be null.
  const TQelChipSetItem* ChipSet = nullptr;
  std::string FileName;
  TGlimraSheet Sheet;
  std::array<TTileInfo, kLowerKinds> TileInfo{};
  std::array<TUpperTileInfo, kUpperKinds> UpperTileInfo{};

  // Stores the record and loads its picture (none without a record).
  void SetChipSet(const TQelChipSetItem* record);
  // Loads the "ChipSet" picture `name` unless it is the one loaded; a missing or bad picture throws.
  void LoadImage(std::string_view name);
  // Takes a sheet built in memory as the chipset picture (tests, tools), then analyses it.
  void LoadSheet(const TGlimraSheet& sheet, std::string_view name);
  // Recomputes the per-tile flags from the sheet's pixels.
  void Analyse();

  // Draws tile `tileId` with its top-left corner at (x, y); `frame` is the game's frame counter.
  void DrawTile(TGlimraBoard& board, int32_t x, int32_t y, int32_t size, int32_t tileId, int64_t frame);
  // Whether the lower-layer tile hides what lies beneath it completely; false for every other id.
  bool IsTileSolid(int32_t tileId) const;
  void SetTransparent(bool transparent) { Sheet.Transparent = transparent; }
  // Opacity 255 - 30 x level, kept within 0..255.
  void SetTranslucency(int32_t level);

  // The source of a tile id at a frame counter, as DrawTile reads it.
  TQelTileSource SourceOf(int32_t tileId, int64_t frame) const;

  // The lower-layer kind of a tile id (0..161), or -1 when the id names none.
  static int32_t LowerKindOf(int32_t tileId);
  // The upper-layer tile of an id (0..143), or -1 when the id names none.
  static int32_t UpperKindOf(int32_t tileId);
  // Top-left pixel of lower tile t and upper tile t (0..143).
  static TPoint LowerTileOrigin(int32_t tile);
  static TPoint UpperTileOrigin(int32_t tile);
  // The frame of the water cycle (0, 1 or 2) and of animated tiles (0..3) at a frame counter.
  int32_t WaterFrame(int64_t frame) const;
  static int32_t AnimatedTileFrame(int64_t frame);

 private:
  // Draws a 16 x 16 tile lying wholly inside the board row by row; false when it does not.
  bool DrawWhole(TGlimraBoard& board, int32_t x, int32_t y, const TQelTileSource& source);

  const TProject& project_;
};

}  // namespace kelvast
