// Map files: layer sizing and lookups, malformed sizes and files, JSON and byte round trips.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "data/CatalogJson.h"
#include "data/LD_Map.h"
#include "data/Project.h"

namespace kelvast {
namespace {

using json = nlohmann::ordered_json;

// A map file: the magic, then the given record bytes.
std::vector<uint8_t> MapFile(const std::vector<uint8_t>& record) {
  TByteWriter w;
  // The record bytes follow the magic unchanged, and callers end each record with a 0 byte, which
  // the tests use as the closing chunk id, so MapFile({0}) is a record with no chunks at all.
  w.WriteCountedString("QelMapUnit");
  w.WriteBytes(record);
  return std::move(w.Bytes());
}

// Appends an integer chunk.
void IntChunk(TByteWriter& w, uint32_t id, int32_t value) {
  w.WriteCompressed(id);
  // The chunk length is the byte count of the value's own compressed encoding. A negative value is
  // encoded through its unsigned bit pattern, so -5 goes in as 4294967291 and takes more bytes
  // than a small positive number.
  w.WriteCompressed(static_cast<uint32_t>(TByteWriter::CompressedSize(static_cast<uint32_t>(value))));
  w.WriteCompressed(static_cast<uint32_t>(value));
}

// Appends a layer chunk of `bytes` bytes, each tile id = 7.
void LayerChunk(TByteWriter& w, uint32_t id, size_t bytes) {
  w.WriteCompressed(id);
  w.WriteCompressed(static_cast<uint32_t>(bytes));
  // Tiles are two bytes each, low byte first, so the pattern 7, 0 yields tile 7, and `bytes` must
  // be twice the tile count; 1200 bytes is 600 tiles.
  for (size_t i = 0; i < bytes; ++i) w.WriteByte(i % 2 == 0 ? 7 : 0);
}

TEST(Map, MagicOnlyGivesTheDefaultMap) {
  TQelMap map;
  // Width and an event are set first so the checks show that reading replaces earlier state
  // instead of keeping it.
  map.Width = 3;
  map.Events.Add();
  map.ReadFromBytes(MapFile({0}));
  EXPECT_EQ(map.ChipSetId, 1);
  EXPECT_EQ(map.Width, 20);
  EXPECT_EQ(map.Height, 15);
  EXPECT_EQ(map.Events.Count(), 0);
  EXPECT_EQ(map.SaveCount, 0);
  for (const TQelMapLayer* layer : {&map.LowerLayer, &map.UpperLayer}) {
    EXPECT_EQ(layer->Width, 20);
    EXPECT_EQ(layer->Height, 15);
    ASSERT_EQ(layer->Tiles.size(), 300u);
  }
  // Both layers hold 20 x 15 = 300 tiles; the lower one is filled with 0 and the upper one with
  // 10000.
  EXPECT_EQ(map.LowerLayer.TileAt(19, 14), 0);
  EXPECT_EQ(map.UpperLayer.TileAt(0, 0), 10000);
}

TEST(Map, LayerChunkTakenOnlyAtItsExactLength) {
  struct Case {
    size_t bytes;
    int32_t tile;
  } cases[] = {{1200, 7}, {1199, 0}, {1201, 0}, {600, 0}};
  for (const auto& c : cases) {
    TByteWriter w;
    IntChunk(w, 2, 30);
    IntChunk(w, 3, 20);
    // 30 x 20 tiles at two bytes each is 1200 bytes. Any other length is not taken and leaves the
    // layer at its fill of 0, including 600, which would fit the default 20 x 15 map.
    LayerChunk(w, 71, c.bytes);
    w.WriteByte(0);
    TQelMap map;
    map.ReadFromBytes(MapFile(w.Bytes()));
    EXPECT_EQ(map.LowerLayer.Width, 30) << c.bytes;
    EXPECT_EQ(map.LowerLayer.Tiles.size(), 600u) << c.bytes;
    EXPECT_EQ(map.LowerLayer.TileAt(29, 19), c.tile) << c.bytes;
    EXPECT_EQ(map.UpperLayer.Tiles.size(), 600u) << c.bytes;  // no chunk 72: filled, at the final size
    EXPECT_EQ(map.UpperLayer.TileAt(29, 19), 10000) << c.bytes;
  }
}

TEST(Map, LayersFollowTheFinalSizeWhateverTheChunkOrder) {
  // The layer comes before the size chunks: read at 20 x 15, then resized keeping its tiles.
  TByteWriter w;
  LayerChunk(w, 71, 600);
  IntChunk(w, 2, 25);
  IntChunk(w, 3, 10);
  w.WriteByte(0);
  TQelMap map;
  map.ReadFromBytes(MapFile(w.Bytes()));
  EXPECT_EQ(map.LowerLayer.Width, 25);
  EXPECT_EQ(map.LowerLayer.Height, 10);
  EXPECT_EQ(map.LowerLayer.TileAt(19, 9), 7);
  // Column 20 did not exist at 20 x 15, so it gets the lower layer's fill 0; row 10 lies outside
  // the new height of 10, which TileAt reports as -1.
  EXPECT_EQ(map.LowerLayer.TileAt(20, 0), 0);
  EXPECT_EQ(map.LowerLayer.TileAt(0, 10), -1);
}

TEST(Map, ImpossibleSizesAreTheStreamReadError) {
  struct Case {
    int32_t width, height;
    bool withLayer;
  } cases[] = {{0, 15, false},      {20, 0, true},      {-5, 15, true},        {100000, 100000, true},
               {100000, 100000, false}, {10001, 1, false}, {8000, 8000, false}, {65536, 65536, true},
               {-65536, -65536, true}};
  // 65536 x 65536 and -65536 x -65536 both multiply to 2^32, which wraps to 0 in 32-bit
  // arithmetic, so these cases catch a size check that trusts such a product. Each size is tried
  // with and without a layer chunk.
  for (const auto& c : cases) {
    TByteWriter w;
    IntChunk(w, 2, c.width);
    IntChunk(w, 3, c.height);
    if (c.withLayer) LayerChunk(w, 72, 4);
    w.WriteByte(0);
    TQelMap map;
    EXPECT_THROW(map.ReadFromBytes(MapFile(w.Bytes())), EStreamReadError) << c.width << " x " << c.height;
  }
  // The largest sizes that fit.
  EXPECT_TRUE(TQelMap::IsValidSize(10000, 1));
  EXPECT_TRUE(TQelMap::IsValidSize(4096, 8192));
  EXPECT_FALSE(TQelMap::IsValidSize(4097, 8192));
}

TEST(Map, MalformedFilesAreTheStreamReadError) {
  // Chunk 2 with length 1 and value 5, then the closing 0. The truncated copy lacks only that 0,
  // and the last two cases claim lengths or counts near 2^31 that the few bytes after them cannot
  // hold.
  auto good = MapFile({2, 1, 5, 0});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"wrong magic", [] {
         TByteWriter w;
         w.WriteCountedString("QelMapTree");
         w.WriteByte(0);
         return w.Bytes();
       }()},
      {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"magic cut", std::vector<uint8_t>(good.begin(), good.begin() + 5)},
      {"chunk past the end", MapFile({71, 0x87, 0xFF, 0xFF, 0xFF, 0x7F, 0})},
      {"event list of two billion", MapFile({81, 6, 0x87, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0})},
  };
  for (const auto& c : cases) {
    TQelMap map;
    EXPECT_THROW(map.ReadFromBytes(c.bytes), EStreamReadError) << c.what;
  }
  TQelMap map;
  map.ReadFromBytes(good);
  // The untouched bytes still load, so each refusal comes from its own defect.
  EXPECT_EQ(map.Width, 5);
}

