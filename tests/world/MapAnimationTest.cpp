// The battle animation on the map: flashes per frame on the screen and the target, sounds once, placement, stops on map set-up, and saved animations resumed.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ScreenFixture.h"
#include "data/Errors.h"
#include "data/LD_Animation.h"
#include "world/LGD_Screen.h"

namespace kelvast::test {
namespace {

// Fixture for the map battle animation: database animation 1 draws the 96 x 96 Battle sheet
// "Burst" with one cell per frame. It has two flash timings at frame 3 and sound timings at frames
// 2 and 5. Event 1 stands at tile 5,5 and the map is entered at 10,7.
class MapAnimationTest : public ScreenTest {
 protected:
  // Each sound handed to the screen's SoundPlayer, paired with the screen's AnimationTick at that
  // moment; the resumed-screen test stores -1 instead of the tick.
  std::vector<std::pair<std::string, int32_t>> played_;

  void SetUp() override {
    ScreenTest::SetUp();
    // One 96 x 96 cell of index 1 at the sheet's top left.
    WriteIndexedPng(MediaPath("Battle", "Burst"), 96, 96, [](uint32_t, uint32_t) -> uint8_t { return 1; });
    // Animation 1 exists after this; ids 7 and 9 are never obtained, so the lookup tests use them
    // as absent records.
    auto& animation = DataBase().Animations.Obtain(1);
    animation.GraphicName = "Burst";
    for (auto& frame : animation.Frames) frame.Cells.Add();  // cell 0 at the centre, full size
    // Scope 2 is checked on the screen (FlashRed) and scope 1 on the target event (FlashGreen);
    // both timings use level 12 at frame 3.
    AddTiming(animation, 3, 2, 12).FlashRed = 31;
    AddTiming(animation, 3, 1, 12).FlashGreen = 20;
    // Sound-only timings: scope 0 and level 0, with the "(OFF)" name that AddTiming sets replaced
    // by a real file.
    AddTiming(animation, 2, 0, 0).Sound.FileName = "Hit";
    AddTiming(animation, 5, 0, 0).Sound.FileName = "Boom";
    AddEvent(1, 5, 5);
    Enter(10, 7);
    // The lambda captures this so it reads the tick at call time, which gives the numbers compared
    // against played_.
    screen_.SoundPlayer = [this](const TQelSound& sound) { played_.push_back({sound.FileName, screen_.AnimationTick}); };
  }

  // Appends a timing and returns it by reference so the caller can set one more field in the same
  // expression; the sound name defaults to "(OFF)".
  static TQelAnimationTimingItem& AddTiming(TQelAnimationItem& animation, int32_t frame, uint8_t scope, int32_t level) {
    auto& timing = animation.Timings.Add();
    timing.Frame = frame;
    timing.FlashScope = scope;
    timing.FlashStrength = level;
    timing.Sound.FileName = "(OFF)";
    return timing;
  }

