// The tile passes of the map view: visible cells, substitution, and the ground and star passes.
#include "graphics/GR_ChipSetLayers.h"

#include "data/LD_ChipSet.h"
#include "data/LD_Map.h"

namespace kelvast {

namespace {

// Substitution covers the 144 ids starting at the first plain lower id and the 144 starting at the
// first upper id. Tiles are 16 pixels.
constexpr int32_t kPlainIds = 5000;
constexpr int32_t kUpperIds = 10000;
constexpr int32_t kSubstitutable = 144;
constexpr int32_t kTile = 16;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

// The id at (x, y), wrapping by whole map sizes on looping axes; -1 outside.
int32_t LayerTileAt(const TQelMapLayer& layer, bool wrapH, bool wrapV, int64_t x, int64_t y) {
  // An empty layer has no tiles. On a looping axis, a position wraps, so with width 20, x = -1
  // reads column 19.
  if (layer.Width <= 0 || layer.Height <= 0) return -1;
  if (wrapH) x = FloorMod(x, layer.Width);
  if (wrapV) y = FloorMod(y, layer.Height);
  if (x < 0 || y < 0 || x >= layer.Width || y >= layer.Height) return -1;
  // A tile array shorter than Width x Height gives -1 past its end, rather than reading beyond it.
  const size_t at = static_cast<size_t>(y) * static_cast<size_t>(layer.Width) + static_cast<size_t>(x);
  return at < layer.Tiles.size() ? layer.Tiles[at] : -1;
}

// Only the tiles the tables cover are substituted; every other id passes unchanged.
int32_t Substituted(int32_t id, int32_t first, const std::array<uint8_t, 144>* table) {
  // For example, id 5003 with table entry 7 becomes 5007. A null table, -1, water and autotile ids
  // all pass through unchanged.
  if (!table || id < first || id >= first + kSubstitutable) return id;
  return first + (*table)[static_cast<size_t>(id - first)];
}

}  // namespace

int32_t MapLowerTileAt(const TQelTileMapView& view, int64_t x, int64_t y) {
  if (!view.Map) return -1;
  const int32_t id = LayerTileAt(view.Map->LowerLayer, view.Map->IsWrapH(), view.Map->IsWrapV(), x, y);
  return Substituted(id, kPlainIds, view.LowerSubstitution);
}

int32_t MapUpperTileAt(const TQelTileMapView& view, int64_t x, int64_t y) {
  if (!view.Map) return -1;
  const int32_t id = LayerTileAt(view.Map->UpperLayer, view.Map->IsWrapH(), view.Map->IsWrapV(), x, y);
  return Substituted(id, kUpperIds, view.UpperSubstitution);
}

void TQelTileMapRenderer::Prepare(const TQelTileMapView& view) {
  // The shake moves the whole view; the scroll counts 1/16 pixel.
  const int64_t pixelX = FloorDiv(int64_t{view.ScrollX} - int64_t{16} * view.ShakeX, 16);
  const int64_t pixelY = FloorDiv(int64_t{view.ScrollY} - int64_t{16} * view.ShakeY, 16);
  firstCell_ = TPoint{static_cast<int32_t>(FloorDiv(pixelX, kTile)), static_cast<int32_t>(FloorDiv(pixelY, kTile))};
  offset_ = TPoint{static_cast<int32_t>(FloorMod(pixelX, kTile)), static_cast<int32_t>(FloorMod(pixelY, kTile))};
  frame_ = view.FrameCount;
  hiddenBand_ = view.HiddenBand;
  for (int32_t row = 0; row < kRows; ++row) {
    for (int32_t column = 0; column < kColumns; ++column) {
      // The grid starts one tile above and left of the first visible cell (column - 1), so tiles
      // partly scrolled in at the edges are covered.
      const int64_t x = int64_t{firstCell_.X} + column - 1;
      const int64_t y = int64_t{firstCell_.Y} + row - 1;
      TCell& cell = cells_[static_cast<size_t>(row * kColumns + column)];
      cell.Lower = MapLowerTileAt(view, x, y);
      cell.Upper = MapUpperTileAt(view, x, y);
      // The above flags decide which pass draws each layer's tile: DrawLower skips flagged tiles
      // and DrawUpper draws only those.
      cell.LowerAbove = view.ChipSet && cell.Lower >= 0 && (view.ChipSet->LowerFlags(cell.Lower) & kChipAbove);
      cell.UpperAbove = view.ChipSet && cell.Upper >= 0 && (view.ChipSet->UpperFlags(cell.Upper) & kChipAbove);
    }
  }
}

bool TQelTileMapRenderer::RowHidden(int32_t top) const {
  // `top` is the row's top pixel on screen. Rows inside the set band are left out of the ground
  // pass only, and DrawUpper does not test them.
  switch (hiddenBand_) {
    case EMessageBand::Top: return top <= 64;
    case EMessageBand::Middle: return top >= 80 && top <= 144;
    case EMessageBand::Bottom: return top >= 160;
    case EMessageBand::None: break;
  }
  return false;
}

void TQelTileMapRenderer::DrawLower(TGlimraBoard& board, TQelChipSetGraphic& chipSet,
                                    const TPanoramaCell& panorama) const {
  for (int32_t row = 0; row < kRows; ++row) {
    const int32_t y = (row - 1) * kTile - offset_.Y;
    if (RowHidden(y)) continue;
    for (int32_t column = 0; column < kColumns; ++column) {
      const TCell& cell = cells_[static_cast<size_t>(row * kColumns + column)];
      // A cell without a lower tile also skips its upper tile and the panorama in this pass.
      if (cell.Lower < 0) continue;
      const int32_t x = (column - 1) * kTile - offset_.X;
      // The panorama is drawn beneath every tile that is not solid, before the tile itself, so it
      // shows through index-0 pixels.
      if (panorama && !chipSet.IsTileSolid(cell.Lower)) panorama(x, y);
      if (!cell.LowerAbove) chipSet.DrawTile(board, x, y, kTile, cell.Lower, frame_);
      if (cell.Upper >= 0 && !cell.UpperAbove) chipSet.DrawTile(board, x, y, kTile, cell.Upper, frame_);
    }
  }
}

void TQelTileMapRenderer::DrawUpper(TGlimraBoard& board, TQelChipSetGraphic& chipSet) const {
  for (int32_t row = 0; row < kRows; ++row) {
    const int32_t y = (row - 1) * kTile - offset_.Y;
    for (int32_t column = 0; column < kColumns; ++column) {
      const TCell& cell = cells_[static_cast<size_t>(row * kColumns + column)];
      const int32_t x = (column - 1) * kTile - offset_.X;
      // Tiles flagged above are drawn in this later pass, which places them over whatever the
      // caller draws between the two passes.
      if (cell.LowerAbove) chipSet.DrawTile(board, x, y, kTile, cell.Lower, frame_);
      if (cell.UpperAbove) chipSet.DrawTile(board, x, y, kTile, cell.Upper, frame_);
    }
  }
}

}  // namespace kelvast
