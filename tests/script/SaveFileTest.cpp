// The interpreter, teleport destinations and common-event states in the save file: chunks 110, 113 and 114.
#include <gtest/gtest.h>

#include <algorithm>

#include "ScriptFixture.h"
#include "data/Stream.h"
#include "shell/LGD_SaveData.h"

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

TEST(SaveFile, InterpreterTeleportsAndCommonEventsRoundTrip) {
  DataBase().Reset();
  TQelCommonEventItem& parallel = DataBase().CommonEvents.Obtain(1);
  parallel.Trigger = 4;
  parallel.Script = Script({AddConst(1, 1), Wait(10), AddConst(1, 1)});
  DataBase().CommonEvents.Obtain(2);

  std::vector<uint8_t> bytes;
  nlohmann::ordered_json json;
  {
    TQelgSaveData save;
    save.Reset();
    ASSERT_EQ(save.CommonEventStates.Count(), 2);
    save.TeleportList.SetDestination(4, 7, 8, true, 2);
    save.MapInterpreter.Start(3, Script({IfSwitch(1, false), Wait(5, 1), EndBlock(0)}));
    save.MapInterpreter.Update();
    save.CommonEventStates.ParallelStepAll();
    save.BattleScripter.Start(0, Script({Wait(5)}));
    bytes = save.Encode();
    json = save.ToJson();
    // Every chunk in ascending order, ours among them.
    auto ids = ChunkIds(bytes);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    for (uint32_t id : {110u, 113u, 114u}) EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 1) << id;
    EXPECT_TRUE(json.contains("TQelgTeleport"));
    EXPECT_TRUE(json.contains("TQelgScripter"));
    EXPECT_TRUE(json.contains("TQelgCommonEvent"));
  }
  TQelgSaveData loaded;
  loaded.Decode(bytes);
  EXPECT_EQ(Interpreter, &loaded.MapInterpreter);
  EXPECT_EQ(loaded.Encode(), bytes);
  EXPECT_EQ(loaded.TeleportList.Destination(0).SwitchId, 2);
  ASSERT_TRUE(loaded.MapInterpreter.IsRunning());
  EXPECT_EQ(loaded.MapInterpreter.TopFrame()->EventId, 3);
  EXPECT_EQ(loaded.MapInterpreter.WaitFrames, 29);
  EXPECT_EQ(loaded.CommonEventStates.Items(0)->Interpreter.TopFrame()->LineIndex, 2);
  EXPECT_FALSE(loaded.BattleScripter.IsRunning()) << "the battle interpreter is never saved";

  TQelgSaveData fromJson;
  fromJson.FromJson(json);
  EXPECT_EQ(fromJson.Encode(), bytes);
  DataBase().Reset();
}

}  // namespace
}  // namespace kelvast::test
