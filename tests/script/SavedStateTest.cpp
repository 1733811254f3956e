// The interpreters' saved state: frames, branch results and waits through the chunk table, the key variable's full id, the save-counter rules, and branch targets of ended frames.
#include "ScriptFixture.h"
#include "data/CatalogJson.h"
#include "data/Errors.h"
#include "data/Stream.h"

namespace kelvast::test {
namespace {

using SavedState = ScriptTest;

std::vector<uint8_t> Encode(TCatalog& list) {
  TByteWriter writer;
  list.WriteToStream(writer);
  return std::move(writer.Bytes());
}

TEST_F(SavedState, InterpreterRoundTripsThroughItsChunkTable) {
  AddCommonEvent(1, 0, Script({{11610, 0, {300, 1, 1, 1, 1}}, AddConst(1, 1)}));
  const TQelEventScriptList script = Script({IfSwitch(1, false), IfSwitch(2, true, 1), Else(1), {12330, 2, {0, 1}},
                                             EndBlock(1), AddConst(2, 1)});
  AddEvent(6, 3, 3, script);
  Enter(3, 4);
  StartEvent(6, true);
  Frame();
  ASSERT_EQ(interpreter_.Frames.Count(), 2);
  ASSERT_TRUE(interpreter_.WaitingKey);
  interpreter_.WaitFrames = 12;

  auto bytes = interpreter_.Encode();
  TQelgScripter loaded(game_.Scripts());
  TByteReader reader(bytes);
  loaded.ReadFromStream(reader);
  EXPECT_EQ(loaded.Encode(), bytes);
  ASSERT_EQ(loaded.Frames.Count(), 2);
  const TQelgScriptData& bottom = *loaded.Frames.Items(0);
  EXPECT_EQ(bottom.Id, 1);
  EXPECT_EQ(bottom.EventId, 6);
  EXPECT_TRUE(bottom.StartedByKey);
  EXPECT_EQ(bottom.LineIndex, 4);
  EXPECT_EQ(bottom.BranchResults, (std::vector<uint8_t>{0, 1}));
  EXPECT_EQ(bottom.Script, script);
  EXPECT_EQ(loaded.Frames.Items(1)->Script, game_.DataBase.CommonEvents.FindById(1)->Script);
  EXPECT_TRUE(loaded.WaitingKey);
  EXPECT_TRUE(loaded.KeyDirections && loaded.KeyDecision && loaded.KeyCancel);
  EXPECT_EQ(loaded.KeyVariable, 300) << "the whole id survives in its own chunk";
  EXPECT_EQ(loaded.WaitFrames, 12);

  // The JSON form carries the same state.
  TQelgScripter fromJson(game_.Scripts());
  RecordFromJson(fromJson, RecordToJson(interpreter_));
  EXPECT_EQ(fromJson.Encode(), bytes);

  // The loaded interpreter goes on where the saved one was.
  loaded.WaitFrames = 0;
  loaded.Update();
  input_.SetScriptedButtons(kButtonCancel);
  input_.Update();
  loaded.Update();
  EXPECT_EQ(Var(300), 6);
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(Var(2), 1);
  EXPECT_FALSE(loaded.IsRunning());
}

TEST_F(SavedState, OlderSavesKeepOnlyTheKeyVariablesLowByte) {
  // The chunks an older save holds: waiting for a key into variable 300 stored as 44.
  TByteWriter writer;
  writer.WriteCompressed(21);
  writer.WriteCompressed(1);
  writer.WriteByte(1);
  writer.WriteCompressed(22);
  writer.WriteCompressed(1);
  writer.WriteByte(300 & 0xFF);
  writer.WriteCompressed(0);
  TQelgScripter loaded(game_.Scripts());
  TByteReader reader(writer.Bytes());
  loaded.ReadFromStream(reader);
  EXPECT_TRUE(loaded.WaitingKey);
  EXPECT_EQ(loaded.KeyVariable, 44);
}

TEST_F(SavedState, FramesOfAnEditedMapAreNotTaken) {
  interpreter_.Start(3, Script({AddConst(1, 1)}));
  auto bytes = interpreter_.Encode();
  // The map file was saved again since the game was.
  map_.CountSave();
  ASSERT_FALSE(game_.Scripts().MapUnchangedSinceSave());
  TQelgScripter loaded(game_.Scripts());
  loaded.WaitFrames = 9;
  TByteReader reader(bytes);
  loaded.ReadFromStream(reader);
  EXPECT_FALSE(loaded.IsRunning());
  EXPECT_EQ(loaded.WaitFrames, 0);
}

TEST_F(SavedState, DamagedFramesAreBoundedOrRefused) {
  TQelgScriptData frame;
  frame.SetScript(Script({AddConst(1, 1)}));
  frame.LineIndex = -4;
  frame.BranchResult(10) = 3;
  frame.BranchCapacity = 2000000;
  auto bytes = frame.Encode();
  TQelgScriptData loaded;
  TByteReader reader(bytes);
  loaded.ReadFromStream(reader);
  EXPECT_EQ(loaded.LineIndex, 0);
  EXPECT_LE(loaded.BranchCapacity, TQelgScriptData::kMaxBranchDepth + 1);
  EXPECT_EQ(static_cast<int32_t>(loaded.BranchResults.size()), loaded.BranchCapacity);
  EXPECT_EQ(loaded.BranchResults[10], 3);
  // A stored script with a negative depth is the stream read error.
  TQelEventScriptList bad = Script({AddConst(1, 1)});
  bad.Lines[0].Indent = -1;
  auto badScript = bad.Encode();
  TByteWriter badFrame;
  badFrame.WriteCompressed(2);
  badFrame.WriteCompressed(static_cast<uint32_t>(badScript.size()));
  badFrame.WriteBytes(badScript);
  badFrame.WriteCompressed(0);
  TByteReader badReader(badFrame.Bytes());
  EXPECT_THROW(loaded.ReadFromStream(badReader), EStreamReadError);
}

TEST_F(SavedState, BranchResultsGrowWithZeroesAndStayBounded) {
  TQelgScriptData frame;
  frame.BranchResult(3) = 9;
  EXPECT_EQ(frame.BranchResults, (std::vector<uint8_t>{0, 0, 0, 9}));
  EXPECT_EQ(frame.BranchCapacity, 4);
  frame.BranchResult(2000000000) = 1;
  EXPECT_EQ(frame.BranchCapacity, TQelgScriptData::kMaxBranchDepth + 1);
  EXPECT_EQ(frame.BranchResult(TQelgScriptData::kMaxBranchDepth), 1);
}

TEST_F(SavedState, AnswersForEndedFramesAreDropped) {
  interpreter_.Start(0, Script({AddConst(1, 1)}));
  TBranchTarget target = interpreter_.TopFrame()->BranchTargetAt(2);
  EXPECT_TRUE(target.Store(3));
  EXPECT_EQ(target.Read(), 3);
  EXPECT_EQ(interpreter_.TopFrame()->BranchResults[2], 3);
  interpreter_.Update();  // the script ends, its frame is gone
  ASSERT_FALSE(interpreter_.IsRunning());
  EXPECT_FALSE(target.IsSet());
  EXPECT_FALSE(target.Store(1));
  EXPECT_EQ(target.Read(), -1);
  // A new frame at the same place is not the old one.
  interpreter_.Start(0, Script({AddConst(1, 1)}));
  EXPECT_FALSE(target.Store(1));
  EXPECT_TRUE(interpreter_.TopFrame()->BranchResults.empty());
}

TEST_F(SavedState, CommonEventStatesFollowTheDatabase) {
  AddCommonEvent(1, 4, Script({AddConst(1, 1), Wait(10), AddConst(1, 1)}));
  AddCommonEvent(2, 0, Script({}));
  Frame();
  ASSERT_TRUE(commonEvents_.Items(0)->Interpreter.IsRunning());
  auto bytes = Encode(commonEvents_);

  TQelgCommonEvent loaded(game_.Scripts());
  TByteReader reader(bytes);
  loaded.ReadFromStream(reader);
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(Encode(loaded), bytes);
  EXPECT_EQ(loaded.Items(0)->Interpreter.TopFrame()->LineIndex, 2);

  // The database was saved since: fresh states, also for a common event added since.
  AddCommonEvent(3, 0, Script({}));
  ++game_.DataBase.System.SaveCount;
  ASSERT_FALSE(game_.Scripts().DatabaseUnchangedSinceSave());
  TByteReader again(bytes);
  loaded.ReadFromStream(again);
  ASSERT_EQ(loaded.Count(), 3);
  EXPECT_FALSE(loaded.Items(0)->Interpreter.IsRunning());
  EXPECT_EQ(loaded.Items(2)->Id, 3);

  // An unchanged database (the game was saved with it as it is now) but a save
  // that lacks a newer common event.
  party_.DataBaseSaveCount = game_.DataBase.System.SaveCount;
  ASSERT_TRUE(game_.Scripts().DatabaseUnchangedSinceSave());
  TByteReader third(bytes);
  loaded.ReadFromStream(third);
  ASSERT_EQ(loaded.Count(), 3);
  EXPECT_TRUE(loaded.Items(0)->Interpreter.IsRunning());
  EXPECT_THROW(loaded.ItemByIndex(3), ELookupError);
}

}  // namespace
}  // namespace kelvast::test
