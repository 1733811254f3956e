// The drawing order of map characters: the three lists, their sort keys, and one draw per character whatever its row.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "graphics/GR_CharSetOrder.h"

namespace kelvast {
namespace {

TQelSpriteKey Event(int32_t layer, int32_t x, int32_t y) { return TQelSpriteKey{layer, x, y, true, false, false}; }

TEST(SpriteOrder, EventsGoToTheirLayersAndThePartyAndVehiclesStandBetween) {
  const std::vector<TQelSpriteKey> keys = {
      Event(0, 10, 50),                        // 0 below
      Event(2, 10, 50),                        // 1 above
      Event(1, 10, 50),                        // 2 same level
      {1, 40, 40, false, true, false},         // 3 party
      {1, 40, 40, false, false, false},        // 4 a vehicle on the ground
      {1, 40, 40, false, false, true},         // 5 the flying airship
      Event(0, 5, 20),                         // 6 below, higher up the screen
  };
  TQelSpriteOrder order;
  order.Sort(keys, 0);
  EXPECT_EQ(order.Below, (std::vector<int32_t>{6, 0}));
  EXPECT_EQ(order.Above, (std::vector<int32_t>{1}));
  EXPECT_EQ(order.Flying, (std::vector<int32_t>{5}));
  EXPECT_EQ(order.SameLevel, (std::vector<int32_t>{4, 3, 2}));
}

TEST(SpriteOrder, SameRowSortsByScreenYThenPartyLastThenScreenX) {
  const std::vector<TQelSpriteKey> keys = {
      Event(1, 200, 48),                   // 0
      {1, 100, 48, false, true, false},    // 1 party: after every other character at 48
      Event(1, 300, 48),                   // 2
      Event(1, 50, 44),                    // 3 higher up, same row
      Event(1, 200, 48),                   // 4 the same key as 0: stays after it
  };
  TQelSpriteOrder order;
  order.Sort(keys, 0);
  EXPECT_EQ(order.SameLevel, (std::vector<int32_t>{3, 0, 4, 2, 1}));
}

TEST(SpriteOrder, RowsIncludeTheirBottomEdgeOnly) {
  struct {
    int32_t ScreenY, OffsetY, Row;
  } cases[] = {
      {16, 0, 0},   {17, 0, 1},  {1, 0, 0},     {0, 0, -1},  {32, 0, 1},    {12, 4, 0},
      {13, 4, 1},   {-16, 0, -1}, {-100, 0, -1}, {256, 0, 15}, {257, 0, 16}, {272, 0, 16},
      {400, 0, 16}, {INT32_MAX, 15, 16}, {INT32_MIN, 0, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TQelSpriteOrder::RowOf(c.ScreenY, c.OffsetY), c.Row) << c.ScreenY << " offset " << c.OffsetY;
}

TEST(SpriteOrder, EveryCharacterIsDrawnExactlyOnce) {
  // Characters on and between tile boundaries, at every sub-tile offset.
  std::mt19937 random(7);
  for (int32_t offsetY = 0; offsetY < 16; ++offsetY) {
    std::vector<TQelSpriteKey> keys;
    for (int32_t i = 0; i < 120; ++i) {
      TQelSpriteKey key = Event(static_cast<int32_t>(random() % 3), static_cast<int32_t>(random() % 384) - 32,
                                static_cast<int32_t>(random() % 304) - 32);
      if (i % 16 == 0) key.ScreenY = 16 * static_cast<int32_t>(random() % 17) - offsetY;
      key.IsEvent = i % 40 != 0;
      key.IsParty = i == 40;
      keys.push_back(key);
    }
    TQelSpriteOrder order;
    order.Sort(keys, offsetY);
    std::vector<int32_t> all;
    for (const auto* list : {&order.Below, &order.SameLevel, &order.Above, &order.Flying})
      all.insert(all.end(), list->begin(), list->end());
    std::sort(all.begin(), all.end());
    std::vector<int32_t> expected(keys.size());
    for (size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int32_t>(i);
    ASSERT_EQ(all, expected) << "offset " << offsetY;
    // The same-level list goes down the screen row by row.
    for (size_t i = 1; i < order.SameLevel.size(); ++i)
      EXPECT_LE(TQelSpriteOrder::RowOf(keys[order.SameLevel[i - 1]].ScreenY, offsetY),
                TQelSpriteOrder::RowOf(keys[order.SameLevel[i]].ScreenY, offsetY));
  }
}

}  // namespace
}  // namespace kelvast