TEST(MapLayer, TileAtWrapsOnce) {
  // The layer starts at 20 x 15 filled with 0, and each tile is set to y * 100 + x, so a result
  // names the cell it came from.
  TQelMapLayer layer(0);
  for (int32_t y = 0; y < 15; ++y)
    for (int32_t x = 0; x < 20; ++x) layer.SetTileAt(x, y, static_cast<uint16_t>(y * 100 + x));
  struct Case {
    bool wrapH, wrapV;
    int32_t x, y, tile;
  } cases[] = {{false, false, -1, 0, -1}, {true, false, -1, 0, 19},    {true, false, 20, 3, 300},
               {true, false, 0, -1, -1},  {false, true, 2, -1, 1402},  {true, true, -1, 15, 19},
               {true, false, -21, 0, -1}, {true, true, 40, 0, -1},     {false, false, 19, 14, 1419},
               {true, true, INT32_MIN, INT32_MAX, -1}};
  // A wrap adds or subtracts one width or height at most: with wrapping, -1 becomes 19 and 20
  // becomes 0, but -21 and 40 stay outside and give -1. The INT32_MIN, INT32_MAX case checks that
  // the shift does not overflow.
  for (const auto& c : cases) {
    layer.WrapH = c.wrapH;
    layer.WrapV = c.wrapV;
    EXPECT_EQ(layer.TileAt(c.x, c.y), c.tile) << c.x << "," << c.y;
  }
  // Writes outside the layer are ignored without wrapping and without growing the tile vector.
  layer.SetTileAt(20, 0, 5);  // outside: nothing
  layer.SetTileAt(-1, 0, 5);
  EXPECT_EQ(layer.Tiles.size(), 300u);
}

