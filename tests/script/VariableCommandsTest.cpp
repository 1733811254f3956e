// Switch, variable, timer, wait and key-input commands: arithmetic and clamping, every operand kind, waits and key waits.
#include <set>

#include "ScriptFixture.h"
#include "data/Errors.h"
#include "data/LD_Item.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_Unit.h"
#include "state/Random.h"
#include "world/LGD_Party.h"

namespace kelvast::test {
namespace {

// Actors 1 to 3, items 1 to 31 with item 7 a weapon and item 31 an accessory, for the operands that read the party.
class VariableCommands : public ScriptTest {
 protected:
  void FillDataBase(TQelDataBase& db) override {
    for (int32_t id = 1; id <= 3; ++id) db.Actors.Obtain(id).Name = "Hero";
    for (int32_t id = 1; id <= 31; ++id) db.Items.Obtain(id).Name = "Item";
    db.Items.Obtain(7).ItemType = TQelItemItem::kWeapon;
    db.Items.Obtain(31).ItemType = TQelItemItem::kAccessory;
  }

  // Event 1 shows its page 2 while switch 20 is on; its page changes only when
  // the pages are chosen again.
  void AddPageWatcher() {
    AddEvent(1, 3, 3);
    TQelEventPageItem& page = map_.Events.Obtain(1).Pages.Obtain(2);
    page.Condition.Flags = TQelEventCondition::kSwitchA;
    page.Condition.SwitchA = 20;
    page.Script = Script({{10, 0}});
    Enter(10, 10);
  }
  // Runs a script line by line. Before each line switch 20 flips without the
  // pages being chosen again: the lines after which event 1's page followed it
  // are the lines that chose the pages again.
  int RunCountingRefreshes(const TQelEventScriptList& script) {
    int refreshes = 0;
    interpreter_.Start(0, script);
    while (interpreter_.IsRunning()) {
      const TQelEventScriptLine* next = interpreter_.TopFrame()->LineAt(interpreter_.TopFrame()->LineIndex);
      const bool command = next != nullptr && next->Code > 0;
      if (command) system_.SetSwitch(20, Sw(20) ? 0 : 1);
      interpreter_.ExecuteLine();
      if (command && Event(1).PageId() == (Sw(20) ? 2 : 1)) ++refreshes;
    }
    return refreshes;
  }
};

// A monster of the troop as the battle sets it up: its defense alone matters here.
class TTestMonster final : public TQelgUnitItem {
  KELVAST_RECORD_IN(TTestMonster, Game())
 public:
  explicit TTestMonster(TGameState& game) : TQelgUnitItem(game) {}
  int32_t StoredDefense = 0;
  std::string GetName() const override { return "Slime"; }
  int32_t MaxHP() const override { return 1; }
  int32_t MaxMP() const override { return 0; }
  int32_t BaseAttack() const override { return 1; }
  int32_t BaseDefense() const override { return StoredDefense; }
  int32_t BaseMind() const override { return 1; }
  int32_t BaseAgility() const override { return 1; }
  int32_t AttribRank(int32_t) const override { return 2; }
  int32_t ConditionRank(int32_t) const override { return 2; }
  double CriticalChance() const override { return 0; }
  int32_t HitRate() const override { return 100; }
  bool IsSameKind(const TQelgUnitItem& other) const override { return &other == this; }
  bool IsActor() const override { return false; }
  bool IsMonster() const override { return true; }
  void ChooseAction() override {}
};

const TFieldTable& TTestMonster::Fields() const {
  static const TFieldTable table("TTestMonster", {});
  return table;
}

// Runs a script on the map interpreter until it is idle (at most n frames).
void RunToEnd(ScriptTest& t, TQelgScripter& interpreter, const TQelEventScriptList& script, int frames = 5) {
  interpreter.Start(0, script);
  for (int i = 0; i < frames && interpreter.IsRunning(); ++i) interpreter.Update();
  (void)t;
}

TEST_F(VariableCommands, ArithmeticIsWideAndClamped) {
  struct Case {
    const char* what;
    int32_t start;
    int32_t operation;
    int32_t operand;
    int32_t expected;
  } cases[] = {
      {"999999 + 1", 999999, 1, 1, 999999},
      {"999999 x 999999", 999999, 3, 999999, 999999},
      {"-999999 x 999999", -999999, 3, 999999, -999999},
      {"-999999 - 5", -999999, 2, 5, -999999},
      {"set beyond the range", 0, 0, 2000000000, 999999},
      {"division by 0 divides by 1", 77, 4, 0, 77},
      {"remainder by 0 takes it by 1", 77, 5, 0, 0},
      {"-7 mod 3", -7, 5, 3, -1},
      {"7 mod -3", 7, 5, -3, 1},
      {"-7 div 2", -7, 4, 2, -3},
      {"7 div -2", 7, 4, -2, -3},
      {"unknown operation leaves v", 12, 9, 5, 12},
      {"int32 extremes multiply without overflow", 999999, 3, -2147483647 - 1, -999999},
  };
  for (const auto& c : cases) {
    system_.SetVariable(1, c.start);
    RunToEnd(*this, interpreter_, Script({SetVar(1, c.operation, 0, c.operand)}));
    EXPECT_EQ(Var(1), c.expected) << c.what;
  }
}

TEST_F(VariableCommands, TargetsOneRangeOrReferencedId) {
  system_.SetVariable(50, 7);
  struct Case {
    std::vector<int32_t> target;
    std::set<int32_t> changed;
  } cases[] = {
      {{0, 3, 0}, {3}},
      {{1, 4, 6}, {4, 5, 6}},
      {{1, 10, 5}, {}},          // an empty range changes nothing
      {{2, 50, 0}, {7}},         // the id held in variable 50
      {{1, -2, 2}, {1, 2}},      // ids below 1 do not exist
      {{3, 1, 1}, {}},           // unknown mode
  };
  for (const auto& c : cases) {
    for (int id = 1; id <= 10; ++id) system_.SetVariable(id, 0);
    TLine line{10220, 0, {c.target[0], c.target[1], c.target[2], 0, 0, 42}};
    RunToEnd(*this, interpreter_, Script({line}));
    for (int id = 1; id <= 10; ++id) EXPECT_EQ(Var(id), c.changed.count(id) ? 42 : 0) << "id " << id;
  }
  // A range of two billion ids stays within the ids the game can hold.
  RunToEnd(*this, interpreter_, Script({{10220, 0, {1, 1, 2147483647, 0, 0, 1}}}));
  EXPECT_EQ(system_.VariableCount, TQelgSystem::kMaxSwitchId);
}

TEST_F(VariableCommands, RandomOperandDrawsEachTargetBetweenBoundsInEitherOrder) {
  game_.Random.Seed(1234);
  std::set<int32_t> seen;
  for (int i = 0; i < 200; ++i) {
    RunToEnd(*this, interpreter_, Script({SetVar(1, 0, 3, 5, 1)}));
    ASSERT_GE(Var(1), 1);
    ASSERT_LE(Var(1), 5);
    seen.insert(Var(1));
  }
  EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3, 4, 5}));
  // Once per target: a range of 20 variables does not receive one draw.
  RunToEnd(*this, interpreter_, Script({{10220, 0, {1, 1, 20, 0, 3, 1, 1000}}}));
  std::set<int32_t> values;
  for (int id = 1; id <= 20; ++id) values.insert(Var(id));
  EXPECT_GT(values.size(), 1u);
}

