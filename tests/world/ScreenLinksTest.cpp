// The screen effects joined to the world: the party's walk scrolls the weather, map pictures and panorama; characters take the shake; a harmful step flashes; a new map clears the screen; the save file carries all three.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ScreenFixture.h"
#include "state/LGD_SaveData.h"

namespace kelvast::test {
namespace {

// ScreenTest brings the map, party, screen, pictures and panorama under test; this suite adds no
// members of its own.
class ScreenLinksTest : public ScreenTest {};

TEST_F(ScreenLinksTest, WalkingScrollsTheWeatherMapPicturesAndALoopingPanorama) {
  BuildMap(60, 40);
  // The panorama is 320 by 240 with each pixel's colour index taken from its column, and the
  // picture is a 4 by 4 block of index 3.
  WriteIndexedPng(MediaPath("Panorama", "Sky"), 320, 240, [](uint32_t x, uint32_t) { return static_cast<uint8_t>(x); });
  WriteIndexedPng(MediaPath("Picture", "Pic"), 4, 4, [](uint32_t, uint32_t) -> uint8_t { return 3; });
  map_.PanoramaEnabled = 1;
  map_.PanoramaName = "Sky";
  map_.PanoramaLoopH = 1;
  Enter(20, 20);
  TPictureLook look;
  look.X = 100;
  look.Y = 100;
  // The third argument picks whether a picture follows the map's scroll: picture 1 does and
  // picture 2 does not, both starting at X 100.
  pictures_.ById(1).Show("Pic", look, true, false);
  pictures_.ById(2).Show("Pic", look, false, false);
  const int32_t scrollBefore = gameMap_.ScrollX;
  const int32_t panoramaBefore = panorama_.OffsetX;
  // One step right at speed 4: sixteen pixels of scrolling.
  party_.SetSpeed(4);
  Step(kButtonRight);
  // Twenty more frames with no buttons held let the step finish before the party's tile is
  // checked.
  Steps(20);
  ASSERT_EQ(party_.X, 21);
  // ScrollX counts sixteenths of a pixel, so the sixteen-pixel step reads as 16 × 16 = 256.
  ASSERT_EQ(gameMap_.ScrollX - scrollBefore, 256);
  // Weather scroll wraps at 5120, so moving back 256 from 0 lands on 4864.
  EXPECT_EQ(screen_.WeatherScrollX, 5120 - 256);
  // The scrolling picture moves left by the step's 16 pixels, 100 → 84, while the fixed one stays.
  EXPECT_EQ(pictures_.ById(1).X, 84.0);
  EXPECT_EQ(pictures_.ById(2).X, 100.0);
  // The panorama counts thirty-seconds of a pixel, so 256 here is 8 pixels.
  EXPECT_EQ(panorama_.OffsetX - panoramaBefore, 256) << "eight pixels: half the map's sixteen";
  // Characters are drawn where they stand, moved by the screen's shake.
  view_.Draws.clear();
  party_.Draw();
  // Shake is set directly, between two draws, so the pair differs only by the shake.
  screen_.ShakeX = -4;
  party_.Draw();
  ASSERT_EQ(view_.Draws.size(), 2u);
  EXPECT_EQ(view_.Draws[0].X, party_.ScreenX());
  EXPECT_EQ(view_.Draws[1].X, party_.ScreenX() - 4);
}

TEST_F(ScreenLinksTest, AHarmfulStepFlashesTheScreen) {
  // Terrain 1 is the fixture's grass, so every grass tile now costs 3 on entry.
  DataBase().Terrains.Obtain(1).Damage = 3;
  Enter(5, 5);
  Step(kButtonRight);
  Steps(20);
  ASSERT_EQ(party_.X, 6);
  EXPECT_EQ(screen_.FlashRed, 31);
  EXPECT_EQ(screen_.FlashGreen, 10);
  EXPECT_GT(screen_.FlashLevel, 0.0);
}

TEST_F(ScreenLinksTest, AMoveOnTheSameMapHandsTheNewScrollToALoopingPanorama) {
  BuildMap(60, 40);
  WriteIndexedPng(MediaPath("Panorama", "Sky"), 320, 240, [](uint32_t x, uint32_t) { return static_cast<uint8_t>(x); });
  map_.PanoramaEnabled = 1;
  map_.PanoramaName = "Sky";
  map_.PanoramaLoopH = 1;
  Enter(20, 20);
  // A stale offset of 224 is put in first, so the check shows that SetPosition overwrote it.
  panorama_.SetOffsetX(32 * 7);
  party_.SetPosition(1, 40, 20);
  ASSERT_EQ(party_.X, 40);
  // The loop length is the panorama's 320 pixels at 32 units each, 10240, so the offset is the map
  // scroll folded into one loop.
  EXPECT_EQ(panorama_.OffsetX, gameMap_.ScrollX % (320 * 32));
}

TEST_F(ScreenLinksTest, ANewMapStopsTheFlashAndTheMapAnimationAndErasesPictures) {
  WriteIndexedPng(MediaPath("Picture", "Pic"), 4, 4, [](uint32_t, uint32_t) -> uint8_t { return 3; });
  WriteIndexedPng(MediaPath("Battle", "Burst"), 96, 96, [](uint32_t, uint32_t) -> uint8_t { return 1; });
  auto& animation = DataBase().Animations.Obtain(1);
  animation.GraphicName = "Burst";
  // One cell per frame gives the animation something to show.
  for (auto& frame : animation.Frames) frame.Cells.Add();
  Enter(5, 5);
  screen_.Flash(31, 0, 0, 20, 30);
  screen_.ShowAnimation(1, 10001, true);
  screen_.Tint(10, 20, 30, 40, 0);
  pictures_.ById(1).Show("Pic", TPictureLook{}, false, false);
  pictures_.ById(20).Show("Pic", TPictureLook{}, true, false);
  ASSERT_GT(screen_.FlashLevel, 0.0);
  ASSERT_TRUE(screen_.AnimationPlaying);
  ASSERT_TRUE(pictures_.ById(1).IsShown());
  world_.ClearScreenForNewMap();
  EXPECT_EQ(screen_.FlashLevel, 0.0);
  EXPECT_FALSE(screen_.AnimationPlaying);
  EXPECT_FALSE(pictures_.ById(1).IsShown());
  EXPECT_FALSE(pictures_.ById(20).IsShown());
  EXPECT_EQ(screen_.Red, 10.0) << "the tone stays";
}

TEST(ScreenSave, TheSaveFileCarriesScreenPicturesAndPanorama) {
  std::vector<uint8_t> bytes;
  {
    TTestGame game;
    TQelgScreen& screen = game.World().Screen;
    screen.Tint(10, 20, 30, 40, 60);
    // One update of the 60-frame tint moves Red a sixtieth of the way from 100 to 10, giving 98.5
    // with 59 frames left.
    screen.Update();
    screen.Flash(31, 0, 0, 20, 9);
    screen.Shake(3, 4, 50);
    screen.SetWeather(kWeatherSnow, 1);
    screen.WeatherScrollX = 777;
    auto& picture = game.World().Pictures.ById(7);
    picture.X = 55.5;
    picture.MoveFrames = 12;
    picture.Effect = kPictureEffectRotation;
    bytes = game.Game.SaveData.Encode();
    const auto json = game.Game.SaveData.ToJson();
    EXPECT_TRUE(json.contains("TQelgScreen"));
    EXPECT_TRUE(json.contains("TQelgPicture"));
    EXPECT_TRUE(json.contains("TQelgPanorama"));
  }
  TTestGame load;
  load.Game.SaveData.Decode(bytes);
  const TQelgScreen& screen = load.World().Screen;
  TQelgPicture& pictures = load.World().Pictures;
  EXPECT_EQ(screen.TargetBlue, 30);
  EXPECT_EQ(screen.Red, 100.0 + (10.0 - 100.0) / 60.0);
  EXPECT_EQ(screen.TintFrames, 59);
  EXPECT_EQ(screen.FlashLevel, 20.0);
  EXPECT_EQ(screen.ShakeSpeed, 4);
  EXPECT_EQ(screen.Weather, kWeatherSnow);
  EXPECT_EQ(screen.WeatherStrength, 1);
  EXPECT_EQ(screen.WeatherScrollX, 777);
  // The picture slots number 20, and decoding and Reset both keep that count.
  EXPECT_EQ(pictures.Count(), 20);
  EXPECT_EQ(pictures.ById(7).X, 55.5);
  EXPECT_EQ(pictures.ById(7).MoveFrames, 12);
  EXPECT_EQ(pictures.ById(7).Effect, kPictureEffectRotation);
  // A new game puts everything back.
  load.Game.Reset();
  EXPECT_EQ(screen.Weather, kWeatherNone);
  EXPECT_EQ(pictures.ById(7).X, 0.0);
  EXPECT_EQ(pictures.Count(), 20);
}

TEST(ScreenSave, DamagedScreenValuesComeBackInsideTheirRanges) {
  TTestGame game;
  TQelgScreen screen(game.World());
  // Every value here is out of range, to show that reading mends it.
  screen.TintFrames = -5;
  screen.FlashFrames = -1;
  screen.ShakeFrames = -9;
  screen.ShakeStrength = -3;
  screen.FlashRed = 99;
  screen.FlashLevel = std::numeric_limits<double>::quiet_NaN();
  screen.Red = std::numeric_limits<double>::infinity();
  screen.WeatherStrength = 9;
  screen.Weather = 4;
  screen.WeatherScrollX = -1;
  screen.WeatherScrollY = 999999;
  const auto bytes = screen.Encode();
  TQelgScreen back(game.World());
  TByteReader reader(bytes);
  // Reading goes straight through the screen's own stream, without the save file around it.
  back.ReadFromStream(reader);
  EXPECT_EQ(back.TintFrames, 0);
  EXPECT_EQ(back.FlashFrames, 0);
  EXPECT_EQ(back.ShakeFrames, 0);
  EXPECT_EQ(back.ShakeStrength, 0);
  EXPECT_EQ(back.FlashRed, 31);
  EXPECT_EQ(back.FlashLevel, 0.0);
  EXPECT_EQ(back.Red, 100.0);
  EXPECT_EQ(back.WeatherStrength, 2);
  EXPECT_EQ(back.Weather, kWeatherNone);
  // Negative scroll wraps into 0..5119, and Y is folded by its 2560 loop, while the other fields
  // clamp to their nearest bound or fall back to a default.
  EXPECT_EQ(back.WeatherScrollX, 5119);
  EXPECT_EQ(back.WeatherScrollY, 999999 % 2560);
  // Updating and drawing the mended state is sound.
  back.SetWeather(kWeatherRain, 2);
  // Fifty updates and a weather draw on the mended values must keep Red finite.
  for (int32_t i = 0; i < 50; ++i) back.Update();
  TGlimraBoard board(320, 240);
  back.DrawWeather(board);
  EXPECT_TRUE(std::isfinite(back.Red));
}

}  // namespace
}  // namespace kelvast::test
