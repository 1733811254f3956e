// The screen effects joined to the world: the party's walk scrolls the weather, map pictures and panorama; a harmful step flashes; the save file carries all three.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ScreenFixture.h"
#include "shell/LGD_SaveData.h"

namespace kelvast::test {
namespace {

class ScreenLinksTest : public ScreenTest {};

// The party enters tile (20,20) of a 60 by 40 map with a horizontally looping 320 by 240 panorama;
// both pictures sit at (100,100), picture 1 shown with the third Show flag set and picture 2 with
// it clear.
TEST_F(ScreenLinksTest, WalkingScrollsTheWeatherMapPicturesAndALoopingPanorama) {
  BuildMap(60, 40);
  WriteIndexedPng(MediaPath("Panorama", "Sky"), 320, 240, [](uint32_t x, uint32_t) { return static_cast<uint8_t>(x); });
  WriteIndexedPng(MediaPath("Picture", "Pic"), 4, 4, [](uint32_t, uint32_t) -> uint8_t { return 3; });
  map_.PanoramaEnabled = 1;
  map_.PanoramaName = "Sky";
  map_.PanoramaLoopH = 1;
  Enter(20, 20);
  TPictureLook look;
  look.X = 100;
  look.Y = 100;
  pictures_.ById(1).Show("Pic", look, true, false);
  pictures_.ById(2).Show("Pic", look, false, false);
  // Taken after Enter, so the differences below measure only the one step.
  const int32_t scrollBefore = gameMap_.ScrollX;
  const int32_t panoramaBefore = panorama_.OffsetX;
  // One step right at speed 4: sixteen pixels of scrolling.
  party_.SetSpeed(4);
  Step(kButtonRight);
  Steps(20);
  ASSERT_EQ(party_.X, 21);
  // 256 units of ScrollX for sixteen pixels: sixteen units per pixel.
  ASSERT_EQ(gameMap_.ScrollX - scrollBefore, 256);
  // The weather scroll moves against the map scroll and wraps into 0..5119, so 0 minus 256 reads
  // 4864.
  EXPECT_EQ(screen_.WeatherScrollX, 5120 - 256);
  // Picture 1 follows the scroll: 256 units are 16 pixels, so X drops from 100 to 84. Picture 2,
  // shown with the flag clear, keeps 100.
  EXPECT_EQ(pictures_.ById(1).X, 84.0);
  EXPECT_EQ(pictures_.ById(2).X, 100.0);
  EXPECT_EQ(panorama_.OffsetX - panoramaBefore, 256) << "eight pixels: half the map's sixteen";
  // The world links read the screen's own ShakeX: 0 until it is set.
  EXPECT_EQ(WorldLinks.ShakeX(), 0);
  screen_.ShakeX = -4;
  EXPECT_EQ(WorldLinks.ShakeX(), -4);
}

TEST_F(ScreenLinksTest, AHarmfulStepFlashesTheScreen) {
  // A damage of 3 on terrain 1 makes the step harmful, which starts the flash checked below.
  DataBase().Terrains.Obtain(1).Damage = 3;
  Enter(5, 5);
  Step(kButtonRight);
  Steps(20);
  ASSERT_EQ(party_.X, 6);
  EXPECT_EQ(screen_.FlashRed, 31);
  EXPECT_EQ(screen_.FlashGreen, 10);
  EXPECT_GT(screen_.FlashLevel, 0.0);
}

TEST(ScreenSave, TheSaveFileCarriesScreenPicturesAndPanorama) {
  // The save object lends its members to the Screen, Pictures and Panorama pointers while it
  // lives. The block ends it, and its bytes are then decoded into a fresh one.
  std::vector<uint8_t> bytes;
  {
    TQelgSaveData save;
    ASSERT_EQ(Screen, &save.ScreenEffects);
    ASSERT_EQ(Pictures, &save.PictureList);
    ASSERT_EQ(Panorama, &save.PanoramaState);
    // Tint toward (10,20,30,40) over 60 frames. One Update moves Red a sixtieth of the way from
    // 100 to 10 and leaves 59 frames, the values checked after loading.
    Screen->Tint(10, 20, 30, 40, 60);
    Screen->Update();
    // No Update follows, so the flash level is still the 20 it was given.
    Screen->Flash(31, 0, 0, 20, 9);
    Screen->Shake(3, 4, 50);
    Screen->SetWeather(kWeatherSnow, 1);
    Screen->WeatherScrollX = 777;
    auto& picture = Pictures->ById(7);
    picture.X = 55.5;
    picture.MoveFrames = 12;
    picture.Effect = kPictureEffectRotation;
    bytes = save.Encode();
    const auto json = save.ToJson();
    EXPECT_TRUE(json.contains("TQelgScreen"));
    EXPECT_TRUE(json.contains("TQelgPicture"));
    EXPECT_TRUE(json.contains("TQelgPanorama"));
  }
  // Destroying the save clears the pointer.
  EXPECT_EQ(Screen, nullptr);
  TQelgSaveData load;
  load.Decode(bytes);
  EXPECT_EQ(Screen->TargetBlue, 30);
  EXPECT_EQ(Screen->Red, 100.0 + (10.0 - 100.0) / 60.0);
  EXPECT_EQ(Screen->TintFrames, 59);
  EXPECT_EQ(Screen->FlashLevel, 20.0);
  EXPECT_EQ(Screen->ShakeSpeed, 4);
  EXPECT_EQ(Screen->Weather, kWeatherSnow);
  EXPECT_EQ(Screen->WeatherStrength, 1);
  EXPECT_EQ(Screen->WeatherScrollX, 777);
  // The list holds 20 pictures after loading and again after Reset.
  EXPECT_EQ(Pictures->Count(), 20);
  EXPECT_EQ(Pictures->ById(7).X, 55.5);
  EXPECT_EQ(Pictures->ById(7).MoveFrames, 12);
  EXPECT_EQ(Pictures->ById(7).Effect, kPictureEffectRotation);
  // A new game puts everything back.
  load.Reset();
  EXPECT_EQ(Screen->Weather, kWeatherNone);
  EXPECT_EQ(Pictures->ById(7).X, 0.0);
  EXPECT_EQ(Pictures->Count(), 20);
}

// Encode writes the bad values as they are. ReadFromStream mends each one: negative frame counts
// and strengths become 0, FlashRed is capped at 31, a NaN level becomes 0, an infinite Red becomes
// 100, strength 9 becomes 2, and weather 4 becomes none.
TEST(ScreenSave, DamagedScreenValuesComeBackInsideTheirRanges) {
  TQelgScreen screen;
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
  TQelgScreen back;
  TByteReader reader(bytes);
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
  // Scrolls wrap into their ranges: -1 becomes 5119 (modulo 5120), and 999999 becomes 1599 (modulo
  // 2560).
  EXPECT_EQ(back.WeatherScrollX, 5119);
  EXPECT_EQ(back.WeatherScrollY, 999999 % 2560);
  // Updating and drawing the mended state is sound.
  back.SetWeather(kWeatherRain, 2);
  // Fifty frames of rain and a draw on the mended state must leave Red finite.
  for (int32_t i = 0; i < 50; ++i) back.Update();
  TGlimraBoard board(320, 240);
  back.DrawWeather(board);
  EXPECT_TRUE(std::isfinite(back.Red));
}

}  // namespace
}  // namespace kelvast::test