TEST_F(VariableCommands, EveryOperandKind) {
  system_.SetVariable(10, 20);
  system_.SetVariable(20, 333);
  system_.SaveTimes = 4;
  // Three members; actors 1 and 2 each wear item 7 and the party holds 12 more.
  TQelgPartyInfo& party = game_.State().Party;
  while (party.MemberCount > 0) party.RemoveMember(party.MemberId(0));
  for (int32_t id : {1, 2, 3}) party.AddMember(id);
  party.GainItem(7, 14);
  party.GainItem(31, 1);
  TQelgPlayer& actors = game_.State().Actors;
  actors.Actor(1).Equip(TQelgPlayerItem::kWeaponSlot, 7);
  actors.Actor(2).Equip(TQelgPlayerItem::kWeaponSlot, 7);
  actors.Actor(2).Equip(TQelgPlayerItem::kAccessorySlot, 31);
  actors.Actor(2).AgilityBonus = 55 - actors.Actor(2).Agility();
  party.Gold = 1500;
  party.SetTimer(90);
  for (int i = 0; i < 6; ++i) party.CountEscape();
  // The troop's second monster.
  TTestMonster monster(game_.State());
  monster.StoredDefense = 44;
  game_.State().TroopUnits = {nullptr, &monster};
  // The party on map 3 at (11, 12) facing right, on a map large enough that
  // the camera centres it: its feet at y 128 on the screen.
  BuildMap(40, 30);
  AddEvent(4, 5, 6).Direction = kDirLeft;
  Enter(11, 12, 3);
  party_.Direction = party_.Facing = kDirRight;
  struct Case {
    const char* what;
    int32_t kind, a, b;
    int32_t expected;
  } cases[] = {
      {"constant", 0, -45, 0, -45},
      {"variable", 1, 10, 0, 20},
      {"variable reference", 2, 10, 0, 333},
      {"items held", 4, 7, 0, 12},
      {"items equipped", 4, 7, 1, 2},
      {"item, unknown aspect", 4, 7, 2, 0},
      {"actor agility", 5, 2, 9, 55},
      {"actor equipment slot 4", 5, 2, 14, 31},
      {"actor, unknown aspect", 5, 2, 15, 0},
      {"party map", 6, 10001, 0, 3},
      {"party x", 6, 10001, 1, 11},
      {"party facing right as 6", 6, 10001, 3, 6},
      {"party screen y", 6, 10001, 5, 128},
      {"event 4 facing left as 4", 6, 4, 3, 4},
      {"character, unknown aspect", 6, 10001, 6, 0},
      {"gold", 7, 0, 0, 1500},
      {"timer seconds", 7, 1, 0, 90},
      {"members", 7, 2, 0, 3},
      {"saves", 7, 3, 0, 4},
      {"escapes", 7, 7, 0, 6},
      {"music tick without audio", 7, 8, 0, 0},
      {"other, unknown", 7, 9, 0, 0},
      {"monster defense", 8, 1, 5, 44},
      {"unknown kind", 9, 1, 1, 0},
  };
  for (const auto& c : cases) {
    system_.SetVariable(1, -1);
    RunToEnd(*this, interpreter_, Script({SetVar(1, 0, c.kind, c.a, c.b)}));
    EXPECT_EQ(Var(1), c.expected) << c.what;
  }
  // A character that does not exist stops the game.
  interpreter_.Start(0, Script({SetVar(1, 0, 6, 99, 0)}));
  EXPECT_THROW(interpreter_.Update(), ELookupError);
  game_.State().TroopUnits.clear();
}

