// The interpreter, teleport destinations and common-event states in the save file: chunks 110, 113 and 114.
#include <gtest/gtest.h>

#include <algorithm>

#include "ScriptFixture.h"
#include "data/Stream.h"
#include <memory>

#include "game/Game.h"
#include "state/LGD_SaveData.h"

namespace kelvast::test {
namespace {

// The top-level chunk ids of a save file, in order.
std::vector<uint32_t> ChunkIds(const std::vector<uint8_t>& bytes) {
  std::vector<uint32_t> ids;
  TByteReader reader(bytes);
  reader.ReadCountedString();
  while (!reader.AtEnd()) {
    ids.push_back(reader.ReadCompressed());
    reader.Take(reader.ReadCompressed());
  }
  return ids;
}

// Two games over the same database: one saves, the other loads.
class SaveFile : public ScriptTest {
 protected:
  // A parallel common event and one that never runs.
  static void AddCommonEvents(TQelDataBase& db) {
    TQelCommonEventItem& parallel = db.CommonEvents.Obtain(1);
    parallel.Trigger = 4;
    parallel.Script = Script({AddConst(1, 1), Wait(10), AddConst(1, 1)});
    db.CommonEvents.Obtain(2);
  }
  void FillDataBase(TQelDataBase& db) override { AddCommonEvents(db); }
  // Another game over the same database.
  static std::unique_ptr<TTestGame> SecondGame() {
    auto game = std::make_unique<TTestGame>();
    AddCommonEvents(game->DataBase);
    game->Game.Reset();
    return game;
  }
};

TEST_F(SaveFile, InterpreterTeleportsAndCommonEventsRoundTrip) {
  std::vector<uint8_t> bytes;
  nlohmann::ordered_json json;
  {
    TGame& save = game_.Game;
    ASSERT_EQ(save.Scripts.CommonEvents.Count(), 2);
    save.World.Teleports.SetDestination(4, 7, 8, true, 2);
    save.Scripts.Interpreter.Start(3, Script({IfSwitch(1, false), Wait(5, 1), EndBlock(0)}));
    save.Scripts.Interpreter.Update();
    save.Scripts.CommonEvents.ParallelStepAll();
    save.Scripts.BattleInterpreter.Start(0, Script({Wait(5)}));
    bytes = save.SaveData.Encode();
    json = save.SaveData.ToJson();
    // Every chunk in ascending order, ours among them.
    auto ids = ChunkIds(bytes);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    for (uint32_t id : {110u, 113u, 114u}) EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 1) << id;
    EXPECT_TRUE(json.contains("TQelgTeleport"));
    EXPECT_TRUE(json.contains("TQelgScripter"));
    EXPECT_TRUE(json.contains("TQelgCommonEvent"));
  }
  std::unique_ptr<TTestGame> other = SecondGame();
  TGame& loaded = other->Game;
  loaded.SaveData.Decode(bytes);
  EXPECT_EQ(loaded.SaveData.Encode(), bytes);
  EXPECT_EQ(loaded.World.Teleports.Destination(0).SwitchId, 2);
  ASSERT_TRUE(loaded.Scripts.Interpreter.IsRunning());
  EXPECT_EQ(loaded.Scripts.Interpreter.TopFrame()->EventId, 3);
  EXPECT_EQ(loaded.Scripts.Interpreter.WaitFrames, 29);
  EXPECT_EQ(loaded.Scripts.CommonEvents.Items(0)->Interpreter.TopFrame()->LineIndex, 2);
  EXPECT_FALSE(loaded.Scripts.BattleInterpreter.IsRunning()) << "the battle interpreter is never saved";

  std::unique_ptr<TTestGame> third = SecondGame();
  third->Game.SaveData.FromJson(json);
  EXPECT_EQ(third->Game.SaveData.Encode(), bytes);
}

}  // namespace
}  // namespace kelvast::test
