// Whole data files: a database, map tree and map with every field set round-trip through bytes and JSON;
// the database's defaults, lookups, reloading and malformed files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "RecordFiller.h"
#include "data/CatalogJson.h"
#include "data/DataBaseObj.h"
#include "data/DataFiles.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/Project.h"

namespace kelvast {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using test::FieldsAtReset;
using test::FillList;
using test::FillRecord;

// A database whose every record kind holds values its reset does not give.
void FillDataBase(TQelDataBase& dataBase) {
  // Each list gets its own seed, 1 to 13, and the two single records get 14 and 15, so values
  // differ between kinds.
  int seed = 0;
  for (TCatalog* list : std::initializer_list<TCatalog*>{
           &dataBase.Actors, &dataBase.Skills, &dataBase.Items, &dataBase.Monsters, &dataBase.Troops,
           &dataBase.Terrains, &dataBase.Attributes, &dataBase.Conditions, &dataBase.Animations, &dataBase.ChipSets,
           &dataBase.SwitchNames, &dataBase.VariableNames, &dataBase.CommonEvents})
    FillList(*list, ++seed);
  FillRecord(dataBase.Vocabulary, ++seed);
  FillRecord(dataBase.System, ++seed);
}

// The root, two maps and an area, every field set; a tree order naming them all.
void FillMapTree(TQelMapTree& tree) {
  // Id 0 is the root; seeding with the id gives each entry different contents.
  for (int32_t id : {0, 1, 2, 3}) FillRecord(tree.Obtain(id), id);
  // Set after filling, so the ItemType FillRecord gave id 3 is replaced by kArea.
  tree.ItemById(3).ItemType = TQelMapTreeItem::kArea;
  // An order unlike id order, so a reader that rebuilt the order from the ids would fail the check
  // below.
  tree.TreeOrder = {0, 2, 1, 3};
  tree.SelectedItem = 2;
  FillRecord(tree.StartPosition, 9);
}

// Gathers, over every item of the list, the names of fields left at their reset value; each item's
// names come from the item overload of test::FieldsAtReset.
std::vector<std::string> FieldsAtReset(const TCatalog& list) {
  std::vector<std::string> missing;
  for (int i = 0; i < list.Count(); ++i) {
    auto more = FieldsAtReset(*list.ItemAt(i));
    missing.insert(missing.end(), more.begin(), more.end());
  }
  return missing;
}

// The file's bytes, dumped to JSON text and built again, are the same bytes.
void ExpectJsonTextRoundTrip(const std::vector<uint8_t>& bytes) {
  // Dumping with indent 2 and parsing again tests the JSON as text, not only the object
  // DataFileToJson returns.
  std::string text = DataFileToJson(bytes).dump(2);
  EXPECT_EQ(DataFileFromJson(json::parse(text)), bytes);
}

TEST(DataFiles, DatabaseWithEveryFieldSetRoundTrips) {
  TQelDataBase dataBase;
  FillDataBase(dataBase);
  std::vector<std::string> missing;
  for (auto* list : std::initializer_list<const TCatalog*>{&dataBase.Actors, &dataBase.Items, &dataBase.Monsters,
                                                           &dataBase.Troops, &dataBase.Animations,
                                                           &dataBase.ChipSets, &dataBase.CommonEvents}) {
    auto more = FieldsAtReset(*list);
    missing.insert(missing.end(), more.begin(), more.end());
  }
  for (auto* list : std::initializer_list<const TCatalog*>{&dataBase.Skills, &dataBase.Terrains,
                                                           &dataBase.Attributes, &dataBase.Conditions,
                                                           &dataBase.SwitchNames, &dataBase.VariableNames}) {
    auto more = FieldsAtReset(*list);
    missing.insert(missing.end(), more.begin(), more.end());
  }
  for (auto& more : {FieldsAtReset(dataBase.Vocabulary), FieldsAtReset(dataBase.System)})
    missing.insert(missing.end(), more.begin(), more.end());
  // The round trip below proves only the fields that hold non-default values, so every field must
  // be filled first.
  EXPECT_TRUE(missing.empty()) << "fields left at their reset value: " << testing::PrintToString(missing);

  auto bytes = dataBase.WriteToBytes();
  TQelDataBase loaded;
  // loaded starts as a new database, so what it holds comes from the bytes.
  loaded.ReadFromBytes(bytes);
  // The JSON comparison shows which field differs, and the byte comparison shows that writing what
  // was read gives the same file.
  EXPECT_EQ(loaded.ToJson(), dataBase.ToJson());
  EXPECT_EQ(loaded.WriteToBytes(), bytes);
  ExpectJsonTextRoundTrip(bytes);

  // A few values through the game's own accessors.
  EXPECT_EQ(loaded.Conditions.ItemById(3).Id, 3);
  // StartParty holds two bytes per entry, so its size is twice the count.
  EXPECT_EQ(loaded.System.StartPartyCount, static_cast<int32_t>(loaded.System.StartParty.size() / 2));
  EXPECT_EQ(loaded.CommonEvents.ItemById(1).Script, dataBase.CommonEvents.ItemById(1).Script);
  // A negative parameter survives the round trip inside a troop page's script.
  EXPECT_EQ(loaded.Troops.ItemById(3).Pages.Items(0)->Script.LineAt(1)->Param(2), -1);
}

TEST(DataFiles, MapTreeWithEveryFieldSetRoundTrips) {
  TQelMapTree tree;
  FillMapTree(tree);
  // The start position is a separate record, checked with its own call.
  auto missing = FieldsAtReset(tree);
  auto more = FieldsAtReset(tree.StartPosition);
  missing.insert(missing.end(), more.begin(), more.end());
  EXPECT_TRUE(missing.empty()) << testing::PrintToString(missing);

  auto bytes = tree.WriteToBytes();
  TQelMapTree loaded;
  loaded.ReadFromBytes(bytes);
  EXPECT_EQ(loaded.ToJson(), tree.ToJson());
  // TreeOrder keeps its stored order, not id order.
  EXPECT_EQ(loaded.TreeOrder, (std::vector<int32_t>{0, 2, 1, 3}));
  EXPECT_EQ(loaded.SelectedItem, 2);
  EXPECT_EQ(loaded.WriteToBytes(), bytes);
  ExpectJsonTextRoundTrip(bytes);
}

TEST(DataFiles, MapWithEveryFieldSetRoundTrips) {
  TQelMap map;
  FillRecord(map, 4);
  auto missing = FieldsAtReset(map);
  EXPECT_TRUE(missing.empty()) << testing::PrintToString(missing);
  ASSERT_EQ(map.Width, 23);
  ASSERT_EQ(map.Height, 17);

  auto bytes = map.WriteToBytes();
  TQelMap loaded;
  loaded.ReadFromBytes(bytes);
  EXPECT_EQ(RecordToJson(loaded), RecordToJson(map));
  EXPECT_EQ(loaded.LowerLayer.Tiles, map.LowerLayer.Tiles);
  EXPECT_EQ(loaded.UpperLayer.Tiles, map.UpperLayer.Tiles);
  // The move route of event 3's first page is compared item by item.
  EXPECT_EQ(loaded.Events.ItemById(3).Pages.ItemById(1).MoveRoute.Items,
            map.Events.ItemById(3).Pages.ItemById(1).MoveRoute.Items);
  EXPECT_EQ(loaded.WriteToBytes(), bytes);
  ExpectJsonTextRoundTrip(bytes);
}

// A file of only the counted magic string and no chunks.
std::vector<uint8_t> Magic(const char* magic) {
  TByteWriter w;
  w.WriteCountedString(magic);
  return std::move(w.Bytes());
}

TEST(DataFiles, DatabaseOfOnlyTheMagicHoldsOneDefaultOfEach) {
  TQelDataBase dataBase;
  // Actor 7 must be gone after Reset and the read.
  dataBase.Actors.Obtain(7).Name = "left over";
  dataBase.Reset();
  dataBase.ReadFromBytes(Magic("QelDataBase"));
  TQelDataBase fresh;
  for (auto* list : std::initializer_list<const TCatalog*>{
           &dataBase.Actors, &dataBase.Skills, &dataBase.Items, &dataBase.Monsters, &dataBase.Troops,
           &dataBase.Terrains, &dataBase.Attributes, &dataBase.Conditions, &dataBase.Animations,
           &dataBase.ChipSets, &dataBase.SwitchNames, &dataBase.VariableNames, &dataBase.CommonEvents}) {
    // Each list holds exactly one record with Id 1 and every other field at its default, so its
    // JSON is only the Id.
    ASSERT_EQ(list->Count(), 1) << list->ItemClassName();
    EXPECT_EQ(list->ItemAt(0)->Id, 1);
    EXPECT_EQ(RecordToJson(*list->ItemAt(0)), json({{"Id", 1}})) << list->ItemClassName();
  }
  EXPECT_EQ(dataBase.ToJson(), fresh.ToJson());
  // Every field of a new TQelMusic is at its reset value.
  EXPECT_EQ(FieldsAtReset(TQelMusic()), (std::vector<std::string>{"TQelMusic.FileName", "TQelMusic.FadeIn",
                                                                 "TQelMusic.Volume", "TQelMusic.Tempo",
                                                                 "TQelMusic.Balance"}));
  EXPECT_EQ(dataBase.System.StartPartyCount, 1);
  // The one start party entry is actor 1.
  EXPECT_EQ(dataBase.System.StartPartyEntry(0), 1);
  // Every music and sound of the system record is silence.
  int silent = 0;
  // Walks the system record's field table and counts each nested record that is a music or a sound
  // and is silent.
  for (const TFieldDef& f : dataBase.System.Fields().Fields()) {
    if (f.Kind != ckRecord) continue;
    auto* record = f.Record(dataBase.System);
    if (auto* music = dynamic_cast<TQelMusic*>(record)) silent += music->IsSilent();
    if (auto* sound = dynamic_cast<TQelSound*>(record)) silent += sound->IsSilent();
  }
  EXPECT_EQ(silent, 20);
}

// Every lookup that must succeed names the kind of thing it looked for.
// The list position of an id (id - 1), kept inside int32 at the lowest id.
int32_t PositionOf(int32_t id) { return id == INT32_MIN ? id : id - 1; }

TEST(DataFiles, DatabaseLookupsNameWhatIsMissing) {
  TQelDataBase dataBase;
  TQelEvent events;
  events.Obtain(1);
  struct Case {
    const char* message;
    std::function<void(int32_t)> lookup;
  } cases[] = {
      {"Invalid Hero", [&](int32_t id) { dataBase.Actors.ItemById(id); }},
      {"Invalid Technical Skill", [&](int32_t id) { dataBase.Skills.ItemById(id); }},
      {"Invalid Item", [&](int32_t id) { dataBase.Items.ItemById(id); }},
      {"Invalid Monster Chara", [&](int32_t id) { dataBase.Monsters.ItemById(id); }},
      {"Invalid Monsters Group", [&](int32_t id) { dataBase.Troops.ItemById(id); }},
      {"Invalid Terrain", [&](int32_t id) { dataBase.Terrains.ItemById(id); }},
      {"Invalid Attribute Created", [&](int32_t id) { dataBase.Attributes.ItemById(id); }},
      {"Invalid Medical Condition", [&](int32_t id) { dataBase.Conditions.ItemById(id); }},
      {"Invalid Name Of Battle Animation", [&](int32_t id) { dataBase.Animations.ItemById(id); }},
      {"Invalid Name Of Battle Animation", [&](int32_t id) { dataBase.Animations.ItemByIndex(PositionOf(id)); }},
      {"Invalid ChipSet", [&](int32_t id) { dataBase.ChipSets.ItemById(id); }},
      {"Invalid Switch", [&](int32_t id) { dataBase.SwitchNames.ItemById(id); }},
      {"Invalid Variable", [&](int32_t id) { dataBase.VariableNames.ItemById(id); }},
      {"Invalid Common Event", [&](int32_t id) { dataBase.CommonEvents.ItemById(id); }},
      {"Invalid Common Event", [&](int32_t id) { dataBase.CommonEvents.ItemByIndex(PositionOf(id)); }},
      {"Invalid Event!", [&](int32_t id) { events.ItemById(id); }},
      {"Invalid Event!", [&](int32_t id) { events.ItemByIndex(PositionOf(id)); }},
      {"Invalid Event Page", [&](int32_t id) { events.ItemById(1).Pages.ItemById(id); }},
      {"Invalid Event Page", [&](int32_t id) { events.ItemById(1).Pages.ItemByIndex(PositionOf(id)); }},
  };
  for (const auto& c : cases) {
    // The test expects every lookup to find id 1.
    EXPECT_NO_THROW(c.lookup(1)) << c.message;
    // Zero, negative, one past the end and both int32 extremes must all fail; for index lookups
    // PositionOf turns them into -1, -2, 1, INT32_MIN and INT32_MAX − 1.
    for (int32_t id : {0, -1, 2, INT32_MIN, INT32_MAX}) {
      try {
        c.lookup(id);
        ADD_FAILURE() << c.message << ": id " << id << " was found";
      } catch (const ELookupError& e) {
        EXPECT_STREQ(e.what(), c.message) << "id " << id;
      }
    }
  }
}

// A database file in a temporary project folder.
class DataBaseFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six Xs with a unique name and creates the folder; the ASSERT stops the
    // test if that fails.
    std::string pattern = (fs::temp_directory_path() / "kelvast-qdb-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }
  // Writes the bytes to a file in the folder and returns its path.
  std::string Write(const std::vector<uint8_t>& bytes, const char* name = "Kelvast.qdb") {
    std::string path = (folder_ / name).string();
    WriteWholeFile(path, bytes);
    return path;
  }
  fs::path folder_;
};

TEST_F(DataBaseFileTest, AnUnchangedFileIsReadOverTheCurrentContents) {
  // Only the system record: the lists are not in the file.
  TQelSystem system;
  system.TitleGraphic = "Title1";
  auto record = system.Encode();
  // A file of the magic and only chunk 22, holding the system record.
  TByteWriter w;
  w.WriteCountedString("QelDataBase");
  w.WriteCompressed(22);
  w.WriteCompressed(static_cast<uint32_t>(record.size()));
  w.WriteBytes(record);
  auto bytes = w.Bytes();
  std::string path = Write(bytes, "KELVAST.QDB");  // found in any letter case

  TQelDataBase dataBase;
  dataBase.Load(TProject(folder_.string()));
  EXPECT_EQ(dataBase.System.TitleGraphic, "Title1");
  // FileSize records the byte count of the file that was read.
  EXPECT_EQ(dataBase.FileSize, static_cast<int32_t>(bytes.size()));

  // Same size and time: no reset, so what the file does not hold stays.
  dataBase.Actors.Obtain(2).Name = "Guest";
  dataBase.LoadFile(path);
  // Actor 2 is still there, so the list holds two.
  EXPECT_EQ(dataBase.Actors.Count(), 2);

  // Another time: a different file, read from a reset database.
  fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
  dataBase.LoadFile(path);
  // After the reset the actor list is back to its one default record, since the file holds no
  // actor list.
  EXPECT_EQ(dataBase.Actors.Count(), 1);
  EXPECT_EQ(dataBase.System.TitleGraphic, "Title1");
}

TEST_F(DataBaseFileTest, MissingAndMalformedFilesAreClearErrors) {
  TQelDataBase dataBase;
  // A missing file throws EKelvastError, not the stream read error of the malformed cases.
  EXPECT_THROW(dataBase.LoadFile((folder_ / "none.qdb").string()), EKelvastError);

  TQelDataBase full;
  FillDataBase(full);
  auto good = full.WriteToBytes();
  auto magic = Magic("QelDataBase");
  // Appends the given bytes after the magic as top-level content.
  auto withChunk = [&](std::vector<uint8_t> chunk) {
    auto bytes = magic;
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    return bytes;
  };
  // In the cases, chunk 22 claims 0xFFFFFFFF bytes, both actor lists state 2000000000 items (0x87
  // 0xB9 0xD6 0xA8 0x00) but hold at most one, and in the script case a string length of 2047
  // (0x8F 0x7F) runs past the five bytes of chunk 22.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"wrong magic", Magic("QelMapUnit")},
      {"magic cut", std::vector<uint8_t>(magic.begin(), magic.end() - 1)},
      {"trailing zero", withChunk({0})},
      {"chunk id without a length", withChunk({22})},
      {"chunk length past the end", withChunk({22, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0})},
      {"actor list of two billion", withChunk({11, 5, 0x87, 0xB9, 0xD6, 0xA8, 0x00})},
      {"actor list of two billion with items", withChunk({11, 8, 0x87, 0xB9, 0xD6, 0xA8, 0x00, 1, 0, 2})},
      // A nested record's chunk may not reach past its own chunk into the next one.
      {"nested chunk past its record", withChunk({22, 3, 11, 9, 'B', 23, 2, 1, 0})},
      {"system record without its terminator", withChunk({22, 3, 14, 1, 5})},
      {"string length past the end of a script", withChunk({25, 10, 1, 1, 22, 5, 10, 0, 0x8F, 0x7F, 0, 0})},
      {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1)},
  };
  for (const auto& c : cases) {
    TQelDataBase loaded;
    // Both the byte read and the file load must throw the stream read error.
    EXPECT_THROW(loaded.ReadFromBytes(c.bytes), EStreamReadError) << c.what;
    std::string path = Write(c.bytes);
    EXPECT_THROW(loaded.LoadFile(path), EStreamReadError) << c.what;
    EXPECT_EQ(loaded.FileSize, 0) << c.what << ": a half-read file must not pass for loaded";
  }

  // Cut anywhere, the file either ends between top-level chunks (and reads) or
  // is the stream read error; nothing else.
  std::vector<size_t> boundaries;
  {
    // Records the offset after the magic and after each top-level chunk, the only places where a
    // cut file may end and still read.
    TByteReader reader(good);
    reader.ReadCountedString();
    boundaries.push_back(reader.Position());
    while (!reader.AtEnd()) {
      reader.ReadCompressed();
      reader.Skip(reader.ReadCompressed());
      boundaries.push_back(reader.Position());
    }
  }
  // About 300 cut points spread over the file, each tried at two neighbouring offsets, so odd as
  // well as even positions are hit.
  size_t step = std::max<size_t>(1, good.size() / 300);
  for (size_t cut = 0; cut < good.size(); cut += step) {
    for (size_t at : {cut, cut + 1}) {
      // The min keeps cut + 1 inside the file at the last step.
      std::span<const uint8_t> part(good.data(), std::min(at, good.size()));
      bool boundary = std::find(boundaries.begin(), boundaries.end(), part.size()) != boundaries.end();
      TQelDataBase loaded;
      if (boundary) {
        EXPECT_NO_THROW(loaded.ReadFromBytes(part)) << "cut at " << part.size();
      } else {
        EXPECT_THROW(loaded.ReadFromBytes(part), EStreamReadError) << "cut at " << part.size();
      }
    }
  }
  // The stride can step over boundaries, so each one is also tried directly.
  for (size_t at : boundaries) {
    TQelDataBase loaded;
    EXPECT_NO_THROW(loaded.ReadFromBytes(std::span(good.data(), at))) << "cut at " << at;
  }
}

TEST(DataFiles, UndescribedTopLevelChunksAreSkippedAndAnErrorEmptiesOnlyItsList) {
  TQelDataBase dataBase;
  auto bytes = Magic("QelDataBase");
  // Chunk 99 is no object of the database; chunk 22 after it is still read.
  for (int b : {99, 3, 1, 2, 3, 22, 8, 17, 5, int{'T'}, int{'i'}, int{'t'}, int{'l'}, int{'e'}, 0}) bytes.push_back(static_cast<uint8_t>(b));
  dataBase.ReadFromBytes(bytes);
  EXPECT_EQ(dataBase.System.TitleGraphic, "Title");

  // An actor list that breaks after its first item leaves no actor behind.
  for (int b : {11, 6, 2, 1, 1, 1, int{'A'}, 0}) bytes.push_back(static_cast<uint8_t>(b));
  EXPECT_THROW(dataBase.ReadFromBytes(bytes), EStreamReadError);
  EXPECT_EQ(dataBase.Actors.Count(), 0);
  // The system record from the same file is still read; only the actor list is emptied.
  EXPECT_EQ(dataBase.System.TitleGraphic, "Title");
}

}  // namespace
}  // namespace kelvast