TEST_F(VariableCommands, SwitchesOnOffToggleAndRefresh) {
  AddPageWatcher();
  system_.SetSwitch(5, 1);
  int refreshes = RunCountingRefreshes(Script({{10210, 0, {1, 3, 6, 2}},     // toggle 3..6
                                               {10210, 0, {1, 10, 5, 0}},    // empty range
                                               {10210, 0, {0, 8, 0, 0}},     // on
                                               {10210, 0, {0, 8, 0, 1}}}));  // off
  EXPECT_TRUE(Sw(3));
  EXPECT_TRUE(Sw(4));
  EXPECT_FALSE(Sw(5));
  EXPECT_TRUE(Sw(6));
  EXPECT_FALSE(Sw(8));
  for (int id = 7; id <= 10; ++id) EXPECT_FALSE(Sw(id)) << id;
  EXPECT_EQ(refreshes, 4);
}

TEST_F(VariableCommands, TimerCommandsReachTheParty) {
  AddPageWatcher();
  const TQelgPartyInfo& party = game_.State().Party;
  system_.SetVariable(3, 45);
  int refreshes = RunCountingRefreshes(Script({{10230, 0, {0, 0, 120}}}));
  EXPECT_EQ(party.TimerSeconds(), 120);
  refreshes += RunCountingRefreshes(Script({{10230, 0, {0, 1, 3}}, {10230, 0, {1, 0, 0, 1, 1}}}));
  EXPECT_EQ(party.TimerSeconds(), 45);
  EXPECT_TRUE(party.TimerActive);
  EXPECT_TRUE(party.TimerVisible);
  EXPECT_TRUE(party.TimerInBattle);
  refreshes += RunCountingRefreshes(Script({{10230, 0, {2}}}));
  EXPECT_FALSE(party.TimerActive) << "stopped";
  EXPECT_EQ(refreshes, 4);
}

// The frame (counted from 1) in which variable 1 first reached `value`, or 0.
int FrameReaching(ScriptTest& t, std::function<void()> frame, std::function<int32_t()> read, int32_t value,
                  int limit) {
  (void)t;
  for (int f = 1; f <= limit; ++f) {
    frame();
    if (read() >= value) return f;
  }
  return 0;
}

TEST_F(VariableCommands, WaitPutsTheNextLineExactlySoManyFramesLater) {
  struct Case {
    int32_t tenths;
    int frames;
  } cases[] = {{10, 60}, {0, 1}, {-5, 1}, {3, 18}};
  for (const auto& c : cases) {
    system_.SetVariable(1, 0);
    interpreter_.Start(0, Script({AddConst(1, 1), Wait(c.tenths), AddConst(1, 1)}));
    Frame();
    ASSERT_EQ(Var(1), 1);
    int later = FrameReaching(*this, [&] { Frame(); }, [&] { return Var(1); }, 2, 1000);
    EXPECT_EQ(later, c.frames) << c.tenths << " tenths";
  }
  // Waits are computed wide: a huge wait does not wrap to a short one.
  interpreter_.Start(0, Script({Wait(2147483647)}));
  Frame();
  EXPECT_EQ(interpreter_.WaitFrames, 2147483647 - 1);
}