TEST(MapLayer, ResizeKeepsTheOverlap) {
  TQelMapLayer layer(10000);
  layer.SetTileAt(19, 14, 10005);
  layer.SetTileAt(2, 3, 10001);
  // Shrinking to 25 x 10 drops row 14, so (19, 14) is gone; growing back fills it anew with 10000
  // instead of restoring 10005.
  layer.Resize(25, 10);
  EXPECT_EQ(layer.TileAt(2, 3), 10001);
  EXPECT_EQ(layer.TileAt(24, 9), 10000);
  EXPECT_EQ(layer.TileAt(19, 14), -1);
  layer.Resize(20, 15);
  EXPECT_EQ(layer.TileAt(19, 14), 10000);  // cut away before
  EXPECT_EQ(layer.TileAt(2, 3), 10001);
  // Reset refills every tile with the layer's fill value and leaves the size as it is.
  layer.Reset();
  EXPECT_EQ(layer.TileAt(2, 3), 10000);
}

TEST(Map, ScrollTypeSetsWrapsOnBothLayers) {
  struct Case {
    uint8_t scroll;
    bool h, v;
  } cases[] = {{0, false, false}, {1, false, true}, {2, true, false}, {3, true, true}, {4, false, false}};
  // Bit 0 of the scroll type sets vertical wrapping and bit 1 horizontal; 4 has neither bit set.
  // The byte round trip checks that reading copies the wraps onto both layers.
  for (const auto& c : cases) {
    TQelMap map;
    map.ScrollType = c.scroll;
    TQelMap back;
    back.ReadFromBytes(map.WriteToBytes());
    EXPECT_EQ(back.IsWrapH(), c.h);
    EXPECT_EQ(back.IsWrapV(), c.v);
    for (const TQelMapLayer* layer : {&back.LowerLayer, &back.UpperLayer}) {
      EXPECT_EQ(layer->WrapH, c.h);
      EXPECT_EQ(layer->WrapV, c.v);
    }
  }
}

