// The game's own music and sound calls on a real engine: replaying a music keeps its place, stops and restarts.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>

#include "EngineFixture.h"
#include "state/LGD_System.h"
#include "support/TestGame.h"

namespace kelvast {
namespace {

using test::Ms;
using test::Rms;
using test::TOfflineEngine;
using test::TTempFolder;

// A project folder with one two-second song, and a game on it whose engine is an offline one.
class GameMusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(project_ / "Music");
    std::filesystem::create_directories(project_ / "Sound");
    test::WriteBytes(project_ / "Music" / "Song.mid", test::PianoSong(4));
    test::WriteWave(project_ / "Sound" / "Bell.wav", test::Sine(300, 0.5, 22050, 11025, 1), 1, 22050,
                    SF_FORMAT_IMA_ADPCM);
    game_.Project.SetRuntimePackagePath("");
  }
  static TQelMusic Music(const std::string& name, int volume = 100, int tempo = 100, int balance = 50) {
    TQelMusic music;
    music.FileName = name;
    music.FadeIn = 0;
    music.Volume = volume;
    music.Tempo = tempo;
    music.Balance = balance;
    return music;
  }

  TTempFolder project_;
  test::TTestGame game_{project_.Path().string()};
  TOfflineEngine engine_{game_.Audio};
  TQelgSystem& system_ = game_.System();
};

TEST_F(GameMusicTest, TheSameMusicAgainOnlyChangesItsSettings) {
  system_.PlayMusic(Music("Song"), false);
  engine_.Render(1000);
  EXPECT_NEAR(192, engine_->GetMidiTick(), 3);  // 120 beats per minute, 96 ticks per beat

  // Softer, faster and to the left: the song goes on from where it is.
  system_.PlayMusic(Music("Song", 50, 150, 0), false);
  std::vector<float> changed = engine_.Render(500);
  EXPECT_NEAR(192 + 144, engine_->GetMidiTick(), 3);
  EXPECT_EQ(0.0, Rms(changed, 1, Ms(20), Ms(480)));
  EXPECT_GT(Rms(changed, 0, Ms(20), Ms(480)), 0.002);
  EXPECT_EQ(50, system_.CurrentMusic.Volume);

  // With the restart flag it starts over, still at the tempo just set.
  system_.PlayMusic(Music("Song", 50, 150, 0), true);
  engine_.Render(100);
  EXPECT_NEAR(29, engine_->GetMidiTick(), 3);
}

TEST_F(GameMusicTest, AfterAFadeOutTheSameMusicStartsAgain) {
  system_.PlayMusic(Music("Song"), false);
  engine_.Render(1000);
  system_.FadeOutMusic(300);
  EXPECT_TRUE(system_.MusicStopped);
  system_.FadeOutMusic(5000);  // already stopped: the running fade is not stretched
  engine_.Render(400);
  EXPECT_FALSE(engine_->GetMusicPlaying());
  system_.PlayMusic(Music("Song"), false);
  EXPECT_FALSE(system_.MusicStopped);
  engine_.Render(500);
  EXPECT_NEAR(96, engine_->GetMidiTick(), 3);

  system_.PlayMusic(Music(std::string(kSilentFileName)), false);
  EXPECT_FALSE(engine_->GetMusicPlaying());
}

TEST_F(GameMusicTest, SoundsAreFoundInTheProjectAndOffPlaysNothing) {
  TQelSound sound;
  sound.FileName = "bell";  // any letter case, no extension
  system_.PlaySound(sound);
  EXPECT_EQ(1, engine_->EffectsPlaying());
  EXPECT_GT(Rms(engine_.Render(200), 0, Ms(20), Ms(150)), 0.3);
  engine_.Render(400);
  EXPECT_EQ(0, engine_->EffectsPlaying());
  sound.FileName = std::string(kSilentFileName);
  system_.PlaySound(sound);
  EXPECT_EQ(0, engine_->EffectsPlaying());
}

}  // namespace
}  // namespace kelvast
