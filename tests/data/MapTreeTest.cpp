// The map tree: file layout, lookups, inherited settings (cycles included), areas and encounters, JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/CatalogJson.h"
#include "data/LD_MapTree.h"

namespace kelvast {
namespace {

using json = nlohmann::ordered_json;

// A tree of the root (0), map 1 under it, map 2 under map 1, and area 3 in map 2.
void SmallTree(TQelMapTree& tree) {
  // The root gets only a name, items 1 and 2 get a parent each, and item 3 becomes an area of map
  // 2; TreeOrder lists the four ids with each parent before its children.
  tree.Obtain(0).Name = "Game";
  tree.Obtain(1).ParentId = 0;
  tree.Obtain(2).ParentId = 1;
  TQelMapTreeItem& area = tree.Obtain(3);
  area.ParentId = 2;
  area.ItemType = TQelMapTreeItem::kArea;
  area.AreaRect = {5, 5, 10, 10};
  tree.TreeOrder = {0, 1, 2, 3};
}

// Map 2 gets a value off its default in each field the test touches, as do the start position and
// the selected item, so a field the file drops would show up as a changed value after reading.
TEST(MapTree, FileRoundTripWithEveryField) {
  TQelMapTree tree;
  SmallTree(tree);
  TQelMapTreeItem& map = tree.ItemById(2);
  map.Name = "\x92\xac";  // 町
  map.TreeInfo3 = 3;
  // ItemType 1 is not kArea, and the test expects this item's AreaRect to read back as zeros while
  // the area's rectangle survives.
  map.ItemType = 1;
  map.TreeInfo5 = 5;
  map.TreeInfo6 = 6;
  map.TreeInfo7 = 1;
  map.MusicType = 2;
  map.Music.FileName = "Town";
  map.Music.FadeIn = 500;
  map.Music.Volume = 80;
  map.Music.Tempo = 90;
  map.Music.Balance = 40;
  map.BackdropType = 2;
  map.BackdropName = "Plains";
  map.TeleportPermission = 1;
  map.EscapePermission = 2;
  map.SavePermission = 2;
  map.Encounters.Obtain(1).TroopId = 4;
  map.Encounters.Obtain(2).TroopId = 0;
  map.EncounterSteps = 40;
  tree.ItemById(3).Encounters.Obtain(1).TroopId = 9;
  tree.SelectedItem = 2;
  TQelMapStartPosition& start = tree.StartPosition;
  start.PartyMapId = 2;
  start.PartyX = 3;
  start.PartyY = 4;
  start.BoatMapId = 1;
  start.BoatX = 5;
  start.BoatY = 6;
  start.ShipMapId = 1;
  start.ShipX = 7;
  start.ShipY = 8;
  start.AirshipMapId = 2;
  start.AirshipX = 9;
  start.AirshipY = 10;

  TQelMapTree read;
  // The tree built in memory is not the baseline for the byte comparison, because its troop-0
  // encounter changes on reading; the compared bytes start from the first re-read.
  read.ReadFromBytes(tree.WriteToBytes());
  // Written by the project, read and written again: the same bytes.
  auto bytes = read.WriteToBytes();
  TQelMapTree again;
  again.ReadFromBytes(bytes);
  EXPECT_EQ(again.WriteToBytes(), bytes);
  EXPECT_EQ(read.TreeOrder, tree.TreeOrder);
  EXPECT_EQ(read.SelectedItem, 2);
  EXPECT_EQ(read.StartPosition.AirshipY, 10);
  EXPECT_EQ(read.ItemById(2).Music.Tempo, 90);
  EXPECT_EQ(read.ItemById(2).AreaRect, (std::array<int32_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(read.ItemById(3).AreaRect, (std::array<int32_t, 4>{5, 5, 10, 10}));
  // An encounter of troop 0 is not stored (its declared default), so it reads back as troop 1.
  EXPECT_EQ(read.ItemById(2).Encounters.FindById(2)->TroopId, 1);
  EXPECT_EQ(read.ItemById(0).Name, "Game");

  json j = read.ToJson();
  const json& jmap = j["TQelMapTree"][2];
  // Every field in the item's field table must appear as a key of its JSON object, except the one
  // with Id 51, which this check skips.
  for (const auto& f : read.ItemById(2).Fields().Fields())
    if (f.Id != 51) {
      EXPECT_TRUE(jmap.contains(f.Name)) << f.Name;
    }
  // The item holds the name's CP932 bytes, while the JSON holds the same name as UTF-8 text.
  EXPECT_EQ(jmap["Name"], "町");
  EXPECT_EQ(j["TQelMapTree"][3]["AreaRect"], json::array({5, 5, 10, 10}));
  EXPECT_EQ(j["TreeOrder"], json::array({0, 1, 2, 3}));
  TQelMapTree built;
  // Dumping and parsing again gives FromJson the value types a JSON file would give; the rebuilt
  // tree must then write the very bytes of the re-read tree.
  built.FromJson(json::parse(j.dump()));
  EXPECT_EQ(built.WriteToBytes(), bytes);
}

TEST(MapTree, ResetsOfEncountersAndStart) {
  TQelEncountItem encounter;
  EXPECT_EQ(encounter.TroopId, 1);
  std::vector<uint8_t> empty = {0};
  TByteReader r(empty);
  // TroopId is 5 before the read and must be 1 after it, so ReadFromStream resets a field the
  // stream does not set instead of keeping its earlier value.
  encounter.TroopId = 5;
  encounter.ReadFromStream(r);
  EXPECT_EQ(encounter.TroopId, 1);
  TQelMapTreeItem item;
  EXPECT_EQ(item.EncounterSteps, 25);
  EXPECT_EQ(item.Music.FileName, "(OFF)");
  TQelMapTree tree;
  // An empty JSON object yields an empty tree with a zero start position, not an error.
  tree.FromJson(json::object());
  EXPECT_EQ(tree.Count(), 0);
  EXPECT_EQ(tree.StartPosition.PartyMapId, 0);
}

// ItemById takes an id and ItemAt a position; in SmallTree both run 0 to 3, so 4 and -1 are out of
// range for each, and all four calls must throw ELookupError with the same message.
TEST(MapTree, LookupsRaiseInvalidMap) {
  TQelMapTree tree;
  SmallTree(tree);
  EXPECT_EQ(tree.ItemById(0).Name, "Game");  // the root has id 0
  EXPECT_EQ(tree.ItemAt(3).Id, 3);
  // The unary plus turns each captureless lambda into a plain function pointer, so all four share
  // one type in the initializer list.
  for (auto lookup : {+[](TQelMapTree& t) { t.ItemById(4); }, +[](TQelMapTree& t) { t.ItemById(-1); },
                      +[](TQelMapTree& t) { t.ItemAt(4); }, +[](TQelMapTree& t) { t.ItemAt(-1); }}) {
    try {
      lookup(tree);
      ADD_FAILURE();
    } catch (const ELookupError& e) {
      EXPECT_STREQ(e.what(), "Invalid Map");
    }
  }
}

// DecidingItem starts at the given item and follows ParentId upward to the first item with the
// setting set; InheritedSetting gives that item's value, or 0 when the walk finds none.
TEST(MapTree, InheritedSettingsWalkUpTheTree) {
  TQelMapTree tree;
  SmallTree(tree);
  tree.ItemById(1).MusicType = 2;
  tree.ItemById(0).SavePermission = 2;
  tree.ItemById(2).TeleportPermission = 1;
  tree.ItemById(1).EscapePermission = 3;

  // Map 2's own MusicType is unset, so the walk passes to map 1, which set it to 2.
  EXPECT_EQ(tree.DecidingItem(2, TMapSetting::Music), &tree.ItemById(1));
  EXPECT_EQ(tree.InheritedSetting(2, TMapSetting::Music), 2);
  EXPECT_EQ(tree.InheritedSetting(2, TMapSetting::Backdrop), 0);
  EXPECT_EQ(tree.DecidingItem(2, TMapSetting::Backdrop), nullptr);
  EXPECT_EQ(tree.PermissionOf(2, TMapSetting::Teleport), TPermission::Allowed);
  EXPECT_EQ(tree.PermissionOf(2, TMapSetting::Escape), TPermission::Forbidden);  // any value but 1 forbids
  EXPECT_EQ(tree.PermissionOf(2, TMapSetting::Save), TPermission::Forbidden);    // decided by the root
  // The root set no teleport value, and it has no parent to ask.
  EXPECT_EQ(tree.PermissionOf(0, TMapSetting::Teleport), TPermission::NoDecision);
  // An unknown starting id throws, and so does a parent id met on the way up that names no item;
  // the walk does not stop quietly there.
  EXPECT_THROW(tree.InheritedSetting(8, TMapSetting::Music), ELookupError);
  tree.ItemById(2).ParentId = 7;  // a parent that does not exist
  EXPECT_THROW(tree.InheritedSetting(2, TMapSetting::Backdrop), ELookupError);
}

// Each case builds a ParentId loop that never reaches the root, so the upward walk must notice the
// repeat and end with no decision instead of running forever.
TEST(MapTree, ParentCyclesGiveNoDecision) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, int32_t>> parents;  // (id, parent)
  } cases[] = {
      {"item is its own parent", {{1, 1}}},
      {"two items", {{1, 2}, {2, 1}}},
      {"long loop below the root", {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 1}}},
  };
  for (const auto& c : cases) {
    TQelMapTree tree;
    tree.Obtain(0);
    for (auto [id, parent] : c.parents) tree.Obtain(id).ParentId = parent;
    EXPECT_EQ(tree.DecidingItem(1, TMapSetting::Music), nullptr) << c.what;
    EXPECT_EQ(tree.PermissionOf(1, TMapSetting::Save), TPermission::NoDecision) << c.what;
    // A decision inside the loop is still found.
    tree.ItemById(c.parents.back().first).BackdropType = 1;
    EXPECT_EQ(tree.InheritedSetting(1, TMapSetting::Backdrop), 1) << c.what;
  }
}

// EncounterTroops gathers the map's own troops, then those of its area children whose rectangle
// holds the point; item 4 is an area of map 1 and item 5 is a map, so neither adds troops,
// although their rectangles cover every case point.
TEST(MapTree, AreasAndEncounters) {
  TQelMapTree tree;
  SmallTree(tree);
  tree.ItemById(2).Encounters.Obtain(1).TroopId = 4;
  tree.ItemById(3).Encounters.Obtain(1).TroopId = 9;
  tree.ItemById(3).Encounters.Obtain(2).TroopId = 10;
  TQelMapTreeItem& elsewhere = tree.Obtain(4);  // an area of another map
  elsewhere.ParentId = 1;
  elsewhere.ItemType = TQelMapTreeItem::kArea;
  elsewhere.AreaRect = {0, 0, 100, 100};
  elsewhere.Encounters.Obtain(1).TroopId = 11;
  TQelMapTreeItem& notArea = tree.Obtain(5);  // a map, not an area, under map 2
  notArea.ParentId = 2;
  notArea.AreaRect = {0, 0, 100, 100};
  notArea.Encounters.Obtain(1).TroopId = 12;

  const TQelMapTreeItem& area = tree.ItemById(3);
  struct Case {
    int32_t x, y;
    bool inside;
  } cases[] = {{9, 9, true}, {5, 5, true}, {10, 9, false}, {9, 10, false}, {4, 7, false}, {7, 4, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(area.AreaContains(c.x, c.y), c.inside) << c.x << "," << c.y;
    // The map's own troop 4 comes before the area's troops 9 and 10.
    std::vector<int32_t> expected = c.inside ? std::vector<int32_t>{4, 9, 10} : std::vector<int32_t>{4};
    EXPECT_EQ(tree.EncounterTroops(2, c.x, c.y), expected) << c.x << "," << c.y;
  }
  EXPECT_THROW(tree.EncounterTroops(6, 0, 0), ELookupError);
}

// Puts the counted magic string that ReadFromBytes checks in front of a hand-written body.
std::vector<uint8_t> TreeFile(const std::vector<uint8_t>& body) {
  TByteWriter w;
  w.WriteCountedString("QelMapTree");
  w.WriteBytes(body);
  return std::move(w.Bytes());
}

// Each failing read starts from SmallTree's four items and must leave the tree empty, with neither
// the old items nor part of the new ones.
TEST(MapTree, MalformedFiles) {
  // One item (id 0), tree order [0], selected 0, empty start position.
  auto good = TreeFile({1, 0, 0, 1, 0, 0, 0});
  TQelMapTree tree;
  tree.ReadFromBytes(good);
  EXPECT_EQ(tree.Count(), 1);

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } streamErrors[] = {
      {"empty", {}},
      {"wrong magic", [] {
         TByteWriter w;
         w.WriteCountedString("QelMapUnit");
         w.WriteBytes(std::vector<uint8_t>{0, 0, 0, 0});
         return w.Bytes();
       }()},
      {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"no start position", TreeFile({0, 0, 0})},
      {"item count of two billion", TreeFile({0x87, 0xFF, 0xFF, 0xFF, 0x7F, 0})},
      {"tree order of two billion", TreeFile({0, 0x87, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0})},
  };
  for (const auto& c : streamErrors) {
    TQelMapTree t;
    SmallTree(t);
    EXPECT_THROW(t.ReadFromBytes(c.bytes), EStreamReadError) << c.what;
    EXPECT_EQ(t.Count(), 0) << c.what;
    EXPECT_TRUE(t.TreeOrder.empty()) << c.what;
  }
  // A tree-order id without an item.
  TQelMapTree t;
  try {
    t.ReadFromBytes(TreeFile({1, 0, 0, 2, 0, 5, 0, 0}));
    ADD_FAILURE();
  } catch (const ELookupError& e) {
    EXPECT_STREQ(e.what(), "Invalid Map");
  }
  // A lookup failure during the read empties the tree just as a stream error does.
  EXPECT_EQ(t.Count(), 0);
  // The same rule holds for JSON: TreeOrder names item 1, which the document never creates.
  EXPECT_THROW(t.FromJson(json::parse(R"({"TreeOrder": [1]})")), ELookupError);
  // A document with an Order key and no TreeOrder key is refused with EKelvastError.
  EXPECT_THROW(t.FromJson(json::parse(R"({"Order": []})")), EKelvastError);
}

}  // namespace
}  // namespace kelvast
