// Map events: page selection by condition, starting and facing, autonomous movers, deferred map changes and the saved states.
#include "WorldFixture.h"

#include "data/CatalogJson.h"
#include "data/Stream.h"

namespace kelvast {
namespace {

using EventTest = WorldTest;

TEST_F(EventTest, TheHighestApplicablePageWinsAndASwitchChangeReselects) {
  AddEvent(1, 5, 5).SpriteName = "Page1";
  auto& pages = map_.Events.Obtain(1).Pages;
  auto& page2 = pages.Obtain(2);
  page2.Condition.Flags = TQelEventCondition::kSwitchA;
  page2.Condition.SwitchA = 3;
  page2.SpriteName = "Page2";
  auto& page3 = pages.Obtain(3);
  page3.Condition.Flags = TQelEventCondition::kVariable | TQelEventCondition::kItem;
  page3.Condition.VariableId = 2;
  page3.Condition.VariableValue = 10;
  page3.Condition.ItemId = 7;
  page3.SpriteName = "Page3";
  Enter(0, 0);
  EXPECT_EQ(Event(1).PageId(), 1);
  system_.SetSwitch(3, 1);
  gameMap_.Events.RefreshAll();
  EXPECT_EQ(Event(1).PageId(), 2);
  system_.SetVariable(2, 10);
  gameMap_.Events.RefreshAll();
  EXPECT_EQ(Event(1).PageId(), 2);  // the party does not hold the item
  for (int32_t id = 1; id <= 7; ++id) DataBase().Items.Obtain(id);
  game_.State().Party.GainItem(7, 1);
  gameMap_.Events.RefreshAll();
  EXPECT_EQ(Event(1).PageId(), 3);
  EXPECT_EQ(Event(1).SpriteName, "Page3");
  system_.SetVariable(2, 9);
  gameMap_.Events.RefreshAll();
  EXPECT_EQ(Event(1).PageId(), 2);
}

TEST_F(EventTest, AnEventWithoutAValidPageIsThroughAndKeepsItsPlace) {
  auto& page = AddEvent(1, 5, 5);
  page.Condition.Flags = TQelEventCondition::kSwitchA;
  page.Condition.SwitchA = 1;
  Enter(0, 0);
  EXPECT_EQ(Event(1).PageId(), 0);
  EXPECT_EQ(Event(1).Trigger(), kTriggerNone);
  EXPECT_TRUE(Event(1).Through);
  EXPECT_EQ(Event(1).X, 5);
}

TEST_F(EventTest, ActionKeyEventTurnsToFaceThePartyAndBack) {
  AddEvent(1, 5, 4).Direction = kDirLeft;
  Enter(5, 5);
  party_.Direction = party_.Facing = kDirUp;
  Step(kButtonDecision);
  auto& event = Event(1);
  EXPECT_TRUE(event.Started);
  EXPECT_TRUE(event.Busy);
  EXPECT_TRUE(event.StartedByKey);
  EXPECT_EQ(event.Facing, kDirDown);
  EXPECT_EQ(event.Direction, kDirLeft);
  event.UpdateFacing();  // the interpreter's call when the script ends
  EXPECT_EQ(event.Facing, kDirLeft);
}

TEST_F(EventTest, EmptyScriptsDoNotStartAndAutostartRepeats) {
  auto& page = AddEvent(1, 5, 5);
  page.Trigger = kTriggerAutostart;
  auto& quiet = AddEvent(2, 7, 5);
  quiet.Trigger = kTriggerAutostart;
  quiet.Script.Clear();
  quiet.Script.Add().Code = 0;
  Enter(0, 0);
  Step();
  EXPECT_TRUE(Event(1).Started);
  EXPECT_FALSE(Event(2).Started);
  Event(1).Started = 0;  // taken by the interpreter
  Step();
  EXPECT_TRUE(Event(1).Started);
}

TEST_F(EventTest, TouchTriggersUnderAndBesideTheHero) {
  auto& below = AddEvent(1, 6, 5);
  below.Layer = 0;
  below.Trigger = kTriggerHeroTouch;
  auto& wall = AddEvent(2, 5, 4);
  wall.Trigger = kTriggerHeroTouch;
  auto& bumper = AddEvent(3, 8, 5);
  bumper.Trigger = kTriggerEventTouch;
  Enter(5, 5);
  Step(kButtonRight);
  EXPECT_FALSE(Event(1).Started);  // starts when the step completes
  Steps(7, kButtonRight);
  EXPECT_TRUE(Event(1).Started);
  Event(1).Started = 0;
  Event(1).Busy = 0;
  party_.X = 5;
  party_.Y = 5;
  Step(kButtonUp);  // pushing against a same-level touch event starts it
  EXPECT_TRUE(Event(2).Started);
  // An event-touch event that bumps into the hero starts itself.
  party_.X = 7;
  party_.Y = 5;
  Event(3).StartForcedRoute(std::vector<uint8_t>{3}, 8, false, false);
  Step();
  EXPECT_TRUE(Event(3).Started);
}

TEST_F(EventTest, ARandomMoverAtFrequencyEightKeepsMovingWithoutAnEmptyRange) {
  auto& page = AddEvent(1, 10, 7);
  page.MoveType = kMoveRandom;
  page.MoveFrequency = 8;
  page.MoveSpeed = 6;
  Enter(0, 0);
  EXPECT_EQ(Event(1).MaxStopCount, 0);
  int32_t moves = 0;
  for (int i = 0; i < 400; ++i) {
    int32_t x = Event(1).X, y = Event(1).Y;
    Step();
    moves += Event(1).X != x || Event(1).Y != y;
  }
  EXPECT_GT(moves, 50);
}

TEST_F(EventTest, ABlockedRandomMoverKeepsTryingWithoutTurningUntilItsLimit) {
  auto& page = AddEvent(1, 5, 5);
  page.MoveType = kMoveUpDown;
  page.MoveFrequency = 7;  // wait 4
  page.AnimationType = 0;
  SetLower(5, 4, kRock);
  SetLower(5, 6, kRock);
  Enter(0, 0);
  auto& event = Event(1);
  int32_t highest = 0;
  for (int i = 0; i < 200; ++i) {
    Step();
    highest = std::max(highest, event.StopCount);
    EXPECT_EQ(event.MoveRemaining, 0);
  }
  EXPECT_EQ(highest, 4 + 60);
  EXPECT_EQ(event.X, 5);
}

TEST_F(EventTest, AMapChangeDuringTheWorldStepWaitsForItsEnd) {
  // Event 1's parallel step moves the party to map 2 while event 1 is running.
  AddEvent(1, 5, 5).Trigger = kTriggerParallel;
  AddEvent(2, 6, 5);
  Enter(0, 0);
  TQelgEventItem* first = &Event(1);
  bool sawSecondAlive = false;
  UseStubScripts().OnParallel = [&](const TQelgEventItem& event) {
    if (event.Id != 1 || party_.MapId != 1) return;
    party_.SetPosition(2, 3, 3);
    EXPECT_EQ(&gameMap_.Events.ById(1), first);  // nothing freed yet
    EXPECT_EQ(event.Id, 1);
    sawSecondAlive = gameMap_.SetupPending();
  };
  Step();
  EXPECT_TRUE(sawSecondAlive);
  EXPECT_FALSE(gameMap_.SetupPending());
  EXPECT_EQ(map_.Id, 2);
  EXPECT_EQ(party_.MapId, 2);
  EXPECT_EQ(party_.X, 3);
}

TEST_F(EventTest, AParallelProcessStepsOnceAFrameEvenWhenUpdatedEarly) {
  AddEvent(1, 5, 5);  // walks onto event 2's tile, updating event 2 before its turn
  // Event 2's parallel script counts its runs in variable 9.
  auto& counter = AddEvent(2, 6, 5);
  counter.Trigger = kTriggerParallel;
  counter.Script.Clear();
  auto& add = counter.Script.Add();
  add.Code = 10220;
  add.Params = {0, 9, 0, 1, 0, 1};
  counter.Script.Add().Code = 0;
  Enter(0, 0);
  Event(1).StartForcedRoute(std::vector<uint8_t>{1}, 8, false, false);
  Step();
  EXPECT_EQ(system_.Variable(9), 1);
}

TEST_F(EventTest, SavedEventStatesAreTakenOnlyWhenTheMapFileIsUnchanged) {
  AddEvent(1, 5, 5);
  Enter(0, 0);
  Event(1).X = 9;
  Event(1).Started = 1;
  party_.MapSaveCount = map_.SaveCount;
  auto bytes = gameMap_.Encode();
  struct Case {
    int32_t savedCount;
    int32_t x;
  } cases[] = {{map_.SaveCount, 9}, {map_.SaveCount + 1, 5}};
  for (const auto& c : cases) {
    Enter(0, 0);  // a fresh set-up, as loading does before the map state is read
    party_.MapSaveCount = c.savedCount;
    TByteReader reader(bytes);
    gameMap_.ReadFromStream(reader);
    EXPECT_EQ(Event(1).X, c.x);
    EXPECT_EQ(Event(1).PageId(), 1);
  }
}

TEST_F(EventTest, SavedValuesEqualToTheirDefaultsAreNotReplacedByThePagesOnLoad) {
  // A translucent random walker facing left whose route made it opaque, face down and
  // wait nothing: each value is its chunk default and differs from what its page gives.
  auto& page = AddEvent(1, 5, 5);
  page.Translucent = 1;
  page.Direction = kDirLeft;
  page.MoveType = 1;
  page.MoveFrequency = 4;
  Enter(0, 0);
  auto& event = Event(1);
  ASSERT_EQ(event.Transparency, 3);
  ASSERT_GT(event.MaxStopCount, 0);
  event.Transparency = 0;
  event.Direction = event.Facing = kDirDown;
  event.MaxStopCount = 0;
  event.Started = 1;
  event.Busy = 1;
  party_.MapSaveCount = map_.SaveCount;
  const auto bytes = gameMap_.Encode();
  const auto document = RecordToJson(gameMap_);
  for (const bool fromJson : {false, true}) {
    Enter(0, 0);  // a fresh set-up, as loading does before the map state is read
    party_.MapSaveCount = map_.SaveCount;
    if (fromJson) {
      RecordFromJson(gameMap_, document);
    } else {
      TByteReader reader(bytes);
      gameMap_.ReadFromStream(reader);
    }
    const auto& loaded = Event(1);
    EXPECT_EQ(loaded.PageId(), 1) << fromJson;
    EXPECT_EQ(loaded.Transparency, 0) << fromJson;
    EXPECT_EQ(loaded.Direction, kDirDown) << fromJson;
    EXPECT_EQ(loaded.Facing, kDirDown) << fromJson;
    EXPECT_EQ(loaded.MaxStopCount, 0) << fromJson;
    EXPECT_TRUE(loaded.Started && loaded.Busy) << fromJson;
    // Written again, the state is the same bytes.
    EXPECT_EQ(gameMap_.Encode(), bytes) << fromJson;
  }
}

TEST_F(EventTest, LookupsOfMissingEventsAreErrors) {
  AddEvent(1, 5, 5);
  Enter(0, 0);
  EXPECT_THROW(gameMap_.Events.ById(2), ELookupError);
  EXPECT_THROW(gameMap_.Events.ItemAt(1), ELookupError);
  EXPECT_THROW(gameMap_.Events.ItemAt(-1), ELookupError);
  EXPECT_EQ(&gameMap_.Events.ItemAt(0), &Event(1));
}

}  // namespace
}  // namespace kelvast