TEST(Map, FileNamesAndLoading) {
  // Ids are padded to four digits, and wider ids are written in full rather than cut.
  EXPECT_EQ(TQelMap::FileName(12), "Map0012.qmu");
  EXPECT_EQ(TQelMap::FileName(12345), "Map12345.qmu");
  EXPECT_EQ(TQelMap::FileName(0), "Map0000.qmu");

  // The process id keeps parallel test runs from sharing the folder.
  auto folder = std::filesystem::temp_directory_path() / ("kelvast-map-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  TProject project(folder.string());
  TQelMap written;
  written.ChipSetId = 4;
  written.Save((folder / "map0012.QMU").string());  // any letter case is found
  TQelMap map;
  map.LoadMap(project, 12);
  EXPECT_EQ(map.Id, 12);
  EXPECT_EQ(map.ChipSetId, 4);
  EXPECT_THROW(map.LoadMap(project, 13), EKelvastError);
  std::filesystem::remove_all(folder);
}

TEST(Map, SaveCountIsWrittenAsHeldAndCountedOnRequest) {
  TQelMap map;
  auto first = map.WriteToBytes();
  // Equal bytes from two writes show that WriteToBytes leaves SaveCount alone; only CountSave
  // raises it.
  EXPECT_EQ(map.WriteToBytes(), first);  // writing alone does not count
  map.CountSave();
  map.CountSave();
  TQelMap back;
  back.ReadFromBytes(map.WriteToBytes());
  EXPECT_EQ(back.SaveCount, 2);
}

// A map with a value other than its default in every field, events of every shape included.
void FillFullMap(TQelMap& map) {
  map.ChipSetId = 3;
  map.Width = 7;
  map.Height = 4;
  map.ScrollType = 3;
  map.PanoramaEnabled = 1;
  map.PanoramaName = "\x8b\xf3";  // 空
  map.PanoramaLoopH = 1;
  map.PanoramaLoopV = 1;
  map.PanoramaAutoH = 1;
  map.PanoramaSpeedH = -4;
  map.PanoramaAutoV = 1;
  map.PanoramaSpeedV = 8;
  map.LowerLayer.Resize(7, 4);
  map.UpperLayer.Resize(7, 4);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 7; ++x) {
      map.LowerLayer.SetTileAt(x, y, static_cast<uint16_t>(5000 + x + y * 7));
      map.UpperLayer.SetTileAt(x, y, static_cast<uint16_t>(10000 + x));
    }
  map.SaveCount = 41;

  // Obtain creates the event with id 3; the page list already holds a default page 1, so Obtain(2)
  // makes a second page.
  TQelEventItem& event = map.Events.Obtain(3);
  event.Name = "Door";
  event.X = 6;
  event.Y = 3;
  TQelEventPageItem& page = event.Pages.Obtain(2);
  TQelEventCondition& c = page.Condition;
  c.Flags = 63;
  c.SwitchA = 2;
  c.SwitchB = 3;
  c.VariableId = 4;
  c.VariableValue = -5;
  c.ItemId = 6;
  c.ActorId = 7;
  c.TimerSeconds = 8;
  page.SpriteName = "People";
  page.SpriteIndex = 5;
  page.Direction = 3;
  page.Pattern = 0;
  page.Translucent = 1;
  page.MoveType = 6;
  page.MoveFrequency = 8;
  page.Trigger = 4;
  page.Layer = 2;
  page.OverlapForbidden = 1;
  page.AnimationType = 5;
  page.MoveSpeed = 6;
  page.MoveRoute.Repeat = 0;
  page.MoveRoute.Skippable = 1;
  TQelMoveRouteItem sw, graphic, sound, step;
  sw.Code = 33;
  sw.SwitchId = 9;
  graphic.Code = 34;
  graphic.GraphicName = "Hero";
  graphic.GraphicIndex = 1;
  sound.Code = 35;
  sound.SoundName = "Bell";
  sound.SoundVolume = 80;
  sound.SoundTempo = 120;
  sound.SoundBalance = 30;
  step.Code = 5;
  // Codes 33, 34 and 35 carry arguments, which the JSON shows as named commands with their
  // arguments, while step code 5 is a bare name.
  page.MoveRoute.Items = {step, sw, graphic, sound};
  page.Script.Lines = {{10110, 0, "\x82\xa8\x82\xe2", {}}, {12010, 1, "", {0, 3, -1}}, {0, 0, "", {}}};
  map.Events.Obtain(5);  // an event at its defaults beside it
}

