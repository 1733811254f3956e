// Character sprites: the sheet cache and its purge, and drawing a character cell with bush depth and translucency.
#include "graphics/GR_CharSet.h"

#include <algorithm>

#include "data/Project.h"
#include "data/LD_Map.h"
#include "graphics/GR_ChipSet.h"

namespace kelvast {

namespace {

// A sheet holds eight characters, four facing directions and four walk patterns. DrawCharacter
// draws nothing for values outside these.
constexpr int32_t kCharacters = 8;
constexpr int32_t kDirections = 4;
constexpr int32_t kPatterns = 4;
constexpr int32_t kUpperTiles = 10000;
constexpr int32_t kUpperTileSpan = 10000;  // ids 10000..19999 name upper tiles

// Rows drawn at full and at half opacity for each display mode (0..3).
struct TBush {
  int32_t FullRows;
  int32_t HalfRows;
};
// Indexed by display mode, and full plus half rows add to 32 in every mode. For example, mode 1
// draws the top 21 rows at full opacity and the bottom 11 at half.
constexpr std::array<TBush, 4> kBush{{{32, 0}, {21, 11}, {16, 16}, {0, 32}}};

// Each level takes 30 from full opacity: level 0 gives 255, level 3 gives 165, and level 9 or more
// gives 0.
int32_t OpacityOfLevel(int32_t level) {
  return static_cast<int32_t>(std::clamp<int64_t>(255 - int64_t{30} * level, 0, 255));
}

}  // namespace

// Gives extra draw offsets at 16 pixels per tile, for maps that loop horizontally at 21 tiles wide
// or less, or vertically at 16 tiles tall or less. A 20 by 15 map looping both ways gives (320,0),
// (320,240) and (0,240).
TQelSpriteCopies SpriteCopies(int32_t mapWidth, int32_t mapHeight, bool loopsHorizontally, bool loopsVertically) {
  TQelSpriteCopies copies;
  const int32_t dx = static_cast<int32_t>(std::clamp<int64_t>(int64_t{mapWidth} * 16, 0, INT32_MAX));
  const int32_t dy = static_cast<int32_t>(std::clamp<int64_t>(int64_t{mapHeight} * 16, 0, INT32_MAX));
  const bool narrow = loopsHorizontally && mapWidth <= 21;
  const bool low = loopsVertically && mapHeight <= 16;
  if (narrow) copies.Offsets[static_cast<size_t>(copies.Count++)] = TPoint{dx, 0};
  if (narrow && low) copies.Offsets[static_cast<size_t>(copies.Count++)] = TPoint{dx, dy};
  if (low) copies.Offsets[static_cast<size_t>(copies.Count++)] = TPoint{0, dy};
  return copies;
}

int32_t TQelCharSetGraphic::IndexOfName(std::string_view name) const {
  for (size_t i = 0; i < Names.size(); ++i)
    if (Names[i] == name) return static_cast<int32_t>(i);
  return -1;
}

// Returns the cache index of the named sheet, loading it on a miss. It marks the sheet used, so
// the next Purge keeps it.
int32_t TQelCharSetGraphic::Acquire(std::string_view name) {
  const int32_t cached = IndexOfName(name);
  if (cached >= 0) {
    UsedMarks[static_cast<size_t>(cached)] = true;
    return cached;
  }
  auto sheet = std::make_unique<TGlimraSheet>();
  sheet->SetSize(kSheetWidth, kSheetHeight);
  // Loaded before it joins the cache, so a failed load is tried again rather than kept as a blank sheet.
  sheet->LoadFromProject(project_, name, kCharSetFolder, true);
  // Names, Sheets and UsedMarks grow and shrink together, so one index serves all three.
  Names.emplace_back(name);
  Sheets.push_back(std::move(sheet));
  UsedMarks.push_back(true);
  return Count() - 1;
}

int32_t TQelCharSetGraphic::AddSheet(std::string_view name, const TGlimraSheet& sheet) {
  int32_t index = IndexOfName(name);
  if (index < 0) {
    Names.emplace_back(name);
    Sheets.push_back(std::make_unique<TGlimraSheet>());
    UsedMarks.push_back(true);
    index = Count() - 1;
  }
  *Sheets[static_cast<size_t>(index)] = sheet;
  UsedMarks[static_cast<size_t>(index)] = true;
  return index;
}

TGlimraSheet* TQelCharSetGraphic::SheetAt(int32_t index) {
  if (index < 0 || index >= Count()) return nullptr;
  return Sheets[static_cast<size_t>(index)].get();
}

void TQelCharSetGraphic::ClearUsedMarks() { std::fill(UsedMarks.begin(), UsedMarks.end(), false); }

void TQelCharSetGraphic::RemoveAt(size_t index) {
  Names.erase(Names.begin() + static_cast<std::ptrdiff_t>(index));
  Sheets.erase(Sheets.begin() + static_cast<std::ptrdiff_t>(index));
  UsedMarks.erase(UsedMarks.begin() + static_cast<std::ptrdiff_t>(index));
}

// Removes unmarked entries from the front while the count is at least kPurgeFloor. An erase shifts
// the next entry into the same index, so the index is not advanced. The last entry is never
// removed.
void TQelCharSetGraphic::Purge() {
  size_t index = 0;
  while (index + 1 < Names.size()) {
    if (UsedMarks[index]) {
      ++index;
      continue;
    }
    if (Count() < kPurgeFloor) break;
    RemoveAt(index);
  }
}

void TQelCharSetGraphic::ClearAll() {
  Names.clear();
  Sheets.clear();
  UsedMarks.clear();
  Transparent = false;
  Translucency = 0;
  Grayscale = false;
}

// Marks only the sheets that this map's event pages name, so the others become purgeable. Purge
// runs even when a load throws, and the marks made before the failure decide what is kept.
void TQelCharSetGraphic::PreloadMap(const TQelMap& map) {
  ClearUsedMarks();
  try {
    for (const auto& event : map.Events)
      for (const auto& page : event.Pages)
        if (!page.SpriteName.empty()) Acquire(page.SpriteName);
  } catch (...) {
    Purge();
    throw;
  }
  Purge();
}

// Characters sit four to a block row, in two rows. Pattern 3 reuses column 1, so patterns 0, 1, 2
// and 3 show columns 0, 1, 2 and 1. Character 5 with direction 2 starts one block right, one block
// down and two cells lower.
TPoint TQelCharSetGraphic::CellOrigin(int32_t character, int32_t direction, int32_t pattern) {
  const int32_t column = pattern == 3 ? 1 : pattern;
  return TPoint{(character % 4) * kBlockWidth + column * kCellWidth,
                (character / 4) * kBlockHeight + direction * kCellHeight};
}

void TQelCharSetGraphic::DrawCharacter(TGlimraBoard& board, int32_t x, int32_t y, int32_t index, int32_t character,
                                       int32_t direction, int32_t pattern, int32_t displayMode) {
  TGlimraSheet* sheet = SheetAt(index);
  if (!sheet || character < 0 || character >= kCharacters || direction < 0 || direction >= kDirections ||
      pattern < 0 || pattern >= kPatterns || displayMode < 0 || displayMode >= static_cast<int32_t>(kBush.size()))
    return;
  const TPoint origin = CellOrigin(character, direction, pattern);
  sheet->Transparent = Transparent;
  sheet->Color1.SetTone(100, 100, 100, Grayscale ? 0 : 100);
  const int32_t full = OpacityOfLevel(Translucency);
  const TBush bush = kBush[static_cast<size_t>(displayMode)];
  // x is the cell's horizontal centre and y its bottom edge. The full rows start at the cell's
  // top, and the half rows end at y.
  const int32_t left = x - kCellWidth / 2;
  if (bush.FullRows > 0) {
    sheet->Opacity = full;
    board.Draw(left, y - kCellHeight, *sheet, RectOfSize(origin.X, origin.Y, kCellWidth, bush.FullRows));
  }
  if (bush.HalfRows > 0) {
    sheet->Opacity = full / 2;
    board.Draw(left, y - bush.HalfRows, *sheet,
               RectOfSize(origin.X, origin.Y + bush.FullRows, kCellWidth, bush.HalfRows));
  }
}

void TQelCharSetGraphic::DrawSprite(TGlimraBoard& board, const TQelSprite& sprite, const TQelScreenColor& screen,
                                    TQelChipSetGraphic& chipSet, int64_t frameCount) {
  // With no sheet name, the sprite is an upper chipset tile drawn from the same centre-bottom
  // anchor.
  if (sprite.SheetName.empty()) {
    // Only ids that name an upper tile; anything else would wrap into other kinds.
    if (sprite.SpriteIndex < 0 || sprite.SpriteIndex >= kUpperTileSpan) return;
    chipSet.SetTranslucency(sprite.Transparency);
    chipSet.DrawTile(board, sprite.X - 8, sprite.Y - 16, 16, kUpperTiles + sprite.SpriteIndex, frameCount);
    // Set back to 0 so that later tiles from the shared chipset draw opaque.
    chipSet.SetTranslucency(0);
    return;
  }
  int32_t index = IndexOfName(sprite.SheetName);
  if (index < 0) index = Acquire(sprite.SheetName);
  TGlimraSheet& sheet = *Sheets[static_cast<size_t>(index)];
  sheet.Color1.SetFlash(sprite.FlashRed, sprite.FlashGreen, sprite.FlashBlue, sprite.FlashLevel);
  sheet.Color2.SetAll(screen.Red, screen.Green, screen.Blue, screen.Saturation, screen.FlashRed, screen.FlashGreen,
                      screen.FlashBlue, screen.FlashLevel);
  // Stored on the object, so it also applies to later DrawCharacter calls until it is changed.
  Translucency = sprite.Transparency;
  DrawCharacter(board, sprite.X, sprite.Y, index, sprite.SpriteIndex, sprite.Direction, sprite.Pattern,
                sprite.BushDepth);
}

}  // namespace kelvast
