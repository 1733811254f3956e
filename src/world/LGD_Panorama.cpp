// The panorama's empty chunk table, its image with the repeated border, its offsets and the drawing of one cell.
#include "world/LGD_Panorama.h"

#include <algorithm>
#include <cstring>

#include "data/FileLookup.h"
#include "data/WideMath.h"
#include "world/World.h"
#include "world/LGD_Map.h"

namespace kelvast {

namespace {

// Offsets wrap within the image; they always stay in 0 .. size x 32 - 1, so the
// cell lookup never leaves the sheet.
int32_t WrapOffset(int64_t value, int32_t size) {
  return size > 0 ? FloorMod(value, int64_t{size} * TQelgPanorama::kSubPixels) : 0;
}

// The offset along a non-looping axis: the panorama crosses its extra width
// (beyond the screen) while the map crosses its own.
int64_t ProportionalOffset(int32_t mapTiles, int32_t screenTiles, int32_t imageSize, int32_t screenSize,
                           int32_t scroll) {
  const int64_t mapExtra = (int64_t{mapTiles} - screenTiles) * 16;
  if (mapExtra == 0) return 0;
  const int64_t imageExtra = std::max<int64_t>(0, int64_t{imageSize} - screenSize);
  const int64_t travel = std::min(mapExtra, imageExtra);
  return travel * scroll * 2 / mapExtra;
}

}  // namespace

const TFieldTable& TQelgPanorama::Fields() const {
  // Nothing is saved but the record's end: the panorama is rebuilt from the map state.
  static const TFieldTable table("TQelgPanorama", {});
  return table;
}

TQelgPanorama::TQelgPanorama(TWorld& world) : world_(world) { Reset(); }

void TQelgPanorama::Reset() {
  TCatalogBaseItem::Reset();
  OffsetX = OffsetY = Width = Height = 0;
  Sheet.Release();
}

void TQelgPanorama::Reload() {
  if (world_.Map.UsesPanorama() && !world_.Map.PanoramaName().empty()) {
    TGlimraSheet image;
    image.AutoSize = true;
    image.LoadFromProject(world_.Services.Project, world_.Map.PanoramaName(), kPanoramaFolder, true);
    const int32_t width = image.Width();
    const int32_t height = image.Height();
    if (width < 1 || height < 1) {
      Width = Height = 0;
      Sheet.Release();
    } else {
      Sheet = image;
      Sheet.SetSize(width + kCell, height + kCell);
      // The image, then its first columns after its right edge and its first rows
      // below its bottom (repeated as often as a narrow image needs).
      for (int32_t y = 0; y < height + kCell; ++y) {
        uint8_t* row = Sheet.ScanLine(y);
        const uint8_t* source = image.ScanLine(y % height);
        std::memcpy(row, source, static_cast<size_t>(width));
        for (int32_t x = width; x < width + kCell; ++x) row[x] = source[x % width];
      }
      Width = width;
      Height = height;
    }
  } else if (world_.Map.UsesPanorama()) {
    Width = Height = kCell;
    Sheet.SetSize(2 * kCell, 2 * kCell);
    Sheet.Clear();
  } else {
    Width = Height = 0;
    Sheet.Release();
  }
  Recalc();
}

void TQelgPanorama::SetOffsetX(int64_t value) { OffsetX = WrapOffset(value, Width); }

void TQelgPanorama::SetOffsetY(int64_t value) { OffsetY = WrapOffset(value, Height); }

void TQelgPanorama::Recalc() {
  if (!world_.Map.PanoramaLoopsHorizontally() && !world_.Map.LoopsHorizontally())
    SetOffsetX(ProportionalOffset(world_.Map.Width(), kScreenTilesX, Width, 320, world_.Map.ScrollX));
  if (!world_.Map.PanoramaLoopsVertically() && !world_.Map.LoopsVertically())
    SetOffsetY(ProportionalOffset(world_.Map.Height(), kScreenTilesY, Height, 240, world_.Map.ScrollY));
}

void TQelgPanorama::AutoScroll() {
  if (world_.Map.PanoramaLoopsHorizontally() && world_.Map.PanoramaScrollsHorizontally()) {
    const int64_t speed = world_.Map.PanoramaSpeedX();
    if (speed < 0) SetOffsetX(OffsetX + speed * speed);
    else if (speed > 0) SetOffsetX(OffsetX - speed * speed);
  }
  if (world_.Map.PanoramaLoopsVertically() && world_.Map.PanoramaScrollsVertically()) {
    const int64_t speed = world_.Map.PanoramaSpeedY();
    if (speed < 0) SetOffsetY(OffsetY + speed * speed);
    else if (speed > 0) SetOffsetY(OffsetY - speed * speed);
  }
}

void TQelgPanorama::DrawCell(TGlimraBoard& board, int32_t x, int32_t y, int32_t shakeX, int32_t shakeY) {
  if (!world_.Map.UsesPanorama() || Width < 1 || Height < 1) return;
  // Floor division keeps cells left of the screen (and a narrow image) inside the sheet.
  const int32_t left = FloorMod(int64_t{OffsetX} / kSubPixels + Width + x - shakeX, Width);
  const int32_t top = FloorMod(int64_t{OffsetY} / kSubPixels + Height + y - shakeY, Height);
  board.Draw(x, y, Sheet, RectOfSize(left, top, kCell, kCell));
}

void TQelgPanorama::FollowScroll(int32_t dx, int32_t dy) {
  if (dx != 0) {
    if (world_.Map.PanoramaLoopsHorizontally()) SetOffsetX(int64_t{OffsetX} + dx);
    else Recalc();
  }
  if (dy != 0) {
    if (world_.Map.PanoramaLoopsVertically()) SetOffsetY(int64_t{OffsetY} + dy);
    else Recalc();
  }
}

void TQelgPanorama::ScrollSet() {
  SetOffsetX(world_.Map.ScrollX);
  SetOffsetY(world_.Map.ScrollY);
  Recalc();
}

void TQelgPanorama::MapSetUp() {
  Reload();
  ScrollSet();
}

void TQelgPanorama::ChangeName(const std::string& name) {
  const bool changed = name != world_.Map.PanoramaName();
  world_.Map.SetPanoramaName(name);
  if (!changed) return;
  Reload();
  SetOffsetX(OffsetX);
  SetOffsetY(OffsetY);
}

}  // namespace kelvast
