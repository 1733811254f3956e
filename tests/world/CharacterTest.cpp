// Characters: step and jump timing, route commands and their frame counts, collisions, facing and saved values.
#include "WorldFixture.h"

#include <set>

#include "data/Stream.h"

namespace kelvast {
namespace {

using CharacterTest = WorldTest;

// Builds a move route from bare command codes, every other field of each item left at its default,
// and encodes it into the byte form StartForcedRoute takes; in these tests Route({1}) moves an
// event one tile right.
std::vector<uint8_t> Route(std::initializer_list<int32_t> codes) {
  std::vector<TQelMoveRouteItem> items;
  for (int32_t code : codes) {
    TQelMoveRouteItem item;
    item.Code = code;
    items.push_back(item);
  }
  return EncodeMoveRoute(items);
}

TEST_F(CharacterTest, AStepAtSpeedFourTakesEightFramesOfTwoPixels) {
  AddEvent(1, 5, 5).MoveSpeed = 4;
  Enter(0, 0);
  auto& event = Event(1);
  event.StartForcedRoute(Route({1}), 3, false, false);
  std::vector<int32_t> remaining, screenX;
  // Nine frames are sampled so the last one shows the event at rest after the eight-frame step.
  for (int i = 0; i < 9; ++i) {
    Step();
    remaining.push_back(event.MoveRemaining);
    screenX.push_back(event.ScreenX());
  }
  // A tile is 256 move units and 16 pixels, so 32 units a frame is 2 pixels: MoveRemaining falls
  // from 224 to 0 in eight frames while the screen x climbs from 88 by 2 until it reaches 104, one
  // tile on.
  EXPECT_EQ(remaining, (std::vector<int32_t>{224, 192, 160, 128, 96, 64, 32, 0, 0}));
  EXPECT_EQ(screenX, (std::vector<int32_t>{88 + 2, 88 + 4, 88 + 6, 88 + 8, 88 + 10, 88 + 12, 88 + 14, 104, 104}));
  EXPECT_EQ(event.X, 6);
  EXPECT_FALSE(event.ForcedRouteActive);  // a non-repeating route ends with its last step
}

TEST_F(CharacterTest, ARouteAtFrequencyThreeStartsItsStepsSeventyTwoFramesApart) {
  AddEvent(1, 2, 5).MoveSpeed = 4;
  Enter(0, 0);
  auto& event = Event(1);
  event.StartForcedRoute(Route({1, 1, 1}), 3, false, false);
  std::vector<int32_t> starts;
  // X changes as soon as a step begins, so each recorded frame is a step start; with eight frames
  // of movement, 64 frames of rest lie between starts at this frequency.
  int32_t lastX = event.X;
  for (int frame = 0; frame < 300; ++frame) {
    Step();
    if (event.X != lastX) starts.push_back(frame);
    lastX = event.X;
  }
  EXPECT_EQ(starts, (std::vector<int32_t>{0, 72, 144}));
}

TEST_F(CharacterTest, AJumpAtSpeedFourTakesElevenFramesAndArcsSixteenPixels) {
  AddEvent(1, 5, 5).MoveSpeed = 4;
  Enter(0, 0);
  auto& event = Event(1);
  // Codes 24 and 25 enclose the two right moves, which become one jump from X 5 to X 7 rather than
  // two steps.
  event.StartForcedRoute(Route({24, 1, 1, 25}), 3, false, false);
  int frames = 0;
  int32_t highest = 0;
  do {
    Step();
    ++frames;
    highest = std::max(highest, event.JumpHeight());
  } while (event.MoveRemaining > 0 && frames < 50);
  EXPECT_EQ(frames, 11);
  // 8 * 8 / 1024 is integer division and comes to 0, so the highest point expected is exactly 16.
  EXPECT_EQ(highest, 16 - 8 * 8 / 1024);  // nearest the middle at 136: 8 short of it
  EXPECT_EQ(event.X, 7);
  EXPECT_FALSE(event.Jumping);
}

TEST_F(CharacterTest, JumpsOntoAHeldTileAreRefusedAndJumpsInPlaceAlwaysGo) {
  AddEvent(1, 5, 5);
  AddEvent(2, 6, 5);
  Enter(0, 0);
  auto& event = Event(1);
  EXPECT_FALSE(event.JumpTo(6, 5));
  EXPECT_EQ(event.Facing, kDirRight);  // the jump turned the sprite even though refused
  EXPECT_EQ(event.MoveRemaining, 0);
  EXPECT_TRUE(event.JumpTo(5, 5));
  EXPECT_TRUE(event.Jumping);
  // Row 0: the entry test of a jump looks at the right-hand bit.
  auto& chipSet = DataBase().ChipSets.Obtain(1);
  // Both target tiles get the same upper chip, whose passability is 15 with only the right-hand
  // bit cleared; just the jump to row 0 is refused, so the check depends on the row.
  chipSet.UpperPassability[7] = 15 & ~kPassRight;
  SetUpper(3, 0, 10007);
  SetUpper(3, 1, 10007);
  auto& other = Event(2);
  EXPECT_FALSE(other.JumpTo(3, 0));
  EXPECT_TRUE(other.JumpTo(3, 1));
}

TEST_F(CharacterTest, FaceCommandsAtFrequencyEightRunSeveralInOneFrame) {
  AddEvent(1, 5, 5);
  Enter(0, 0);
  auto& event = Event(1);
  // Up, right, down, left, then a wait that stops the frame.
  event.StartForcedRoute(Route({12, 13, 14, 15, 23, 12}), 8, false, false);
  // The four face commands and the wait all run in this one frame, leaving the index on the
  // command after the wait.
  Step();
  EXPECT_EQ(event.ForcedRouteIndex, 5);
  EXPECT_EQ(event.Facing, kDirLeft);
  // A repeating route of face commands only goes once around in a frame.
  event.StartForcedRoute(Route({16, 16, 16}), 8, true, false);
  Step();
  EXPECT_EQ(event.ForcedRouteIndex, 0);
  EXPECT_EQ(event.Facing, kDirDown);  // left turned right three times: up, right, down
}

TEST_F(CharacterTest, RefusedStepsRetryOrSkipByTheRoutesFlag) {
  AddEvent(1, 5, 5);
  SetLower(6, 5, kRock);
  Enter(0, 0);
  auto& event = Event(1);
  event.Facing = event.Direction = kDirDown;
  // The last argument is false, so the refused move right stays the current command and is retried
  // each frame.
  event.StartForcedRoute(Route({1, 2}), 8, false, false);
  Steps(3);
  EXPECT_EQ(event.ForcedRouteIndex, 0);  // tried again every frame
  EXPECT_EQ(event.Facing, kDirRight);
  event.Facing = event.Direction = kDirUp;
  // With the last argument true the refused command is skipped and code 2 moves the event down in
  // the same frame.
  event.StartForcedRoute(Route({1, 2}), 8, false, true);
  Step();
  EXPECT_EQ(event.Y, 6);  // skipped the refused step and went down
  // Twenty frames let the downward step finish before the event is reset by hand.
  Steps(20);
  event.StartForcedRoute(Route({11}), 8, false, true);
  event.Direction = kDirRight;
  event.Facing = kDirUp;
  event.X = 5;
  event.Y = 5;
  Step();
  EXPECT_EQ(event.Facing, kDirUp);  // a forward step never turns the sprite
}

TEST_F(CharacterTest, DiagonalsPassACornerWhenEitherPathIsOpen) {
  AddEvent(1, 5, 5);
  SetLower(6, 5, kRock);
  SetLower(4, 4, kRock);
  SetLower(5, 4, kRock);
  Enter(0, 0);
  auto& event = Event(1);
  event.Move(kDirDownRight);  // right is blocked, down then right is open
  EXPECT_EQ(event.MoveRemaining, 256);
  EXPECT_EQ(event.X, 6);
  EXPECT_EQ(event.Y, 6);
  // The step is dropped and the event put back so the second move starts from (5, 5) at rest.
  event.MoveRemaining = 0;
  event.X = 5;
  event.Y = 5;
  event.Facing = kDirDown;
  event.Move(kDirUpLeft);  // up blocked, left then up blocked at (4, 4)
  EXPECT_EQ(event.MoveRemaining, 0);
  EXPECT_EQ(event.Facing, kDirUp);  // a down facing turns up for an up-left move, even when refused
}

TEST_F(CharacterTest, CollisionsByLayerOverlapAndThrough) {
  struct Case {
    const char* what;
    uint8_t moverLayer, otherLayer;
    bool overlapForbidden, through;
    bool moves;
  } cases[] = {
      {"same level blocks", 1, 1, false, false, false},
      {"below passes over above", 0, 2, false, false, true},
      {"overlap forbidden across layers", 0, 2, true, false, false},
      {"through passes everything", 1, 1, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Events are cleared for each case so the previous case's events do not block this one; Enter
    // then builds the live events from the pages.
    map_.Events.Clear();
    AddEvent(1, 5, 5).Layer = c.moverLayer;
    auto& other = AddEvent(2, 6, 5);
    other.Layer = c.otherLayer;
    other.OverlapForbidden = c.overlapForbidden;
    Enter(0, 0);
    // Through is set on the live event after Enter, since Enter builds the events from their
    // pages.
    Event(1).Through = c.through;
    Event(1).Move(kDirRight);
    EXPECT_EQ(Event(1).MoveRemaining > 0, c.moves);
  }
}

TEST_F(CharacterTest, ScreenPositionOnALoopingMapWrapsNearTheSeam) {
  BuildMap(40, 30, 2);
  AddEvent(1, 0, 5);
  Enter(39, 5);
  // Scrolled to the right edge, tile 0 shows just right of the seam.
  gameMap_.SetScrollX(39 * 256);
  EXPECT_EQ(Event(1).ScreenX(), 24);
  EXPECT_TRUE(Event(1).IsOnScreen());
}

TEST_F(CharacterTest, AnimationRestsOnTheMiddlePoseOrKeepsStepping) {
  AddEvent(1, 5, 5).AnimationType = 0;
  AddEvent(2, 7, 5).AnimationType = 1;
  Enter(0, 0);
  Steps(200);
  // After 200 frames the resting animation must sit on an odd frame, while type 1 must pass
  // through four different frames within 60.
  EXPECT_EQ(Event(1).Frame % 2, 1);
  std::set<int32_t> frames;
  for (int i = 0; i < 60; ++i) {
    Step();
    frames.insert(Event(2).Frame);
  }
  EXPECT_EQ(frames.size(), 4u);
}

TEST_F(CharacterTest, RouteCommandsSaturateAndFacingUnlockRespectsFixedAnimations) {
  auto& page = AddEvent(1, 5, 5);
  page.AnimationType = 3;
  Enter(0, 0);
  auto& event = Event(1);
  EXPECT_TRUE(event.FacingLocked);
  event.Speed = 6;
  event.Transparency = 7;
  // Speed and transparency already stand at their ceilings of 6 and 7, so the raising commands
  // leave them there, and the facing lock that animation type 3 sets stays on.
  event.StartForcedRoute(Route({28, 28, 30, 30, 30, 30, 30, 30, 30, 40, 27}), 8, false, false);
  Steps(2);
  EXPECT_EQ(event.Speed, 6);
  EXPECT_EQ(event.Transparency, 7);
  EXPECT_TRUE(event.FacingLocked);
}

TEST_F(CharacterTest, RouteSwitchCommandRefreshesPagesInTheSameFrame) {
  AddEvent(1, 5, 5);
  auto& second = map_.Events.Obtain(1).Pages.Obtain(2);
  second.Condition.Flags = TQelEventCondition::kSwitchA;
  second.Condition.SwitchA = 4;
  second.SpriteName = "Second";
  Enter(0, 0);
  std::vector<TQelMoveRouteItem> items(1);
  items[0].Code = 32;
  items[0].SwitchId = 4;
  Event(1).StartForcedRoute(EncodeMoveRoute(items), 8, false, false);
  Step();
  // The switch command sets switch 4 and the event's pages are reselected in the same Step, so
  // page 2 and its sprite show at once.
  EXPECT_EQ(system_.Switch(4), 1);
  EXPECT_EQ(Event(1).PageId(), 2);
  EXPECT_EQ(Event(1).SpriteName, "Second");
}

TEST_F(CharacterTest, SavedValuesOutsideTheirRangesComeBackInside) {
  AddEvent(1, 5, 5);
  Enter(0, 0);
  auto& event = Event(1);
  event.Speed = 99;
  event.Frequency = -3;
  event.Direction = 200;
  event.Facing = 9;
  event.Transparency = 40;
  event.MoveRemaining = 100000;
  event.Layer = 7;
  event.AnimationType = 12;
  // Each field is out of range before encoding: speed 99 comes back 6, frequency -3 as 1,
  // direction 200 as up-left, facing 9 as left, transparency 40 as 7, 100000 remaining as 256,
  // layer 7 as 2 and animation type 12 as 5.
  auto bytes = event.Encode();
  // A new event in the same world with Id 1 receives the bytes, so the page it finds comes from
  // the map, not from the copied object.
  TQelgEventItem copy(world_);
  copy.SetId(1);
  TByteReader reader(bytes);
  copy.ReadFromStream(reader);
  EXPECT_EQ(copy.Speed, 6);
  EXPECT_EQ(copy.Frequency, 1);
  EXPECT_EQ(copy.Direction, kDirUpLeft);
  EXPECT_EQ(copy.Facing, kDirLeft);
  EXPECT_EQ(copy.Transparency, 7);
  EXPECT_EQ(copy.MoveRemaining, 256);
  EXPECT_EQ(copy.Layer, 2);
  EXPECT_EQ(copy.AnimationType, 5);
  // The page route and the rest survive the trip.
  EXPECT_EQ(copy.PageId(), 1);
  EXPECT_EQ(copy.X, 5);
}

TEST_F(CharacterTest, PageValuesAreClampedWhereTheyEnter) {
  auto& page = AddEvent(1, 5, 5);
  page.MoveSpeed = 40;
  page.MoveFrequency = 0;
  page.Direction = 9;
  page.Layer = 5;
  page.AnimationType = 9;
  Enter(0, 0);
  auto& event = Event(1);
  EXPECT_EQ(event.Speed, 6);
  EXPECT_EQ(event.Frequency, 1);
  EXPECT_EQ(event.Direction, kDirLeft);
  EXPECT_EQ(event.Layer, 2);
  EXPECT_EQ(event.AnimationType, 5);
  // A forced route's frequency of 77 is held to 8 only while the route runs; ending it brings back
  // the page's frequency, which was clamped from 0 to 1.
  event.StartForcedRoute(Route({1}), 77, false, false);
  EXPECT_EQ(event.Frequency, 8);
  event.EndForcedRoute();
  EXPECT_EQ(event.Frequency, 1);
}

}  // namespace
}  // namespace kelvast
