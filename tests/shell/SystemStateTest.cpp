// The game system state: switch and variable growth, overrides against the database, and its stored form.
#include <gtest/gtest.h>

#include "data/CatalogJson.h"
#include "data/DataBaseObj.h"
#include "shell/Globals.h"
#include "shell/LGD_System.h"

namespace kelvast {
namespace {

// A database whose system record has a battle music and transitions of its own.
class SystemStateTest : public ::testing::Test {
 protected:
  // The global database is reset first and then given a battle music and teleport-erase transition
  // 4. The override tests compare against these values.
  void SetUp() override {
    DataBase().Reset();
    database_.System.BattleMusic.FileName = "Battle1";
    database_.System.BattleMusic.Volume = 80;
    database_.System.TeleportEraseTransition = 4;
  }
  // The shared database is reset again so that later tests do not see this test's records.
  void TearDown() override { DataBase().Reset(); }
  // This references the same global database that SetUp resets and edits.
  TQelDataBase& database_ = DataBase();
};

// SetSwitch grows SwitchCount to the id it sets, 3 and then 10, and the switches between them read
// 0. Reading id 11, past the count, also gives 0.
TEST_F(SystemStateTest, SwitchesAndVariablesGrowOnlyWithinBounds) {
  TQelgSystem system;
  system.SetSwitch(3, 1);
  EXPECT_EQ(system.SwitchCount, 3);
  system.SetSwitch(10, 1);
  EXPECT_EQ(system.SwitchCount, 10);
  for (int id = 4; id <= 9; ++id) EXPECT_EQ(system.Switch(id), 0) << id;
  EXPECT_EQ(system.Switch(10), 1);
  EXPECT_EQ(system.Switch(11), 0);

  struct Case {
    int64_t id;
    int32_t read;
  } reads[] = {{0, 0}, {-5, 0}, {1, 0}, {100001, 0}};
  for (const auto& c : reads) EXPECT_EQ(system.Variable(c.id), c.read) << c.id;
  // Sets outside the accepted range are dropped: ids 0, -5 and 100001 for variables and 5000000000
  // for switches. Both counts stay where they were.
  system.SetVariable(0, 7);
  system.SetVariable(-5, 7);
  system.SetVariable(100001, 7);
  system.SetSwitch(5000000000LL, 1);
  EXPECT_EQ(system.VariableCount, 0);
  EXPECT_EQ(system.SwitchCount, 10);
  system.SetVariable(2, -123456);
  EXPECT_EQ(system.VariableCount, 2);
  EXPECT_EQ(system.Variable(2), -123456);
  // 100000 is the highest variable id accepted, and it grows VariableCount to exactly 100000.
  system.SetVariable(100000, 1);
  EXPECT_EQ(system.VariableCount, 100000);
}

TEST_F(SystemStateTest, OverridesEqualToTheDatabaseAreNotKept) {
  TQelgSystem system;
  TQelMusic music;
  // SetMusic keeps no override when the music equals the database's. FileName stays empty, so
  // BattleMusic() reads through to the database and picks up its later edit to "Battle2".
  music.Assign(database_.System.BattleMusic);
  system.SetMusic(TMusicKind::Battle, music);
  EXPECT_TRUE(system.BattleMusicOverride.FileName.empty());
  EXPECT_EQ(system.BattleMusic().FileName, "Battle1");
  // A later edit of the database shows through.
  database_.System.BattleMusic.FileName = "Battle2";
  EXPECT_EQ(system.BattleMusic().FileName, "Battle2");
  // Once the volume differs, the whole music becomes the override. That includes FileName
  // "Battle1", taken from the copy made before the database edit.
  music.Volume = 50;
  system.SetMusic(TMusicKind::Battle, music);
  EXPECT_EQ(system.BattleMusic().Volume, 50);
  EXPECT_EQ(system.BattleMusicOverride.FileName, "Battle1");

  // A transition equal to the database's 4 is stored as 255, meaning no override, while
  // Transition() still reports 4. A differing 7 is kept as the override.
  system.SetTransition(TTransitionKind::TeleportErase, 4);
  EXPECT_EQ(system.TeleportEraseOverride, 255);
  EXPECT_EQ(system.Transition(TTransitionKind::TeleportErase), 4);
  system.SetTransition(TTransitionKind::TeleportErase, 7);
  EXPECT_EQ(system.TeleportEraseOverride, 7);
  EXPECT_EQ(system.Transition(TTransitionKind::TeleportErase), 7);

  system.SetSystemGraphic("Skin2", 1, 0);
  EXPECT_EQ(system.EffectiveSystemGraphic(), "Skin2");
  EXPECT_EQ(system.EffectiveWindowBackTiled(), 1);
  // Setting the database's own graphic, tiling and font clears the graphic override again.
  system.SetSystemGraphic(database_.System.SystemGraphic, database_.System.WindowBackTiled,
                          database_.System.FontSelect);
  EXPECT_TRUE(system.SystemGraphicOverride.empty());
}

// The chunks a reset state writes are exactly those its table always writes.
TEST_F(SystemStateTest, ResetStateWritesItsAlwaysWrittenChunks) {
  TQelgSystem system;
  auto bytes = system.Encode();
  TByteReader reader(bytes);
  std::vector<uint32_t> ids;
  // Encode writes chunks of a compressed id, a compressed length and the payload, and a chunk id
  // of 0 ends the stream. The loop walks them and checks that nothing follows the terminator.
  for (;;) {
    uint32_t id = reader.ReadCompressed();
    if (id == 0) break;
    uint32_t length = reader.ReadCompressed();
    auto payload = reader.Take(length);
    if (id == 1) EXPECT_EQ(std::vector<uint8_t>(payload.begin(), payload.end()), std::vector<uint8_t>{0});
    if (id == 32 || id == 34) EXPECT_EQ(length, 0u);
    // A reset state writes chunk 1 as a single 0 byte, chunks 32 and 34 empty, and chunks 111 to
    // 116 as a single 255 byte each.
    if (id >= 111 && id <= 116) EXPECT_EQ(std::vector<uint8_t>(payload.begin(), payload.end()), std::vector<uint8_t>{255});
    ids.push_back(id);
  }
  EXPECT_TRUE(reader.AtEnd());
  // Buffers are always written, even empty.
  std::vector<uint32_t> expected{1, 32, 34};
  // The ids must appear in this ascending order, including both runs of twelve buffer chunks, 71
  // to 82 and 91 to 102.
  for (uint32_t id = 71; id <= 82; ++id) expected.push_back(id);
  for (uint32_t id = 91; id <= 102; ++id) expected.push_back(id);
  for (uint32_t id = 111; id <= 116; ++id) expected.push_back(id);
  EXPECT_EQ(ids, expected);

  // Overrides read back empty, current music "(OFF)".
  TQelgSystem back;
  TByteReader again(bytes);
  // Reading the reset stream back gives empty overrides and the defaults shown: current music
  // "(OFF)", last save slot 1 and message position 2.
  back.ReadFromStream(again);
  EXPECT_TRUE(back.TitleMusicOverride.FileName.empty());
  EXPECT_EQ(back.CurrentMusic.FileName, "(OFF)");
  EXPECT_EQ(back.LastSaveSlot, 1);
  EXPECT_EQ(back.MessagePosition, 2);
}

TEST_F(SystemStateTest, LoadedCountsStayBoundedAndAgree) {
  TQelgSystem system;
  system.SetSwitch(4, 1);
  system.SetVariable(3, 9);
  auto bytes = system.Encode();
  TQelgSystem back;
  TByteReader reader(bytes);
  back.ReadFromStream(reader);
  EXPECT_EQ(back.Switch(4), 1);
  EXPECT_EQ(back.Variable(3), 9);
  // Comparing the JSON forms checks every field of the round-tripped record, not only the switch
  // and variable checked above.
  EXPECT_EQ(RecordToJson(back), RecordToJson(system));

  // A save claiming 200,000 variables and storing them all is cut to the bound.
  TQelgSystem big;
  // Variables take 4 bytes each, so 800000 bytes hold the claimed 200000. The reader cuts both the
  // count and the byte buffer to kMaxSwitchId, the same bound used for switches.
  big.VariableCount = 200000;
  big.Variables.assign(800000, 1);
  auto bigBytes = big.Encode();
  TByteReader bigReader(bigBytes);
  back.ReadFromStream(bigReader);
  EXPECT_EQ(back.VariableCount, TQelgSystem::kMaxSwitchId);
  EXPECT_EQ(back.Variables.size(), static_cast<size_t>(TQelgSystem::kMaxSwitchId) * 4);
}

}  // namespace
}  // namespace kelvast