  static TRect LitBox(const TGlimraBoard& board) {
    // The box starts inverted (left = width, right = 0), so a board with no lit pixel gives that
    // inverted rectangle; right and bottom are exclusive through x + 1 and y + 1.
    TRect box(board.Width(), board.Height(), 0, 0);
    for (int32_t y = 0; y < board.Height(); ++y)
      for (int32_t x = 0; x < board.Width(); ++x)
        if (board.ScanLine(y)[x] != 0) {
          box.Left = std::min(box.Left, x);
          box.Top = std::min(box.Top, y);
          box.Right = std::max(box.Right, x + 1);
          box.Bottom = std::max(box.Bottom, y + 1);
        }
    return box;
  }
};

TEST_F(MapAnimationTest, FlashLevelsFollowTheTableAndEachFramesSoundsPlayOnce) {
  screen_.ShowAnimation(1, 1, false);
  EXPECT_TRUE(screen_.AnimationPlaying);
  EXPECT_EQ(screen_.AnimationTarget, 1);
  auto& event = Event(1);
  // Level 12 at frame 3 gives 14, 12, 10, 8, 6, 4 from the frame before it, each frame two updates long.
  const std::vector<int32_t> levels = {0, 0, 14, 12, 10, 8, 6, 4, 0, 0};
  for (int32_t tick = 1; tick < 20; ++tick) {
    screen_.Update();
    // Each animation frame lasts two updates, so tick / 2 is the frame shown: tick 5 gives frame 2
    // and level 14, tick 7 gives frame 3 and level 12.
    const int32_t want = levels[static_cast<size_t>(tick / 2)];
    EXPECT_EQ(screen_.FlashLevel, want) << "tick " << tick;
    EXPECT_EQ(event.FlashLevel, want) << "tick " << tick;
    // The colours are only compared while a flash is showing.
    if (want > 0) {
      EXPECT_EQ(screen_.FlashRed, 31);
      EXPECT_EQ(event.FlashGreen, 20);
    }
  }
  for (int32_t tick = 20; tick < 40; ++tick) screen_.Update();
  EXPECT_TRUE(screen_.AnimationPlaying) << "twenty frames last forty updates";
  // This is the fortieth update since the start, and it ends the animation.
  screen_.Update();
  EXPECT_FALSE(screen_.AnimationPlaying);
  // Frame 2's sound on the second update of animation frame 1 (tick 3), frame 5's at tick 9.
  const std::vector<std::pair<std::string, int32_t>> sounds = {{"Hit", 3}, {"Boom", 9}};
  // Each sound appears exactly once, although its frame is shown for two updates.
  EXPECT_EQ(played_, sounds);
}

TEST_F(MapAnimationTest, ItIsPlacedOnItsTargetTheScreenOrTheWholeScreen) {
  auto& animation = DataBase().Animations.Obtain(1);
  const auto& event = Event(1);
  // A horizontal shake of 3 moves every placement 3 pixels right, which is the + 3 in the expected
  // x.
  screen_.ShakeX = 3;
  screen_.ShakeY = 0;
  struct {
    const char* What;
    uint8_t Scope, Position;
    bool Global;
  } cases[] = {
      {"on the target's feet", 0, 2, false},
      {"on the target's middle", 0, 1, false},
      {"on the target's head", 0, 0, false},
      {"at the screen's centre", 1, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    animation.Scope = c.Scope;
    animation.Position = c.Position;
    screen_.ShowAnimation(1, 1, c.Global);
    TGlimraBoard board(320, 240);
    screen_.DrawAnimation(board);
    // Feet place the cell's centre on ScreenY, the middle 12 pixels above it and the head 24 above
    // it.
    int32_t x = event.ScreenX() + 3, y = event.ScreenY() - (c.Position == 0 ? 24 : c.Position == 1 ? 12 : 0);
    // Screen scope centres on 160 + 3 for the shake and on 120: the expected box is 115..211 by
    // 72..168.
    if (c.Scope == 1) x = 163, y = 120;
    // The 96-pixel cell extends 48 each way from the point, clipped to the 320 x 240 board.
    const TRect want(std::max(x - 48, 0), std::max(y - 48, 0), std::min(x + 48, 320), std::min(y + 48, 240));
    EXPECT_EQ(LitBox(board), want);
  }
  // The whole screen: the frame repeats every 320 x 160 pixels from the weather layer's offset.
  animation.Scope = 0;
  screen_.WeatherScrollX = 16 * 100;
  screen_.WeatherScrollY = 16 * 60;
  // Target 10001 is the party; with the global flag the frame is tiled over the board.
  screen_.ShowAnimation(1, 10001, true);
  TGlimraBoard board(320, 240);
  screen_.DrawAnimation(board);
  // The first two points are 160 pixels apart vertically, one repeat of the tiling.
  const std::pair<int32_t, int32_t> inside[] = {{103, 60}, {103, 220}, {60, 13}};
  for (auto [x, y] : inside)
    EXPECT_NE(board.ScanLine(y)[x], 0) << x << "," << y;
  EXPECT_EQ(board.ScanLine(60)[200], 0) << "between the copies";
}

TEST_F(MapAnimationTest, TargetsAreCheckedWhenTheAnimationStarts) {
  try {
    // Target 99 has no event; the error carries the exact message checked below.
    screen_.ShowAnimation(1, 99, false);
    ADD_FAILURE() << "no error for a missing event";
  } catch (const ELookupError& error) {
    EXPECT_STREQ(error.what(), "Invalid Event!");
  }
  // A start that throws leaves no animation playing.
  EXPECT_FALSE(screen_.AnimationPlaying);
  EXPECT_THROW(screen_.ShowAnimation(7, 1, false), ELookupError);
  screen_.ShowAnimation(1, 10001, false);
  EXPECT_EQ(screen_.AnimationTargetCharacter(), &party_);
  screen_.ShowAnimation(1, 10003, false);
  EXPECT_EQ(screen_.AnimationTargetCharacter(), &ship_);
}

TEST_F(MapAnimationTest, AMapSetUpStopsAnimationsAimedAtEventsOnly) {
  screen_.ShowAnimation(1, 1, false);
  screen_.Update();
  // Entering again rebuilds the events, so an animation aimed at event 1 stops at once.
  Enter(3, 3);  // the events are made anew: the old target is gone
  EXPECT_FALSE(screen_.AnimationPlaying);
  screen_.Update();
  EXPECT_EQ(screen_.AnimationTargetCharacter(), nullptr);

  // A global animation on the party survives the map set-up below.
  screen_.ShowAnimation(1, 10001, true);
  screen_.Update();
  Enter(4, 4);
  EXPECT_TRUE(screen_.AnimationPlaying);
  for (int32_t tick = 2; tick < 8; ++tick) screen_.Update();
  EXPECT_EQ(screen_.AnimationTargetCharacter(), &party_);
  EXPECT_EQ(party_.FlashLevel, 12) << "the party still takes the target flash (tick 7: frame 3)";
}

TEST_F(MapAnimationTest, ASavedAnimationResumesWhereItWasOrStopsWhenItsPartsAreGone) {
  screen_.ShowAnimation(1, 1, false);
  for (int32_t tick = 0; tick < 5; ++tick) screen_.Update();
  // Saved after five updates, so the stream holds tick 5.
  const auto bytes = screen_.Encode();

  TQelgScreen resumed(world_);
  // Sounds from the resumed screen are marked -1 so they are told apart from the fixture's screen.
  resumed.SoundPlayer = [this](const TQelSound& sound) { played_.push_back({sound.FileName, -1}); };
  TByteReader reader(bytes);
  resumed.ReadFromStream(reader);
  EXPECT_TRUE(resumed.AnimationPlaying);
  EXPECT_EQ(resumed.AnimationTick, 5);
  // The first update brings the tick to 6, frame 3, which is why the event's level is 12 below.
  resumed.Update();  // the record and target are found again, the picture read from the Battle folder
  EXPECT_TRUE(resumed.AnimationPlaying);
  EXPECT_EQ(resumed.AnimationTargetCharacter(), &Event(1));
  // Width 96 shows the sheet was read again from the file and not taken from the stream.
  EXPECT_EQ(resumed.AnimationGraphic.Sheet.Width(), 96);
  EXPECT_EQ(Event(1).FlashLevel, 12) << "tick 6 shows frame 3";
  TGlimraBoard board(320, 240);
  resumed.DrawAnimation(board);
  EXPECT_NE(board.ScanLine(Event(1).ScreenY())[Event(1).ScreenX()], 0);

  struct {
    const char* What;
    int32_t AnimationId, Target;
  } gone[] = {{"the event is gone", 1, 42}, {"the animation is gone", 9, 1}};
  for (const auto& c : gone) {
    SCOPED_TRACE(c.What);
    TQelgScreen broken(world_);
    TByteReader again(bytes);
    broken.ReadFromStream(again);
    // Overwritten after reading, so the stream itself is valid and only the references are broken.
    broken.AnimationId = c.AnimationId;
    broken.AnimationTarget = c.Target;
    TGlimraBoard nothing(320, 240);
    // Drawing alone already stops the animation; the update afterwards must not restart it.
    broken.DrawAnimation(nothing);
    EXPECT_FALSE(broken.AnimationPlaying);
    broken.Update();
    EXPECT_FALSE(broken.AnimationPlaying);
  }
}

}  // namespace
}  // namespace kelvast::test
