// The drawing order of the characters on the map.
#include "graphics/GR_CharSetOrder.h"

#include <algorithm>

namespace kelvast {

namespace {

constexpr int32_t kFirstRow = -1;
constexpr int32_t kLastRow = 16;

bool DrawnBefore(const TQelSpriteKey& a, const TQelSpriteKey& b) {
  if (a.Layer != b.Layer) return a.Layer < b.Layer;
  if (a.ScreenY != b.ScreenY) return a.ScreenY < b.ScreenY;
  if (a.IsParty != b.IsParty) return b.IsParty;
  return a.ScreenX < b.ScreenX;
}

}  // namespace

int32_t TQelSpriteOrder::RowOf(int32_t screenY, int32_t offsetY) {
  // Row r spans (16r - offsetY, 16r - offsetY + 16]: its bottom edge included,
  // its top edge left to the row above. Characters beyond the rows join the
  // first or last row instead of being lost.
  const int64_t shifted = int64_t{screenY} + offsetY;
  const int64_t ceilDiv = shifted >= 0 ? (shifted + 15) / 16 : -((-shifted) / 16);
  return static_cast<int32_t>(std::clamp<int64_t>(ceilDiv - 1, kFirstRow, kLastRow));
}

void TQelSpriteOrder::Sort(std::span<const TQelSpriteKey> keys, int32_t offsetY) {
  Below.clear();
  SameLevel.clear();
  Above.clear();
  Flying.clear();
  for (size_t i = 0; i < keys.size(); ++i) {
    const TQelSpriteKey& key = keys[i];
    const int32_t index = static_cast<int32_t>(i);
    if (key.IsFlying)
      Flying.push_back(index);
    else if (!key.IsEvent || key.Layer == 1)
      SameLevel.push_back(index);
    else if (key.Layer <= 0)
      Below.push_back(index);
    else
      Above.push_back(index);
  }
  const auto byKey = [&](int32_t a, int32_t b) { return DrawnBefore(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]); };
  std::stable_sort(Below.begin(), Below.end(), byKey);
  std::stable_sort(Above.begin(), Above.end(), byKey);
  std::stable_sort(SameLevel.begin(), SameLevel.end(), byKey);
  std::stable_sort(SameLevel.begin(), SameLevel.end(), [&](int32_t a, int32_t b) {
    return RowOf(keys[static_cast<size_t>(a)].ScreenY, offsetY) < RowOf(keys[static_cast<size_t>(b)].ScreenY, offsetY);
  });
}

}  // namespace kelvast
