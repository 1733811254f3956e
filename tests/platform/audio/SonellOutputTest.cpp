// The engine's outputs and life cycle: headless virtual clock, sound device or none, SoundFont problems, wave device release.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "EngineFixture.h"
#include "platform/audio/Sonell.h"

namespace kelvast {
namespace {

using test::Ms;
using test::Rms;
using test::TOfflineEngine;
using test::TTempFolder;

// With virtual output, time moves only through AdvanceFrame or AdvanceMilliseconds calls, not
// through a sound device.
TSonellSettings VirtualSettings() {
  TSonellSettings settings;
  settings.Output = EAudioOutput::Virtual;
  return settings;
}

// The game's own call sequence on the engine, as a headless run makes it.
TEST(SonellOutput, HeadlessMusicKeepsTimeWithTheVirtualClock) {
  TTempFolder folder;
  auto song = (folder / "song.mid").string();
  test::WriteBytes(song, test::PianoSong(4));  // two seconds
  TSonell engine(VirtualSettings());
  engine.Create();
  engine.InitMidi();
  engine.InitWave();
  EXPECT_EQ(EAudioOutput::Virtual, engine.Output());
  engine.PlayMusic(song);
  engine.FadeInMusic(0);
  engine.SetMusicVolume(100);
  engine.SetMusicSpeed(100);
  engine.SetMusicPanpot(50);
  // 60 frames give 192 ticks, one second of the song at 192 ticks per second, so each AdvanceFrame
  // is about 1/60 s.
  for (int frame = 0; frame < 60; ++frame) engine.AdvanceFrame();
  EXPECT_NEAR(192, engine.GetMidiTick(), 2);
  // 119 frames is about 1983 ms, still before the song's 2 s end.
  for (int frame = 0; frame < 59; ++frame) engine.AdvanceFrame();
  EXPECT_TRUE(engine.GetMusicPlaying());
  EXPECT_FALSE(engine.GetMusicLooping());
  // 121 frames is about 2017 ms, past the end, so the song has looped and its tick has restarted
  // near zero.
  for (int frame = 0; frame < 2; ++frame) engine.AdvanceFrame();
  EXPECT_TRUE(engine.GetMusicLooping());
  EXPECT_LT(engine.GetMidiTick(), 10);
  // The inn's fade-out: playing until it ends, silent after.
  engine.FadeOutMusic(800);
  // 47 frames is about 783 ms of the 800 ms fade, and 49 frames is about 817 ms.
  for (int frame = 0; frame < 47; ++frame) engine.AdvanceFrame();
  EXPECT_TRUE(engine.GetMusicPlaying());
  for (int frame = 0; frame < 2; ++frame) engine.AdvanceFrame();
  EXPECT_FALSE(engine.GetMusicPlaying());
  engine.StopMusic();
  engine.StopSound();
  engine.Release();
  // A second Release has no further effect.
  engine.Release();
  EXPECT_FALSE(engine.Created());
  // After release every call is harmless.
  engine.PlayMusic(song);
  engine.AdvanceFrame();
  EXPECT_FALSE(engine.GetMusicPlaying());
  EXPECT_EQ(0, engine.GetMidiTick());
}

TEST(SonellOutput, AnUnreadableSoundFontIsReportedAndMidiPlaysSilentInTime) {
  TTempFolder folder;
  auto song = (folder / "song.mid").string();
  test::WriteBytes(song, test::PianoSong(4));
  auto notSoundFont = (folder / "broken.sf2").string();
  // One hundred bytes of 7 make a file that exists but cannot be read as a SoundFont.
  test::WriteBytes(notSoundFont, std::vector<uint8_t>(100, 7));
  for (const std::string& soundFont : {(folder / "absent.sf2").string(), notSoundFont}) {
    SCOPED_TRACE(soundFont);
    TSonellSettings settings = TOfflineEngine::OfflineSettings();
    settings.SoundFont = soundFont;
    // The warning is printed while the engine is constructed, so standard error is captured around
    // that step only.
    testing::internal::CaptureStderr();
    TOfflineEngine engine(settings);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_THAT(errors, testing::StartsWith("kelvast: cannot use the SoundFont \"" + soundFont + "\""));
    // Exactly one line is printed.
    EXPECT_EQ(1, std::count(errors.begin(), errors.end(), '\n'));
    EXPECT_FALSE(engine->SoundFontLoaded());
    engine->PlayMusic(song);
    // The reverb's anti-denormal offset is all that comes out.
    EXPECT_EQ(-1, test::LastAbove(engine.Render(1000), 1e-6));
    // Without a SoundFont the song still advances at 192 ticks per second.
    EXPECT_NEAR(192, engine->GetMidiTick(), 2);
    // The song still ends at 2 s: the frames counted after the first second, plus Ms(1000), come
    // to about 88200, within 441 frames (10 ms).
    EXPECT_NEAR(2.0 * 44100, static_cast<double>(engine.FramesUntilPlayedThrough(3000) + Ms(1000)), 441);
  }
}

TEST(SonellOutput, ReleasingTheWaveSideKeepsMidiPlaying) {
  TTempFolder folder;
  auto song = (folder / "song.mid").string();
  auto tone = (folder / "tone.wav").string();
  test::WriteBytes(song, test::PianoSong(4));
  test::WriteWave(tone, test::Sine(300, 0.5, 22050, 22050, 1), 1, 22050, SF_FORMAT_PCM_16);
  TOfflineEngine engine;
  engine->PlayMusic(song);
  engine->PlaySoundEx(tone, 100, 100, 50);
  engine.Render(200);
  // TermWave ends the running effects but leaves the MIDI music playing.
  engine->TermWave();
  EXPECT_EQ(0, engine->EffectsPlaying());
  EXPECT_TRUE(engine->GetMusicPlaying());
  // Until InitWave is called again, PlaySoundEx starts nothing.
  engine->PlaySoundEx(tone, 100, 100, 50);
  EXPECT_EQ(0, engine->EffectsPlaying());
  engine->InitWave();
  engine->PlaySoundEx(tone, 100, 100, 50);
  EXPECT_EQ(1, engine->EffectsPlaying());

  // Wave music does stop: it needs the wave side.
  engine->PlayMusic(tone);
  engine.Render(100);
  engine->TermWave();
  EXPECT_FALSE(engine->GetMusicPlaying());
  engine->PlayMusic(tone);
  EXPECT_FALSE(engine->GetMusicPlaying());
}

class ScopedEnv {
 public:
  // The previous value is saved so the destructor can put it back. Only the pointer to the name is
  // kept, so the name must outlive the object; string literals are used here.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value, 1);
  }
  ~ScopedEnv() {
    // An empty saved value is handled by unsetting the variable.
    if (old_.empty()) {
      ::unsetenv(name_);
    } else {
      ::setenv(name_, old_.c_str(), 1);
    }
  }

