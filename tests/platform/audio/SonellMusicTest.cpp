// Music through the engine: MIDI and wave music heard, tempo, balance, volume, fades, loops and the tick.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>

#include "EngineFixture.h"

namespace kelvast {
namespace {

using test::Ms;
using test::Rms;
using test::TOfflineEngine;
using test::TTempFolder;

// A one-second stereo sine at amplitude 0.5 as wave music, and a two-second piano song.
struct TMusicFiles {
  // Each test builds its own TMusicFiles, so every test writes fresh copies of the three files
  // into its own folder.
  TTempFolder Folder;
  std::string Wave = (Folder / "tone.wav").string();
  std::string Midi = (Folder / "song.mid").string();
  std::string Organ = (Folder / "organ.mid").string();
  TMusicFiles() {
    // 441 Hz at 22050 Hz is exactly 50 samples per cycle, so the one-second file holds 441 whole
    // cycles and its loop point meets the start of a cycle.
    test::WriteWave(Wave, test::Sine(441, 0.5, 22050, 22050, 2), 2, 22050, SF_FORMAT_PCM_16);
    test::WriteBytes(Midi, test::PianoSong(4));
    // One organ chord held for two seconds: a level that stays put while it fades.
    test::WriteBytes(Organ, test::TSmfWriter(96)
                                .Track()
                                .Tempo(0, 500000)
                                .Event(0, {0xC0, 19})
                                .Event(0, {0x90, 60, 110})
                                .Event(0, {0x90, 64, 110})
                                .Event(384, {0x80, 60, 0})
                                .Event(0, {0x80, 64, 0})
                                .EndOfTrack(0)
                                .Bytes());
  }
};

TEST(SonellMusic, MidiAndWaveMusicAreHeard) {
  TMusicFiles files;
  TOfflineEngine engine;
  // The MIDI checks below need a real synthesiser, so the test stops here instead of reporting
  // silence as a failure.
  ASSERT_TRUE(engine->SoundFontLoaded()) << "the General MIDI SoundFont (timgm6mb-soundfont) is missing";
  engine->PlayMusic(files.Midi);
  EXPECT_TRUE(engine->GetMusicPlaying());
  std::vector<float> midi = engine.Render(1000);
  // A floor of 0.02 RMS on each channel shows that both sides of the stereo mix carry sound.
  EXPECT_GT(Rms(midi, 0, 0, Ms(1000)), 0.02);
  EXPECT_GT(Rms(midi, 1, 0, Ms(1000)), 0.02);
  // A peak below 1.0 means the synthesised mix does not clip.
  EXPECT_LT(test::Peak(midi, 0), 1.0);

  // Starting new music without StopMusic replaces the MIDI song; the wave file is 22050 Hz, so it
  // is resampled to the 44100 Hz mix.
  engine->PlayMusic(files.Wave);
  std::vector<float> wave = engine.Render(500);
  // A sine of amplitude A has RMS A/√2, so 0.5 gives about 0.354; the window from 100 ms to 500 ms
  // skips any start-up transient.
  EXPECT_NEAR(0.5 / std::sqrt(2.0), Rms(wave, 0, Ms(100), Ms(400)), 0.005);
  EXPECT_NEAR(0.5 / std::sqrt(2.0), Rms(wave, 1, Ms(100), Ms(400)), 0.005);
}

TEST(SonellMusic, TempoScalesTheTimeUntilPlayedThrough) {
  TMusicFiles files;
  struct TCase {
    std::string Path;
    double Seconds;  // at tempo 100
  };
  // The base lengths are 2 s for the song and 1 s for the wave.
  for (const TCase& c : {TCase{files.Midi, 2.0}, TCase{files.Wave, 1.0}}) {
    SCOPED_TRACE(c.Path);
    for (int tempo : {100, 200, 50}) {
      SCOPED_TRACE(tempo);
      TOfflineEngine engine;
      engine->PlayMusic(c.Path);
      engine->SetMusicSpeed(tempo);
      // This counts the frames rendered until the music reports that it has looped, with a limit
      // of 10000 ms.
      int64_t frames = engine.FramesUntilPlayedThrough(10000);
      // At tempo 200 the song takes 2.0 × 100 / 200 × 44100 = 44100 frames; at tempo 50 the wave
      // takes 1.0 × 2 × 44100 = 88200 frames.
      double expected = c.Seconds * 100.0 / tempo * 44100.0;
      EXPECT_NEAR(expected, static_cast<double>(frames), expected * 0.01);
      // Reaching the end does not stop the music.
      EXPECT_TRUE(engine->GetMusicPlaying());  // it goes on looping
    }
  }
}

TEST(SonellMusic, BalanceAndVolume) {
  TMusicFiles files;
  struct TCase {
    int Volume;
    int Balance;
    double Left;  // RMS relative to full level
    double Right;
  };
  // Each row gives volume, balance, and the expected left and right RMS as fractions of the
  // default level. Balance 0 is fully left and balance 100 is fully right. Balance 25 keeps the
  // left at full level and halves the right.
  const TCase cases[] = {
      {100, 0, 1.0, 0.0}, {100, 100, 0.0, 1.0}, {100, 25, 1.0, 0.5}, {0, 50, 0.0, 0.0}, {50, 50, 0.25, 0.25},
  };
  for (const std::string& path : {files.Midi, files.Wave}) {
    TOfflineEngine reference;
    reference->PlayMusic(path);
    // The reference engine uses the default volume and balance. Its left-channel RMS is the "full"
    // level for both channels.
    double full = Rms(reference.Render(1000), 0, 0, Ms(1000));
    for (const TCase& c : cases) {
      SCOPED_TRACE(path + " volume " + std::to_string(c.Volume) + " balance " + std::to_string(c.Balance));
      TOfflineEngine engine;
      engine->PlayMusic(path);
      engine->SetMusicVolume(c.Volume);
      engine->SetMusicPanpot(c.Balance);
      std::vector<float> out = engine.Render(1000);
      for (int channel : {0, 1}) {
        double want = (channel == 0 ? c.Left : c.Right) * full;
        double got = Rms(out, channel, 0, Ms(1000));
        // A silenced side must be exactly zero, so no bleed at all is allowed.
        if (want == 0.0) {
          EXPECT_EQ(0.0, got) << "channel " << channel;
        } else {
          // Audible levels may differ from the expected fraction by 2%.
          EXPECT_NEAR(want, got, want * 0.02) << "channel " << channel;
        }
      }
    }
  }
}

// Wave music of every encoding streams, loops after one pass, and a file cut short loops
// over what it holds.
TEST(SonellMusic, WaveMusicOfEveryEncodingLoops) {
  TTempFolder folder;
  struct TCase {
    const char* Name;
    int Subtype;
    int Channels;
    int Rate;
    double Keep;     // the part of the file left (1 = whole)
    double Seconds;  // one pass
  };
  const TCase cases[] = {
      {"ima", SF_FORMAT_IMA_ADPCM, 1, 22050, 1.0, 1.0},  {"msadpcm", SF_FORMAT_MS_ADPCM, 2, 44100, 1.0, 1.0},
      {"float", SF_FORMAT_FLOAT, 2, 48000, 1.0, 1.0},    {"pcm8", SF_FORMAT_PCM_U8, 1, 11025, 1.0, 1.0},
      {"pcm24", SF_FORMAT_PCM_24, 2, 32000, 1.0, 1.0},   {"cut16", SF_FORMAT_PCM_16, 2, 22050, 0.5, 0.5},
      {"cutima", SF_FORMAT_IMA_ADPCM, 2, 22050, 0.5, 0.5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto path = folder / (std::string(c.Name) + ".wav");
    // Each file holds one second at its own rate, so one pass lasts one second at the 44100 Hz
    // mix.
    test::WriteWave(path, test::Sine(300, 0.5, c.Rate, static_cast<size_t>(c.Rate), c.Channels), c.Channels, c.Rate,
                    c.Subtype);
    if (c.Keep < 1.0) {
      std::vector<uint8_t> bytes = test::ReadBytes(path);
      // The raw bytes are cut, header included, so the header still claims the full length. Keep =
      // 0.5 leaves about half a second of sound.
      bytes.resize(static_cast<size_t>(static_cast<double>(bytes.size()) * c.Keep));
      test::WriteBytes(path, bytes);
    }
    TOfflineEngine engine;
    engine->PlayMusic(path.string());
    ASSERT_TRUE(engine->GetMusicPlaying());
    std::vector<float> out = engine.Render(300);
    EXPECT_NEAR(0.5 / std::sqrt(2.0), Rms(out, 0, Ms(50), Ms(250)), 0.02);
    EXPECT_NEAR(0.5 / std::sqrt(2.0), Rms(out, 1, Ms(50), Ms(250)), 0.02);
    // ADPCM decodes whole blocks (up to about 50 ms here), and a cut lands inside one.
    double frames = static_cast<double>(engine.FramesUntilPlayedThrough(3000) + static_cast<int64_t>(Ms(300)));
    EXPECT_NEAR(c.Seconds * 44100, frames, 0.06 * 44100);
    // Still sounding after the wrap.
    EXPECT_NEAR(0.5 / std::sqrt(2.0), Rms(engine.Render(300), 0, Ms(50), Ms(200)), 0.03);
  }
}

TEST(SonellMusic, FadeOutReachesSilenceOnTime) {
  TMusicFiles files;
  // Both files hold a steady level, so the fade shape can be measured against it.
  for (const std::string& path : {files.Wave, files.Organ}) {
    SCOPED_TRACE(path);
    TOfflineEngine engine;
    engine->PlayMusic(path);
    std::vector<float> before = engine.Render(500);
    // The level before the fade is taken from 300 ms to 500 ms of the first render.
    double level = Rms(before, 0, Ms(300), Ms(200));
    engine->FadeOutMusic(1000);
    // Music still counts as playing while it fades.
    EXPECT_TRUE(engine->GetMusicPlaying());
    std::vector<float> fade = engine.Render(1500);
    // LastAbove returns the index of the last frame above the threshold. Dividing by 44.1 frames
    // per millisecond turns it into milliseconds.
    double lastMs = static_cast<double>(test::LastAbove(fade, 1e-4)) / 44.1;
    EXPECT_GE(lastMs, 990.0);
    EXPECT_LE(lastMs, 1010.0);
    // Linear: half the amplitude half-way.
    EXPECT_NEAR(0.5 * level, Rms(fade, 0, Ms(475), Ms(50)), 0.05 * level);
    // Centred on 750 ms, three quarters through the fade, 1 − 0.75 leaves 0.25 of the level.
    EXPECT_NEAR(0.25 * level, Rms(fade, 0, Ms(725), Ms(50)), 0.05 * level);
    // Once the fade has finished, the music reports itself stopped.
    EXPECT_FALSE(engine->GetMusicPlaying());
  }
}

TEST(SonellMusic, FadeInRisesFromSilence) {
  TMusicFiles files;
  TOfflineEngine engine;
  engine->PlayMusic(files.Wave);
  engine->FadeInMusic(500);
  std::vector<float> out = engine.Render(800);
  double full = 0.5 / std::sqrt(2.0);
  EXPECT_LT(Rms(out, 0, 0, Ms(5)), 0.01 * full);
  // The window from 240 ms to 260 ms is centred on 250 ms, half of the 500 ms fade, so it holds
  // half the amplitude.
  EXPECT_NEAR(0.5 * full, Rms(out, 0, Ms(240), Ms(20)), 0.03 * full);
  // From 600 ms on, after the fade has ended, the full sine level holds within 1%.
  EXPECT_NEAR(full, Rms(out, 0, Ms(600), Ms(200)), 0.01 * full);
}

TEST(SonellMusic, SettingsApplyWithoutRestartingButPlayingAgainRestarts) {
  TMusicFiles files;
  TOfflineEngine engine;
  engine->PlayMusic(files.Midi);
  engine->SetMusicVolume(100);
  engine.Render(1000);
  int first = engine->GetMidiTick();
  EXPECT_NEAR(192, first, 3);  // 120 beats per minute at 96 ticks per beat
  engine->SetMusicVolume(60);
  engine->SetMusicSpeed(150);
  engine->SetMusicPanpot(20);
  engine.Render(500);
  EXPECT_NEAR(first + 144, engine->GetMidiTick(), 3);  // half a second at 1.5 times the speed
  engine->PlayMusic(files.Midi);
  engine.Render(100);
  EXPECT_NEAR(29, engine->GetMidiTick(), 3);  // from the start, still at the tempo set before
}

TEST(SonellMusic, PlayedThroughBelongsToTheCurrentMusic) {
  TMusicFiles files;
  TOfflineEngine engine;
  EXPECT_FALSE(engine->GetMusicPlaying());
  EXPECT_FALSE(engine->GetMusicLooping());
  EXPECT_EQ(0, engine->GetMidiTick());
  engine->PlayMusic(files.Wave);
  // 990 ms is just short of the one-second wave's end.
  engine.Render(990);
  EXPECT_FALSE(engine->GetMusicLooping());
  // This crosses the 1000 ms end, so the looped flag turns on.
  engine.Render(20);
  EXPECT_TRUE(engine->GetMusicLooping());
  // The flag stays set through later passes.
  engine.Render(1500);
  EXPECT_TRUE(engine->GetMusicLooping());
  engine->PlayMusic(files.Midi);
  // New music clears the flag at once, before anything is rendered.
  EXPECT_FALSE(engine->GetMusicLooping());
  engine->StopMusic();
  EXPECT_FALSE(engine->GetMusicPlaying());
  EXPECT_FALSE(engine->GetMusicLooping());
  // Stopping also resets the MIDI tick to zero.
  EXPECT_EQ(0, engine->GetMidiTick());
}

TEST(SonellMusic, StoppingAndReplacingNeverClick) {
  TMusicFiles files;
  // The sine's own steepest step at full level; a cut would jump by up to 0.5.
  double natural = 2 * M_PI * 441.0 / 44100.0 * 0.5;
  auto check = [&](auto&& change) {
    TOfflineEngine engine;
    engine->PlayMusic(files.Wave);
    // 333 ms is 146.853 cycles of 441 Hz, so each change lands partway through a cycle, away from
    // a zero crossing.
    std::vector<float> out = engine.Render(333);
    change(engine);
    test::Append(out, engine.Render(100));
    EXPECT_LT(test::LargestStep(out, 0, 0, out.size() / 2), natural * 1.25);
  };
  check([](TOfflineEngine& e) { e->StopMusic(); });
  check([](TOfflineEngine& e) { e->FadeOutMusic(0); });
  // Asking for a file that does not exist still ends the current music, and that must not click
  // either.
  check([&](TOfflineEngine& e) { e->PlayMusic(files.Folder.Path().string() + "/absent.wav"); });
  check([](TOfflineEngine& e) { e->SetMusicVolume(0); });
  check([](TOfflineEngine& e) { e->SetMusicPanpot(100); });
}

// Files the synthesiser's own player would spin on forever play as far as they are sound.
TEST(SonellMusic, DamagedMidiFilesNeverHang) {
  using test::TSmfWriter;
  TTempFolder folder;
  struct TCase {
    std::vector<uint8_t> Bytes;
    bool Plays;
  };
  // The first file has only an end of track. The third ends on a note-off missing its velocity
  // byte and has no end of track. The fourth lacks only the end of track and still plays.
  const TCase cases[] = {
      {TSmfWriter(96).Track().EndOfTrack(0).Bytes(), false},
      {TSmfWriter().RawDivision(0xE728).Track().Event(0, {0x90, 60, 100}).Event(480, {0x80, 60, 0}).EndOfTrack(0).Bytes(),
       true},
      {TSmfWriter(96).Track().Event(0, {0x90, 60, 100}).Event(96, {0x80, 60}).Bytes(), false},
      {TSmfWriter(96).Track().Event(0, {0x90, 60, 100}).Event(96, {0x80, 60, 0}).Bytes(), true},
  };
  for (const TCase& c : cases) {
    test::WriteBytes(folder / "odd.mid", c.Bytes);
    TSonellSettings settings;
    settings.Output = EAudioOutput::Virtual;
    // The engine is built directly with virtual output, so AdvanceMilliseconds drives time; a file
    // that hung would stall this call.
    TSonell engine(settings);
    engine.Create();
    engine.InitMidi();
    engine.PlayMusic((folder / "odd.mid").string());
    engine.AdvanceMilliseconds(3000);
    EXPECT_EQ(c.Plays, engine.GetMusicPlaying());
    // Any file that plays is short enough to reach its end within 3 s, so it must also have
    // looped.
    EXPECT_EQ(c.Plays, engine.GetMusicLooping());
  }
}

}  // namespace
}  // namespace kelvast
