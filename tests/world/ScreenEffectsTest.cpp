// Screen tone, flash and shake timing, and the weather's particles, strengths and drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "ScreenFixture.h"
#include "state/Random.h"
#include "world/LGD_Screen.h"

namespace kelvast::test {
namespace {

// Each screen stands alone on a test game's world (its random streams, its characters).
class ScreenEffectsTest : public ::testing::Test {
 protected:
  // Each test gets a fresh TTestGame, and every TQelgScreen built in it stands on that game's
  // world.
  TTestGame game_;
  TWorld& world_ = game_.World();
};
using ScreenTint = ScreenEffectsTest;
using ScreenFlash = ScreenEffectsTest;
using ScreenShake = ScreenEffectsTest;
using ScreenWeather = ScreenEffectsTest;
using ScreenColour = ScreenEffectsTest;

TEST_F(ScreenTint, ArrivesExactlyWhenItsFramesRunOut) {
  struct {
    const char* What;
    int32_t Frames;
    int32_t Red, Green, Blue, Saturation;
  } cases[] = {
      {"over 60 frames", 60, 0, 50, 200, 0},
      {"over 7 frames", 7, 130, 99, 1, 160},
      {"over 1 frame", 1, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TQelgScreen screen(world_);
    // Tint only sets the goal. Red starts at the neutral 100, and each update steps along the
    // line, so over 60 frames toward 0, update 30 gives 100 + (0 - 100) × 30/60 = 50.
    screen.Tint(c.Red, c.Green, c.Blue, c.Saturation, c.Frames);
    EXPECT_EQ(screen.Red, 100.0) << "nothing moves before the first update";
    for (int32_t k = 1; k <= c.Frames; ++k) {
      screen.Update();
      // A straight line from the old tone to the target.
      EXPECT_NEAR(screen.Red, 100.0 + (c.Red - 100.0) * k / c.Frames, 1e-9) << "update " << k;
      EXPECT_NEAR(screen.Saturation, 100.0 + (c.Saturation - 100.0) * k / c.Frames, 1e-9) << "update " << k;
      // Before the last update the tone has not yet arrived; exact arrival comes only on update
      // Frames.
      if (k < c.Frames) {
        EXPECT_NE(screen.Red, c.Red) << "update " << k;
      }
    }
    EXPECT_EQ(screen.Red, c.Red);
    EXPECT_EQ(screen.Green, c.Green);
    EXPECT_EQ(screen.Blue, c.Blue);
    EXPECT_EQ(screen.Saturation, c.Saturation);
    EXPECT_EQ(screen.TintFrames, 0);
    screen.Update();
    EXPECT_EQ(screen.Red, c.Red) << "the tone stays";
  }
}

TEST_F(ScreenTint, NoFramesOrNegativeFramesApplyAtOnce) {
  for (int32_t frames : {0, -1, -600}) {
    SCOPED_TRACE(frames);
    TQelgScreen screen(world_);
    // Frames of 0 or less take effect inside Tint itself, so the values are already set before any
    // update and TintFrames is 0.
    screen.Tint(20, 40, 60, 80, frames);
    EXPECT_EQ(screen.TintFrames, 0);
    EXPECT_EQ(screen.Red, 20.0);
    EXPECT_EQ(screen.Saturation, 80.0);
    screen.Update();
    EXPECT_EQ(screen.Green, 40.0);
    EXPECT_EQ(screen.ToneBlue(), 60);
  }
}

TEST_F(ScreenFlash, FallsLinearlyAndReachesZeroOnTheLastUpdate) {
  TQelgScreen screen(world_);
  // Level 31 over 10 frames falls by 31/10 = 3.1 on each update and reaches exactly 0 on the
  // tenth.
  screen.Flash(31, 20, 10, 31, 10);
  EXPECT_EQ(screen.FlashLevelNow(), 31);
  for (int32_t k = 1; k <= 10; ++k) {
    const double before = screen.FlashLevel;
    screen.Update();
    EXPECT_NEAR(before - screen.FlashLevel, 3.1, 1e-9) << "update " << k;
  }
  EXPECT_EQ(screen.FlashLevel, 0.0);
  EXPECT_EQ(screen.FlashFrames, 0);
  EXPECT_EQ(screen.FlashRed, 31) << "the colour stays";
}

TEST_F(ScreenFlash, KeepsColoursLevelsAndFramesInRange) {
  struct {
    const char* What;
    int32_t Red, Green, Blue, Level, Frames;
    int32_t WantRed, WantGreen, WantBlue;
    double WantLevel;
    int32_t WantFrames;
  } cases[] = {
      {"in range", 31, 0, 15, 20, 6, 31, 0, 15, 20.0, 6},
      {"above 31", 99, 32, 40, 99, 6, 31, 31, 31, 31.0, 6},
      {"below 0", -1, -50, 0, -7, 6, 0, 0, 0, 0.0, 6},
      {"negative frames", 10, 10, 10, 10, -3, 10, 10, 10, 10.0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TQelgScreen screen(world_);
    screen.Flash(c.Red, c.Green, c.Blue, c.Level, c.Frames);
    EXPECT_EQ(screen.FlashRed, c.WantRed);
    EXPECT_EQ(screen.FlashGreen, c.WantGreen);
    EXPECT_EQ(screen.FlashBlue, c.WantBlue);
    EXPECT_EQ(screen.FlashLevel, c.WantLevel);
    EXPECT_EQ(screen.FlashFrames, c.WantFrames);
    screen.Update();
    EXPECT_TRUE(std::isfinite(screen.FlashLevel));
    EXPECT_GE(screen.FlashLevel, 0.0);
  }
  // A flash without frames lasts until the next update.
  TQelgScreen screen(world_);
  screen.Flash(31, 31, 31, 25, 0);
  EXPECT_EQ(screen.FlashLevelNow(), 25);
  screen.Update();
  EXPECT_EQ(screen.FlashLevel, 0.0);
}

TEST_F(ScreenShake, MovesAtMostSevenPixelsTowardItsSineGoalAndEndsAtZero) {
  TQelgScreen screen(world_);
  // Strength 5 and speed 5 over 60 frames. The opening values are the expected ShakeX of updates 1
  // to 7; only x shakes, and each step is at most 7 pixels.
  screen.Shake(5, 5, 60);
  // The first updates, worked out from the sine table by hand.
  const std::vector<int32_t> opening = {3, 9, 10, 7, 1, -6, -10};
  int32_t previous = 0;
  int32_t largestStep = 0;
  int32_t widest = 0;
  for (int32_t k = 1; k <= 60; ++k) {
    screen.Update();
    if (static_cast<size_t>(k) <= opening.size()) {
      EXPECT_EQ(screen.ShakeX, opening[static_cast<size_t>(k - 1)]) << k;
    }
    const int32_t step = std::abs(screen.ShakeX - previous);
    EXPECT_LE(step, 7) << "update " << k;
    largestStep = std::max(largestStep, step);
    widest = std::max(widest, std::abs(screen.ShakeX));
    EXPECT_LE(std::abs(screen.ShakeX), 11);
    EXPECT_EQ(screen.ShakeY, 0);
    previous = screen.ShakeX;
  }
  EXPECT_EQ(largestStep, 7);
  EXPECT_GE(widest, 10);
  // The last of the 60 updates brings ShakeX back to 0.
  EXPECT_EQ(screen.ShakeX, 0) << "the last update returns the screen";
  EXPECT_EQ(screen.ShakeFrames, 0);
}

TEST_F(ScreenShake, NegativeValuesNeverPushTheScreenAway) {
  struct {
    const char* What;
    int32_t Strength, Speed, Frames;
  } cases[] = {
      {"negative strength", -5, 5, 100},
      {"negative speed", 5, -9, 100},
      {"both negative", -9, -9, 100},
      {"negative frames", 5, 5, -20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TQelgScreen screen(world_);
    // Negative strength, speed and frames are stored as at least 0. With a negative strength, the
    // bound 2 × 0 + 1 keeps ShakeX within 1 pixel.
    screen.Shake(c.Strength, c.Speed, c.Frames);
    EXPECT_GE(screen.ShakeStrength, 0);
    EXPECT_GE(screen.ShakeSpeed, 0);
    EXPECT_GE(screen.ShakeFrames, 0);
    for (int32_t k = 0; k < 100; ++k) {
      screen.Update();
      ASSERT_LE(std::abs(screen.ShakeX), 2 * std::max(c.Strength, 0) + 1) << "update " << k;
    }
    EXPECT_EQ(screen.ShakeX, 0);
  }
}

// Snow particles two pixels apart in a row, all alive, so each drawn flake is four pixels.
void LineUpSnow(TQelgScreen& screen) {
  // X steps by 3, so the two-pixel flakes never touch and the lit count is a plain multiple of the
  // flakes drawn.
  for (int32_t i = 0; i < TQelgScreen::kParticleCount; ++i) {
    auto& p = screen.Particles[static_cast<size_t>(i)];
    p.Life = 10;
    p.X = 3 * i;
    p.Y = 20;
  }
}

int32_t LitPixels(const TGlimraBoard& board) {
  int32_t lit = 0;
  for (uint16_t pixel : board.Pixels()) lit += pixel != 0;
  return lit;
}

TEST_F(ScreenWeather, StrengthChoosesHowManyParticlesAreDrawn) {
  struct {
    int32_t Strength;
    int32_t Drawn;
  } cases[] = {{0, 20}, {1, 60}, {2, 100}, {3, 100}, {99, 100}, {-4, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Strength);
    TQelgScreen screen(world_);
    screen.SetWeather(kWeatherSnow, c.Strength);
    EXPECT_GE(screen.WeatherStrength, 0);
    EXPECT_LE(screen.WeatherStrength, 2);
    LineUpSnow(screen);
    TGlimraBoard board(320, 240);
    screen.DrawWeather(board);
    // Each flake shows at its place and 160 pixels lower (the layer repeats); four pixels each.
    EXPECT_EQ(LitPixels(board), c.Drawn * 2 * 4);
  }
}

TEST_F(ScreenWeather, UnknownKindsAndNoWeatherDrawNothing) {
  // Any kind outside the known weathers becomes kWeatherNone, and nothing is drawn even with live
  // particles.
  for (int32_t kind : {0, 3, -1, 1000}) {
    TQelgScreen screen(world_);
    screen.SetWeather(kind, 2);
    EXPECT_EQ(screen.Weather, kWeatherNone) << kind;
    LineUpSnow(screen);
    TGlimraBoard board(320, 240);
    screen.DrawWeather(board);
    EXPECT_EQ(LitPixels(board), 0) << kind;
  }
}

TEST_F(ScreenWeather, RaindropsAreSlantedLinesAtTheLayersOffsetAndShake) {
  TQelgScreen screen(world_);
  screen.SetWeather(kWeatherRain, 0);
  for (auto& p : screen.Particles) p.Life = 0;
  screen.Particles[0] = {12, 100, 50};
  screen.Particles[1] = {13, 150, 50};  // a life past the raindrop's twelve frames: not drawn
  // Layer offsets are in sixteenths, so this is 7 pixels across and 3 down. With ShakeX -2, a drop
  // at (100, 50) starts at x 100 + 7 - 2 + 5 = 110, y 53.
  screen.WeatherScrollX = 16 * 7;
  screen.WeatherScrollY = 16 * 3;
  screen.ShakeX = -2;
  TGlimraBoard board(320, 240);
  screen.DrawWeather(board);
  std::set<std::pair<int32_t, int32_t>> expected;
  for (int32_t copy : {0, 160})
    for (int32_t i = 0; i < 24; ++i) {
      // Each drop is 24 rows long and moves one pixel left every 4 rows. The copy 160 rows lower
      // is kept only where it stays inside the 240-row board.
      const int32_t y = 3 + 50 + copy + i;
      if (y < 240) expected.insert({7 + 100 - 2 + 5 - i / 4, y});
    }
  std::set<std::pair<int32_t, int32_t>> lit;
  for (int32_t y = 0; y < 240; ++y)
    for (int32_t x = 0; x < 320; ++x)
      if (board.ScanLine(y)[x] != 0) lit.insert({x, y});
  EXPECT_EQ(lit, expected);
  // Opacity 12 x 5 of white over black: 61/256 of each channel.
  EXPECT_EQ(board.ScanLine(53)[7 + 100 - 2 + 5], Pixel565(31 * 61 / 256, 63 * 61 / 256, 31 * 61 / 256));
}

TEST_F(ScreenWeather, ParticlesFallAndAreBornAgain) {
  // A fixed seed makes the particle births repeatable.
  game_.Random.Seed(11);
  TQelgScreen screen(world_);
  screen.SetWeather(kWeatherRain, 2);
  screen.Particles[0] = {3, 40, 40};
  // One rain update takes the particle from life 3 at (40, 40) to life 2 at (39, 44): one left and
  // four down.
  screen.Update();
  EXPECT_EQ(screen.Particles[0].Life, 2);
  EXPECT_EQ(screen.Particles[0].X, 39);
  EXPECT_EQ(screen.Particles[0].Y, 44);
  // A new game scatters lives up to 39; after they run out a raindrop lives twelve frames.
  for (int32_t frame = 0; frame < 40; ++frame) screen.Update();
  int32_t born = 0;
  for (int32_t frame = 0; frame < 200; ++frame) {
    screen.Update();
    for (const auto& p : screen.Particles) {
      ASSERT_GE(p.Life, 0);
      ASSERT_LE(p.Life, 12);
      // A life of exactly 12 marks a raindrop born on this update.
      born += p.Life == 12;
    }
  }
  EXPECT_GT(born, 100);

  screen.SetWeather(kWeatherSnow, 0);
  screen.Particles[0] = {5, 40, 40};
  // Snow also loses one life per update, but drifts 0 or 1 left and falls 2 or 3.
  screen.Update();
  EXPECT_EQ(screen.Particles[0].Life, 4);
  EXPECT_GE(screen.Particles[0].X, 39);
  EXPECT_LE(screen.Particles[0].X, 40);
  EXPECT_GE(screen.Particles[0].Y, 42);
  EXPECT_LE(screen.Particles[0].Y, 43);

  screen.SetWeather(kWeatherNone, 0);
  const auto still = screen.Particles;
  // With no weather, updates leave the particles untouched.
  screen.Update();
  EXPECT_EQ(screen.Particles[0].Life, still[0].Life);
  EXPECT_EQ(screen.Particles[0].Y, still[0].Y);
}

TEST_F(ScreenWeather, TheLayerMovesAgainstTheMapAndWraps) {
  TQelgScreen screen(world_);
  // The layer moves against the map, in sixteenths, and wraps within 0..5120 across and 0..2560
  // down. Scrolling 16 right gives 5120 - 16 = 5104; then -32 gives 16.
  screen.FollowScroll(16, 0);  // the map scrolls right a pixel
  EXPECT_EQ(screen.WeatherScrollX, 5120 - 16);
  screen.FollowScroll(-32, 0);
  EXPECT_EQ(screen.WeatherScrollX, 16);
  screen.FollowScroll(0, 8);
  EXPECT_EQ(screen.WeatherScrollY, 2560 - 8);
  screen.FollowScroll(0, -2560 * 3 - 8);
  EXPECT_EQ(screen.WeatherScrollY, 0);
  // Even the extreme int32 scrolls must land inside both ranges.
  screen.FollowScroll(INT32_MIN, INT32_MAX);
  EXPECT_GE(screen.WeatherScrollX, 0);
  EXPECT_LT(screen.WeatherScrollX, 5120);
  EXPECT_GE(screen.WeatherScrollY, 0);
  EXPECT_LT(screen.WeatherScrollY, 2560);
}

TEST_F(ScreenColour, TheToneAndFlashGoIntoAColourControl) {
  TQelgScreen screen(world_);
  screen.Red = 50.5;    // ties go to the even neighbour
  screen.Green = 51.5;
  screen.Blue = 149.4;
  screen.Saturation = 0.6;
  screen.Flash(31, 0, 7, 12, 10);
  TGlimraSheet sheet;
  // ApplyTo rounds each tone value into the colour control: 50.5 → 50, 51.5 → 52, 149.4 → 149 and
  // 0.6 → 1. It also copies the flash colour and the current flash level.
  screen.ApplyTo(sheet.Color2);
  EXPECT_EQ(sheet.Color2.Red(), 50);
  EXPECT_EQ(sheet.Color2.Green(), 52);
  EXPECT_EQ(sheet.Color2.Blue(), 149);
  EXPECT_EQ(sheet.Color2.Saturation(), 1);
  EXPECT_EQ(sheet.Color2.FlashRed(), 31);
  EXPECT_EQ(sheet.Color2.FlashBlue(), 7);
  EXPECT_EQ(sheet.Color2.FlashLevel(), 12);
  // Color() reports the same rounded values.
  const TQelScreenColor colour = screen.Color();
  EXPECT_EQ(colour.Red, 50);
  EXPECT_EQ(colour.FlashLevel, 12);
}

}  // namespace
}  // namespace kelvast::test
