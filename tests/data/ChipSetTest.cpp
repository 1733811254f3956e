// Chipsets (tile-id arithmetic, lookups, write rules), terrains and common events.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/CatalogJson.h"
#include "data/LD_ChipSet.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_Ground.h"

namespace kelvast {
namespace {

// The chunk ids a record writes, in order.
std::vector<uint32_t> ChunkIds(const std::vector<uint8_t>& bytes) {
  // Reads each chunk's id and length and skips its payload, until the terminating id 0.
  std::vector<uint32_t> ids;
  TByteReader r(bytes);
  for (;;) {
    uint32_t id = r.ReadCompressed();
    if (id == 0) break;
    ids.push_back(id);
    r.Skip(r.ReadCompressed());
  }
  return ids;
}

TEST(ChipSet, TileIdsMapToEntries) {
  // The cases expect ids below 1000 to give 0, then one entry per thousand to 2999, groups of 50
  // from 3000 to 4999 (4550 is 4000 + 11 × 50, entry 6 + 11 = 17), one entry per id from 5000
  // (5143 is 18 + 143 = 161), one per id from 10000 capped at 143, and -1 for -1.
  struct Case {
    int32_t tileId;
    int32_t entry;
  } cases[] = {{0, 0},       {999, 0},    {1000, 1},   {2999, 2},   {3000, 3},   {3050, 4},  {3100, 5},
               {3999, 22},   {4000, 6},   {4049, 6},   {4050, 7},   {4550, 17},  {4999, 25}, {5000, 18},
               {5143, 161},  {9999, 5017}, {10000, 0}, {10143, 143}, {10150, 143}, {65535, 143}, {-1, -1}};
  for (const auto& c : cases) EXPECT_EQ(ChipEntryIndex(c.tileId), c.entry) << c.tileId;
}

TEST(ChipSet, LookupsOutOfRangeGiveZero) {
  TQelChipSetItem chips;
  for (int i = 0; i < kLowerChipEntries; ++i) {
    // Lower entry i gets terrain 100 + i and passability i, so each result below names its entry.
    chips.TerrainIds[static_cast<size_t>(i)] = static_cast<uint16_t>(100 + i);
    chips.LowerPassability[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  }
  // Upper entry i gets passability 200 − i.
  for (int i = 0; i < kUpperChipEntries; ++i) chips.UpperPassability[static_cast<size_t>(i)] = static_cast<uint8_t>(200 - i);
  // 4049 is entry 6, so terrain 106.
  EXPECT_EQ(chips.TerrainOf(4049), 106);
  EXPECT_EQ(chips.TerrainOf(5143), 261);
  EXPECT_EQ(chips.LowerFlags(5143), 161);
  EXPECT_EQ(chips.UpperFlags(10150), 200 - 143);
  EXPECT_EQ(chips.UpperFlags(10000), 200);
  // Beyond the entries: plain lower tiles past 5143, an upper lookup past entry 143, no tile at all.
  EXPECT_EQ(chips.TerrainOf(5144), 0);
  EXPECT_EQ(chips.LowerFlags(9999), 0);
  EXPECT_EQ(chips.UpperFlags(5200), 0);  // entry 218
  EXPECT_EQ(chips.TerrainOf(-1), 0);
  EXPECT_EQ(chips.LowerFlags(-1), 0);
  EXPECT_EQ(chips.UpperFlags(-1), 0);
}

TEST(ChipSet, DefaultTablesAreNotWritten) {
  TQelChipSetItem chips;
  EXPECT_EQ(chips.TerrainIds[161], 1);
  EXPECT_EQ(chips.LowerPassability[0], 15);
  EXPECT_EQ(chips.UpperPassability[0], 31);
  EXPECT_EQ(chips.UpperPassability[143], 15);
  // At their defaults the three tables are left out, so a default chipset encodes to the
  // terminator alone.
  EXPECT_EQ(chips.Encode(), std::vector<uint8_t>{0});

  // Upper entry 0 is not compared: changing it alone writes nothing, and it reads back as 31.
  chips.UpperPassability[0] = 0;
  EXPECT_EQ(chips.Encode(), std::vector<uint8_t>{0});

  // Each case expects only the chunks of what it changed: terrain ids 3, lower passability 4,
  // upper passability 5 and AnimationType 11.
  struct Case {
    const char* what;
    void (*change)(TQelChipSetItem&);
    std::vector<uint32_t> chunks;
  } cases[] = {
      {"terrain", [](TQelChipSetItem& c) { c.TerrainIds[161] = 2; }, {3}},
      {"lower", [](TQelChipSetItem& c) { c.LowerPassability[0] = 0; }, {4}},
      {"upper", [](TQelChipSetItem& c) { c.UpperPassability[143] = 31; }, {5}},
      {"all", [](TQelChipSetItem& c) {
         c.TerrainIds[0] = 3;
         c.LowerPassability[5] = 47;
         c.UpperPassability[1] = 16;
         c.AnimationType = 1;
       }, {3, 4, 5, 11}},
  };
  for (const auto& c : cases) {
    TQelChipSetItem changed;
    c.change(changed);
    auto bytes = changed.Encode();
    EXPECT_EQ(ChunkIds(bytes), c.chunks) << c.what;
    TQelChipSetItem back;
    TByteReader r(bytes);
    back.ReadFromStream(r);
    EXPECT_EQ(back.Encode(), bytes) << c.what;
    EXPECT_EQ(back.TerrainIds, changed.TerrainIds) << c.what;
    EXPECT_EQ(back.UpperPassability, changed.UpperPassability) << c.what;
  }

  // A table chunk of the wrong length is skipped.
  std::vector<uint8_t> shortTable = {4, 3, 0, 0, 0, 0};
  TQelChipSetItem skipped;
  TByteReader r(shortTable);
  skipped.ReadFromStream(r);
  EXPECT_EQ(skipped.LowerPassability[0], 15);
}

TEST(ChipSet, LookupMessages) {
  TQelChipSet chipSets;
  chipSets.Obtain(2);
  // ItemById returns a reference to the same item FindById points to.
  EXPECT_EQ(&chipSets.ItemById(2), chipSets.FindById(2));
  // After Obtain(2), the test expects ids 0, 1, 3 and -1 all to fail with the same message.
  for (int32_t id : {0, 1, 3, -1}) {
    try {
      chipSets.ItemById(id);
      ADD_FAILURE() << id;
    } catch (const ELookupError& e) {
      EXPECT_STREQ(e.what(), "Invalid ChipSet");
    }
  }
  TQelGround terrains;
  EXPECT_THROW(terrains.ItemById(1), ELookupError);
  TQelCommonEvent events;
  events.Add();
  // With one event, index 1 is past the end and index 0 exists.
  EXPECT_THROW(events.ItemByIndex(1), ELookupError);
  EXPECT_NO_THROW(events.ItemByIndex(0));
}

TEST(Terrain, DefaultsAndRoundTrip) {
  TQelGroundItem terrain;
  EXPECT_EQ(terrain.EncounterRate, 100);
  EXPECT_EQ(terrain.AirshipPass, 1);
  EXPECT_EQ(terrain.AirshipLand, 1);
  // SpriteEffect is a fixed chunk: always written.
  EXPECT_EQ(terrain.Encode(), (std::vector<uint8_t>{11, 1, 0, 0}));

  terrain.Name = "Swamp";
  terrain.Damage = -3;
  terrain.EncounterRate = 150;
  terrain.BackdropName = "Marsh";
  terrain.BoatPass = 1;
  terrain.ShipPass = 1;
  terrain.AirshipPass = 0;
  terrain.AirshipLand = 0;
  terrain.SpriteEffect = 2;
  auto j = RecordToJson(terrain);
  EXPECT_EQ(j.size(), 10u);  // "Id" and the nine fields
  TQelGroundItem back;
  RecordFromJson(back, j);
  EXPECT_EQ(back.Encode(), terrain.Encode());
}

TEST(CommonEvent, ScriptChunksAndJson) {
  TQelCommonEventItem event;
  event.Id = 4;
  event.Name = "Clock";
  event.Trigger = 2;
  event.SwitchCondition = 1;
  event.SwitchId = 7;
  // Each line is code, indent, string and parameters; the second line has code 0.
  event.Script.Lines = {{10, 0, "Tick", {}}, {0, 0, "", {}}};
  auto bytes = event.Encode();
  std::vector<uint32_t> expected = {1, 11, 12, 13, 21, 22};
  EXPECT_EQ(ChunkIds(bytes), expected);

  auto j = RecordToJson(event);
  // The script shows in JSON as one array per line, in order.
  EXPECT_EQ(j["Script"].dump(), R"([[10,0,"Tick",[]],[0,0,"",[]]])");
  EXPECT_FALSE(j.contains("ScriptSize"));
  TQelCommonEventItem back;
  RecordFromJson(back, j);
  EXPECT_EQ(back.Encode(), bytes);
  // ScriptSize is left out of JSON and worked out again when the record is built, here 12.
  EXPECT_EQ(back.ScriptSize, 12);
  // ScriptSize cannot be given in JSON.
  EXPECT_THROW(RecordFromJson(back, nlohmann::ordered_json{{"ScriptSize", 4}}), EKelvastError);
}

}  // namespace
}  // namespace kelvast
