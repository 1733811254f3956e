// The panorama behind the map: its image, its offset following the map's scroll (half speed when looping, proportional when not) and its own scrolling.
#pragma once

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "graphics/GlimraSheet.h"

namespace kelvast {

class TWorld;

class TQelgPanorama : public TCatalogBaseItem {
  KELVAST_RECORD_IN(TQelgPanorama, world_)
 public:
  // Offsets count 1/32 pixel, so a looping panorama follows the map (1/16 pixel) at half speed.
  static constexpr int32_t kSubPixels = 32;
  static constexpr int32_t kCell = 16;

  int32_t OffsetX = 0;
  int32_t OffsetY = 0;
  int32_t Width = 0;   // the image's size in pixels; 0 without a panorama
  int32_t Height = 0;
  // The image with its first 16 columns and rows repeated past its right and
  // bottom edges, so any 16 x 16 cell is cut without wrapping.
  TGlimraSheet Sheet;

  explicit TQelgPanorama(TWorld& world);

  void Reset() override;
  // Reads the map's panorama (folder "Panorama", errors raised), then Recalc.
  void Reload();
  void SetOffsetX(int64_t value);
  void SetOffsetY(int64_t value);
  // The axes that loop neither in the panorama nor in the map follow the scroll proportionally.
  void Recalc();
  // Once per frame on the map.
  void AutoScroll();
  // The 16 x 16 piece behind the screen cell at (x, y).
  void DrawCell(TGlimraBoard& board, int32_t x, int32_t y, int32_t shakeX, int32_t shakeY);

  // The map scrolled by (dx, dy) in 1/16 pixel.
  void FollowScroll(int32_t dx, int32_t dy);
  // The scroll was set outright, or a new map was set up (which reloads first).
  void ScrollSet();
  void MapSetUp();
  // A script names another panorama: it is read only when the effective name changes.
  void ChangeName(const std::string& name);

 protected:
  void Loaded() override { Reload(); }

 private:
  TWorld& world_;
};

}  // namespace kelvast
