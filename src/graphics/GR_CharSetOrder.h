// The order in which the characters on the map are drawn: below, same-level (row by row) and above lists.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kelvast {

// What the order needs of one on-screen character.
struct TQelSpriteKey {
  int32_t Layer = 1;      // 0 below characters, 1 same level, 2 above
  int32_t ScreenX = 0;
  int32_t ScreenY = 0;    // bottom of the sprite's tile
  bool IsEvent = true;    // the party character and vehicles always stand at the same level
  bool IsParty = false;   // drawn after others with the same ScreenY
  bool IsFlying = false;  // a flying airship, drawn last of all
};

// Indexes into the keys, in drawing order.
struct TQelSpriteOrder {
  std::vector<int32_t> Below;
  std::vector<int32_t> SameLevel;
  std::vector<int32_t> Above;
  std::vector<int32_t> Flying;

  // Sorts the on-screen characters. Each list goes by layer, ScreenY, the party
  // after others, then ScreenX; equal keys keep their given order. The
  // same-level list is then taken row by row of the tile rows (whose top edge
  // sits offsetY pixels above the screen's 16-pixel grid): each character in
  // the one row whose bottom edge it stands on or above, so none is drawn twice.
  void Sort(std::span<const TQelSpriteKey> keys, int32_t offsetY);
  // The tile row (-1..16) a ScreenY belongs to.
  static int32_t RowOf(int32_t screenY, int32_t offsetY);
};

}  // namespace kelvast