 private:
  const char* name_;
  std::string old_;
};

TEST(SonellOutput, WithoutASoundDeviceTheGameRunsSilentWithOneWarning) {
  // An unknown driver name makes opening the device fail, so the engine falls back to virtual
  // output.
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  testing::internal::CaptureStderr();
  TSonell engine;
  engine.Create();
  engine.InitMidi();
  std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_THAT(errors, testing::StartsWith("kelvast: no sound device ("));
  EXPECT_THAT(errors, testing::EndsWith("); running silent\n"));
  EXPECT_EQ(1, std::count(errors.begin(), errors.end(), '\n'));
  EXPECT_EQ(EAudioOutput::Virtual, engine.Output());
  // The display's frame calls now keep the music's time.
  TTempFolder folder;
  test::WriteBytes(folder / "song.mid", test::PianoSong(4));
  engine.PlayMusic((folder / "song.mid").string());
  // 30 frames is about half a second, or 96 ticks.
  for (int frame = 0; frame < 30; ++frame) engine.AdvanceFrame();
  EXPECT_NEAR(96, engine.GetMidiTick(), 2);
}

// SDL's dummy driver pulls the mix on its own thread at the real rate.
TEST(SonellOutput, TheDeviceThreadPullsTheMix) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  TTempFolder folder;
  test::WriteBytes(folder / "song.mid", test::PianoSong(4));
  test::WriteWave(folder / "tone.wav", test::Sine(300, 0.5, 22050, 2205, 1), 1, 22050, SF_FORMAT_PCM_16);
  TSonell engine;
  engine.Create();
  engine.InitMidi();
  engine.InitWave();
  ASSERT_EQ(EAudioOutput::Device, engine.Output());
  engine.PlayMusic((folder / "song.mid").string());
  engine.FadeInMusic(300);
  engine.SetMusicVolume(80);
  // The device keeps its own time: the virtual clock does nothing here.
  for (int frame = 0; frame < 600; ++frame) engine.AdvanceFrame();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Polls for up to 10 s until the device thread has rendered 20 ticks, about 104 ms. Meanwhile
  // effects are started every 20 ms, so they are mixed while the device thread pulls.
  while (engine.GetMidiTick() < 20 && std::chrono::steady_clock::now() < deadline) {
    engine.PlaySoundEx((folder / "tone.wav").string(), 100, 100, 50);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_GE(engine.GetMidiTick(), 20);
  EXPECT_TRUE(engine.GetMusicPlaying());
  // Release stops the device, and the engine then reports itself not created.
  engine.Release();
  EXPECT_FALSE(engine.Created());
}

}  // namespace
}  // namespace kelvast
