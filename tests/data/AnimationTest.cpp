// Battle animations: reset frames, cells on the sheet, timings and the round trip of every field.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/CatalogJson.h"
#include "data/LD_Animation.h"

namespace kelvast {
namespace {

TEST(Animation, ResetGivesTwentyEmptyFrames) {
  TQelAnimationItem animation;
  // A new animation holds 20 frames with ids 1 to 20, none with cells, and Position 2.
  ASSERT_EQ(animation.FrameCount(), 20);
  EXPECT_EQ(animation.Frames.Items(19)->Id, 20);
  EXPECT_EQ(animation.Frames.Items(0)->Cells.Count(), 0);
  EXPECT_EQ(animation.Position, 2);

  // A record without chunk 12 has 20 empty frames; a stored list of frames replaces them.
  animation.Frames.Clear();
  // Chunk 1 of one byte, then the record's terminating 0; there is no chunk 12.
  std::vector<uint8_t> noFrames = {1, 1, 'A', 0};
  TByteReader r1(noFrames);
  animation.ReadFromStream(r1);
  EXPECT_EQ(animation.FrameCount(), 20);
  // Chunk 12 of 7 bytes holds a count of 3 and frames 1, 2 and 3, each only its terminating 0; the
  // final 0 ends the record.
  std::vector<uint8_t> threeFrames = {12, 7, 3, 1, 0, 2, 0, 3, 0, 0};
  TByteReader r2(threeFrames);
  animation.ReadFromStream(r2);
  EXPECT_EQ(animation.FrameCount(), 3);
  // A default record shows only its Id in JSON.
  EXPECT_EQ(RecordToJson(TQelAnimationItem()).dump(), R"({"Id":0})");
}

TEST(Animation, CellsOnTheSheet) {
  struct Case {
    int32_t index, x, y;
  } cases[] = {{0, 0, 0}, {4, 384, 0}, {5, 0, 96}, {7, 192, 96}, {24, 384, 384}};
  for (const auto& c : cases) {
    TQelAnimationCellItem cell;
    cell.CellIndex = c.index;
    EXPECT_EQ(cell.SheetX(), c.x) << c.index;
    EXPECT_EQ(cell.SheetY(), c.y) << c.index;
  }
}

TEST(Animation, EveryFieldRoundTrips) {
  TQelAnimationItem animation;
  animation.Id = 2;
  animation.Name = "Fire";
  animation.GraphicName = "Flame";
  animation.Scope = 1;
  animation.Position = 0;
  animation.Frames.Clear();
  TQelAnimationCellItem& cell = animation.Frames.Obtain(1).Cells.Obtain(1);
  cell.Visible = 0;
  cell.CellIndex = 7;
  cell.X = -12;
  cell.Y = 30;
  cell.Zoom = 150;
  cell.Red = 80;
  cell.Green = 70;
  cell.Blue = 60;
  cell.Saturation = 50;
  cell.Transparency = 40;
  animation.Frames.Obtain(2);
  TQelAnimationTimingItem& timing = animation.Timings.Obtain(1);
  timing.Frame = 2;
  timing.Sound.FileName = "Blaze";
  timing.Sound.Volume = 70;
  timing.FlashScope = 2;
  timing.FlashRed = 31;
  timing.FlashGreen = 10;
  timing.FlashBlue = 0;
  timing.FlashStrength = 20;
  timing.FlashRed = 5;
  timing.Timing8 = 99;  // not used by the game, carried through

  auto bytes = animation.Encode();
  TQelAnimationItem read;
  TByteReader r(bytes);
  read.ReadFromStream(r);
  // Re-encoding what was read gives the same bytes, so every field was read back into its own
  // member.
  EXPECT_EQ(read.Encode(), bytes);
  EXPECT_EQ(read.Timings.Items(0)->Timing8, 99);
  EXPECT_EQ(read.Frames.Items(0)->Cells.Items(0)->X, -12);

  auto j = RecordToJson(read);
  EXPECT_EQ(j["Frames"][0]["Cells"][0].size(), 11u);  // "Id" and all ten fields
  EXPECT_EQ(j["Timings"][0].size(), 9u);
  TQelAnimationItem built;
  // Parsing the dumped text tests the JSON text form, not only the object RecordToJson returns.
  RecordFromJson(built, nlohmann::ordered_json::parse(j.dump()));
  EXPECT_EQ(built.Encode(), bytes);

  TQelAnimation list;
  list.Obtain(1);
  try {
    // Only id 1 was obtained, so id 2 must throw with the list's own message.
    list.ItemById(2);
    ADD_FAILURE();
  } catch (const ELookupError& e) {
    EXPECT_STREQ(e.what(), "Invalid Name Of Battle Animation");
  }
  // ItemByIndex is zero-based: with one item, index 1 is out of range.
  EXPECT_THROW(list.ItemByIndex(1), ELookupError);
}

}  // namespace
}  // namespace kelvast