TEST_F(VariableCommands, WaitInAParallelScriptActsBeforeTheScriptWraps) {
  AddCommonEvent(1, 4, Script({AddConst(1, 1), Wait(10), AddConst(2, 1)}));
  Frame();
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(Var(2), 0);
  int later = FrameReaching(*this, [&] { Frame(); }, [&] { return Var(2); }, 1, 1000);
  EXPECT_EQ(later, 60);
  EXPECT_EQ(Var(1), 1);
}

TEST_F(VariableCommands, KeyInputWaitsForAnAcceptedKey) {
  // Only decision is accepted: directions are ignored, decision stores 5.
  interpreter_.Start(0, Script({{11610, 0, {9, 1, 0, 1, 0}}, AddConst(1, 1)}));
  Frame();
  EXPECT_TRUE(interpreter_.WaitingKey);
  Frame(kButtonDown);
  Frame(kButtonLeft);
  EXPECT_EQ(Var(9), 0);
  EXPECT_EQ(Var(1), 0);
  Frame();  // release
  Frame(kButtonDecision);
  EXPECT_EQ(Var(9), 5);
  EXPECT_EQ(Var(1), 1);
  EXPECT_FALSE(interpreter_.IsRunning());
}

TEST_F(VariableCommands, KeyInputWithDirectionsAndCancel) {
  struct Case {
    uint16_t buttons;
    int32_t code;
  } cases[] = {{kButtonDown, 1}, {kButtonLeft, 2}, {kButtonRight, 3}, {kButtonUp, 4}, {kButtonCancel, 6},
               {kButtonUp | kButtonCancel, 6}, {kButtonUp | kButtonDown, 4}};
  for (const auto& c : cases) {
    system_.SetVariable(9, 0);
    interpreter_.Start(0, Script({{11610, 0, {9, 1, 1, 0, 1}}}));
    Frame();
    Frame(c.buttons);
    EXPECT_EQ(Var(9), c.code) << c.buttons;
    EXPECT_FALSE(interpreter_.WaitingKey);
    Frame();
  }
}

TEST_F(VariableCommands, KeyInputEndsWhateverTheVariableId) {
  // The key is stored nowhere (id 0), yet the wait ends on the key itself.
  for (int32_t id : {0, -3, 300}) {
    interpreter_.Start(0, Script({{11610, 0, {id, 1, 0, 1, 0}}, AddConst(1, 1)}));
    system_.SetVariable(1, 0);
    Frame();
    Frame(kButtonDecision);
    EXPECT_FALSE(interpreter_.WaitingKey) << id;
    EXPECT_EQ(Var(1), 1) << id;
    Frame();
  }
  EXPECT_EQ(Var(300), 5);
}

TEST_F(VariableCommands, KeyInputWithoutWaitReadsHeldKeys) {
  input_.SetScriptedButtons(kButtonRight);
  input_.Update();
  interpreter_.Start(0, Script({{11610, 0, {9, 0, 1, 1, 1}}}));
  interpreter_.Update();
  EXPECT_EQ(Var(9), 3);
  input_.SetScriptedButtons(0);
  input_.Update();
  interpreter_.Start(0, Script({{11610, 0, {9, 0, 1, 1, 1}}}));
  interpreter_.Update();
  EXPECT_EQ(Var(9), 0);
}

TEST_F(VariableCommands, KeyInputWaitsWhileTheMessageWindowIsUp) {
  interpreter_.Start(0, Script({{11610, 0, {9, 1, 0, 1, 0}}}));
  Frame();
  window_.Begin();
  Frame(kButtonDecision);
  EXPECT_TRUE(interpreter_.WaitingKey);
  EXPECT_EQ(Var(9), 0);
}

// The character operand on a real world: a map event's map id is 0 from the start and stays 0
// when the event is placed, as the map event commands keep it.
using CharacterOperands = ScriptTest;

TEST_F(CharacterOperands, AMapEventsMapIdIsZeroBeforeAndAfterItMoves) {
  AddEvent(1, 3, 4);
  Enter(10, 10, 2);
  struct Case {
    const char* what;
    std::vector<TLine> before;
    int32_t character, aspect;
    int32_t expected;
  } cases[] = {
      {"event map id as the map is set up", {}, 1, 0, 0},
      {"event x", {}, 1, 1, 3},
      {"party map id", {}, 10001, 0, 2},
      {"event map id after it was placed", {{10860, 0, {1, 0, 4, 5}}}, 1, 0, 0},
      {"event y after it was placed", {}, 1, 2, 5},
      {"event map id after a swap with itself", {{10870, 0, {1, 1}}}, 1, 0, 0},
  };
  for (const auto& c : cases) {
    std::vector<TLine> lines = c.before;
    lines.push_back(SetVar(1, 0, 6, c.character, c.aspect));
    system_.SetVariable(1, -1);
    interpreter_.Start(0, Script(std::span<const TLine>(lines)));
    interpreter_.Update();
    EXPECT_EQ(system_.Variable(1), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace kelvast::test
