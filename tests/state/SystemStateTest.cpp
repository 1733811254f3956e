// The game system state: switch and variable growth, overrides against the database, and its stored form.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/CatalogJson.h"
#include "data/DataBaseObj.h"
#include "graphics/ImageBuilders.h"
#include "state/LGD_System.h"
#include "support/TestGame.h"

namespace kelvast {
namespace {

// A project folder with the window skin the tests switch to: the game's
// skin follows the system state, so a skin that is not there cannot be chosen.
class TSkinProject {
 public:
  // mkdtemp fills in the XXXXXX of the pattern in place and creates the folder, so each fixture
  // gets a fresh project folder of its own; a null result throws before folder_ is set.
  TSkinProject() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvast-system-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    folder_ = pattern;
    std::filesystem::create_directories(folder_ / "System");
    // An 8-bit 160 by 80 image whose pixels are all index 1 over an all-zero palette; its look
    // does not matter, only that System/Skin2.bmp exists and can be chosen.
    const auto bmp = test::MakeBmp(160, 80, 8, std::vector<uint8_t>(160 * 80, 1), std::vector<uint8_t>(768, 0));
    std::ofstream(folder_ / "System" / "Skin2.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
  }
  // remove_all takes the folder with the skin and anything the game wrote into it.
  ~TSkinProject() { std::filesystem::remove_all(folder_); }
  std::string Folder() const { return folder_.string(); }