TEST(Map, JsonAndBytesRoundTrip) {
  TQelMap map;
  FillFullMap(map);
  auto bytes = map.WriteToBytes();
  TQelMap read;
  read.ReadFromBytes(bytes);
  // Writing what was read must reproduce the same bytes, so no field is dropped or changed on the
  // way.
  EXPECT_EQ(read.WriteToBytes(), bytes);
  EXPECT_EQ(read.LowerLayer.Tiles, map.LowerLayer.Tiles);
  ASSERT_NE(read.Events.FindById(3), nullptr);
  const auto& page = read.Events.FindById(3)->Pages.ItemById(2);
  EXPECT_EQ(page.Condition.ActorId, 7);
  EXPECT_EQ(page.MoveRoute.Items, map.Events.FindById(3)->Pages.ItemById(2).MoveRoute.Items);
  EXPECT_EQ(page.Script.Lines[1].Param(2), -1);
  EXPECT_EQ(read.Events.FindById(3)->Pages.Count(), 2);  // the default page 1 and page 2

  json j = RecordToJson(read);
  // Every field of the map record differs from a new map.
  for (const auto& f : read.Fields().Fields())
    if (!f.IsCount) {
      EXPECT_TRUE(j.contains(f.Name)) << f.Name;
    }
  // Layers appear as rows of columns: row 1, column 0 holds 5000 + 0 + 1 * 7 = 5007.
  EXPECT_EQ(j["LowerLayer"][1][0], 5007);
  EXPECT_EQ(j["PanoramaName"], "空");
  // Event 3 comes first in the list, and its second page is page 2.
  const json& jpage = j["Events"][0]["Pages"][1];
  EXPECT_EQ(jpage["Script"][0][2], "おや");
  EXPECT_EQ(jpage["MoveRoute"]["RouteData"].dump(),
            R"(["MoveDownRight",["SwitchOff",9],["ChangeGraphic","Hero",1],["PlaySound","Bell",80,120,30]])");

  TQelMap built;
  // Parsing the dumped text, not the json object, also covers the text form, and rebuilding must
  // give the original bytes.
  RecordFromJson(built, json::parse(j.dump()));
  EXPECT_EQ(built.WriteToBytes(), bytes);
}

TEST(Map, JsonSizesAreCheckedWithClearMessages) {
  const char* bad[] = {
      R"({"Width": 0})",
      R"({"Width": 100000, "Height": 100000})",
      R"({"Width": 10000, "Height": 10000})",
      R"({"Width": 2, "Height": 1, "LowerLayer": [[1, 2], [3, 4]]})",
      R"({"Width": 2, "Height": 1, "LowerLayer": [[1, 2, 3]]})",
      R"({"Width": 2, "Height": 1, "UpperLayer": [[1, 70000]]})",
  };
  for (const char* text : bad) {
    TQelMap map;
    // EStreamReadError is caught before EKelvastError, so a size error reported only as a stream
    // read error counts as a failure. Any other EKelvastError passes.
    try {
      RecordFromJson(map, json::parse(text));
      ADD_FAILURE() << text;
    } catch (const EStreamReadError&) {
      ADD_FAILURE() << "unclear message for " << text;
    } catch (const EKelvastError&) {
    }
  }
  TQelMap map;
  // A layer that matches the 2 x 1 size is taken; the missing upper layer is still filled to two
  // tiles.
  RecordFromJson(map, json::parse(R"({"Width": 2, "Height": 1, "LowerLayer": [[1, 2]]})"));
  EXPECT_EQ(map.LowerLayer.TileAt(1, 0), 2);
  EXPECT_EQ(map.UpperLayer.Tiles.size(), 2u);
}

}  // namespace
}  // namespace kelvast