 private:
  std::filesystem::path folder_;
};

// A game whose database's system record has a battle music and transitions of its own.
class SystemStateTest : public ::testing::Test {
 protected:
  // The battle music and the teleport-erase transition get known database values, so each override
  // test can compare a setting against them.
  void SetUp() override {
    game_.Project.SetRuntimePackagePath("");
    database_.System.BattleMusic.FileName = "Battle1";
    database_.System.BattleMusic.Volume = 80;
    database_.System.TeleportEraseTransition = 4;
  }
  // project_ is declared before game_, so the folder exists when game_ is built from it; database_
  // and services_ refer into game_ and must stay declared after it.
  TSkinProject project_;
  test::TTestGame game_{project_.Folder()};
  TQelDataBase& database_ = game_.DataBase;
  const TGameServices& services_ = game_.Services;
};

TEST_F(SystemStateTest, SwitchesAndVariablesGrowOnlyWithinBounds) {
  TQelgSystem system(services_);
  // SetSwitch grows SwitchCount to the id written, and the slots newly grown below it read 0.
  system.SetSwitch(3, 1);
  EXPECT_EQ(system.SwitchCount, 3);
  system.SetSwitch(10, 1);
  EXPECT_EQ(system.SwitchCount, 10);
  for (int id = 4; id <= 9; ++id) EXPECT_EQ(system.Switch(id), 0) << id;
  EXPECT_EQ(system.Switch(10), 1);
  // An id past the count reads 0 instead of failing.
  EXPECT_EQ(system.Switch(11), 0);

  // Reads of id 0, a negative id, an id not yet grown to and 100001 all give 0 on the empty
  // variable table.
  struct Case {
    int64_t id;
    int32_t read;
  } reads[] = {{0, 0}, {-5, 0}, {1, 0}, {100001, 0}};
  for (const auto& c : reads) EXPECT_EQ(system.Variable(c.id), c.read) << c.id;
  // Writes at ids 0, -5 and 100001, and a switch id beyond 32 bits, are dropped without growing
  // either table; 100000 is the highest id kept, as the last write shows.
  system.SetVariable(0, 7);
  system.SetVariable(-5, 7);
  system.SetVariable(100001, 7);
  system.SetSwitch(5000000000LL, 1);
  EXPECT_EQ(system.VariableCount, 0);
  EXPECT_EQ(system.SwitchCount, 10);
  // A negative value is stored as it is, and VariableCount becomes 2 from the id alone.
  system.SetVariable(2, -123456);
  EXPECT_EQ(system.VariableCount, 2);
  EXPECT_EQ(system.Variable(2), -123456);
  system.SetVariable(100000, 1);
  EXPECT_EQ(system.VariableCount, 100000);
}

TEST_F(SystemStateTest, OverridesEqualToTheDatabaseAreNotKept) {
  TQelgSystem system(services_);
  TQelMusic music;
  // Assign copies the database's battle music, so the first SetMusic hands over a value equal to
  // it and no override is stored.
  music.Assign(database_.System.BattleMusic);
  system.SetMusic(TMusicKind::Battle, music);
  EXPECT_TRUE(system.BattleMusicOverride.FileName.empty());
  EXPECT_EQ(system.BattleMusic().FileName, "Battle1");
  // A later edit of the database shows through.
  database_.System.BattleMusic.FileName = "Battle2";
  // With no override, BattleMusic() reads the database each time, so the edited file name shows.
  EXPECT_EQ(system.BattleMusic().FileName, "Battle2");
  // music still holds Battle1 at volume 80; changing only the volume makes it differ from the
  // database, and the whole record, file name included, becomes the override.
  music.Volume = 50;
  system.SetMusic(TMusicKind::Battle, music);
  EXPECT_EQ(system.BattleMusic().Volume, 50);
  EXPECT_EQ(system.BattleMusicOverride.FileName, "Battle1");

  // 4 equals the database transition, so the override stays at 255, the value kept for no
  // override.
  system.SetTransition(TTransitionKind::TeleportErase, 4);
  EXPECT_EQ(system.TeleportEraseOverride, 255);
  EXPECT_EQ(system.Transition(TTransitionKind::TeleportErase), 4);
  system.SetTransition(TTransitionKind::TeleportErase, 7);
  EXPECT_EQ(system.TeleportEraseOverride, 7);
  EXPECT_EQ(system.Transition(TTransitionKind::TeleportErase), 7);

  // Skin2 can be chosen only because TSkinProject wrote it; window back 1 differs from the
  // database.
  system.SetSystemGraphic("Skin2", 1, 0);
  EXPECT_EQ(system.EffectiveSystemGraphic(), "Skin2");
  EXPECT_EQ(game_.SystemGraphic.ImageName(), "Skin2") << "the game's skin follows";
  EXPECT_EQ(system.EffectiveWindowBackTiled(), 1);
  // Handing back the database's own three values clears the override again.
  system.SetSystemGraphic(database_.System.SystemGraphic, database_.System.WindowBackTiled,
                          database_.System.FontSelect);
  EXPECT_TRUE(system.SystemGraphicOverride.empty());
}

// The chunks a reset state writes are exactly those its table always writes.
TEST_F(SystemStateTest, ResetStateWritesItsAlwaysWrittenChunks) {
  TQelgSystem system(services_);
  auto bytes = system.Encode();
  TByteReader reader(bytes);
  std::vector<uint32_t> ids;
  // Each chunk is a compressed id, a compressed length and that many payload bytes; an id of 0
  // ends the record.
  for (;;) {
    uint32_t id = reader.ReadCompressed();
    if (id == 0) break;
    uint32_t length = reader.ReadCompressed();
    auto payload = reader.Take(length);
    if (id == 1) EXPECT_EQ(std::vector<uint8_t>(payload.begin(), payload.end()), std::vector<uint8_t>{0});
    if (id == 32 || id == 34) EXPECT_EQ(length, 0u);
    // Chunks 111 to 116 hold 255, the same no-override mark seen for transitions.
    if (id >= 111 && id <= 116) EXPECT_EQ(std::vector<uint8_t>(payload.begin(), payload.end()), std::vector<uint8_t>{255});
    ids.push_back(id);
  }
  EXPECT_TRUE(reader.AtEnd());
  // Buffers are always written, even empty.
  std::vector<uint32_t> expected{1, 32, 34};
  for (uint32_t id = 71; id <= 82; ++id) expected.push_back(id);
  for (uint32_t id = 91; id <= 102; ++id) expected.push_back(id);
  for (uint32_t id = 111; id <= 116; ++id) expected.push_back(id);
  // The whole vector is compared, so the ids must also come in ascending order with none repeated.
  EXPECT_EQ(ids, expected);

  // Overrides read back empty, current music "(OFF)".
  TQelgSystem back(services_);
  TByteReader again(bytes);
  // Reading the reset record back gives these defaults, among them last save slot 1 and message
  // position 2.
  back.ReadFromStream(again);
  EXPECT_TRUE(back.TitleMusicOverride.FileName.empty());
  EXPECT_EQ(back.CurrentMusic.FileName, "(OFF)");
  EXPECT_EQ(back.LastSaveSlot, 1);
  EXPECT_EQ(back.MessagePosition, 2);
}

TEST_F(SystemStateTest, LoadedCountsStayBoundedAndAgree) {
  TQelgSystem system(services_);
  system.SetSwitch(4, 1);
  system.SetVariable(3, 9);
  auto bytes = system.Encode();
  TQelgSystem back(services_);
  TByteReader reader(bytes);
  back.ReadFromStream(reader);
  EXPECT_EQ(back.Switch(4), 1);
  EXPECT_EQ(back.Variable(3), 9);
  // RecordToJson compares every field at once, so the round trip must keep more than the two
  // values checked above.
  EXPECT_EQ(RecordToJson(back), RecordToJson(system));

  // A save claiming 200,000 variables and storing them all is cut to the bound.
  TQelgSystem big(services_);
  // Variables is a byte buffer with four bytes per variable, hence 800000 bytes for 200000
  // entries.
  big.VariableCount = 200000;
  big.Variables.assign(800000, 1);
  auto bigBytes = big.Encode();
  TByteReader bigReader(bigBytes);
  // back is read into again over its earlier state; the loaded count is cut to kMaxSwitchId and
  // the buffer to four bytes for each kept variable.
  back.ReadFromStream(bigReader);
  EXPECT_EQ(back.VariableCount, TQelgSystem::kMaxSwitchId);
  EXPECT_EQ(back.Variables.size(), static_cast<size_t>(TQelgSystem::kMaxSwitchId) * 4);
}

}  // namespace
}  // namespace kelvast
