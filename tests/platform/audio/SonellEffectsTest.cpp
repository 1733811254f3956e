// Sound effects through the engine: every encoding, many at once, balance and tempo, stops, reservations, missing files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>

#include "EngineFixture.h"
#include "platform/audio/AudioLevels.h"

namespace kelvast {
namespace {

using test::Ms;
using test::Rms;
using test::TOfflineEngine;
using test::TTempFolder;

TEST(SonellEffects, EveryEncodingPlaysAndATruncatedFilePlaysWhatItHas) {
  TTempFolder folder;
  struct TCase {
    const char* Name;
    int Subtype;
    int Channels;
    int Rate;
  };
  // Each case is written as half a second of a 0.5 sine, giving an RMS of 0.5/√2 ≈ 0.354. A mono
  // file at balance 50 must reach both channels at that level.
  const TCase cases[] = {
      {"pcm8", SF_FORMAT_PCM_U8, 1, 11025},      {"pcm16", SF_FORMAT_PCM_16, 2, 44100},
      {"pcm24", SF_FORMAT_PCM_24, 1, 48000},     {"pcm32", SF_FORMAT_PCM_32, 2, 32000},
      {"float", SF_FORMAT_FLOAT, 2, 22050},      {"ima", SF_FORMAT_IMA_ADPCM, 1, 22050},
      {"msadpcm", SF_FORMAT_MS_ADPCM, 2, 44100},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Half a second of tone.
    auto path = folder / (std::string(c.Name) + ".wav");
    test::WriteWave(path, test::Sine(300, 0.5, c.Rate, static_cast<size_t>(c.Rate / 2), c.Channels), c.Channels, c.Rate,
                    c.Subtype);
    TOfflineEngine engine;
    engine->PlaySoundEx(path.string(), 100, 100, 50);
    EXPECT_EQ(1, engine->EffectsPlaying());
    std::vector<float> out = engine.Render(800);
    EXPECT_NEAR(0.5 / std::sqrt(2.0), Rms(out, 0, Ms(50), Ms(400)), 0.02);
    EXPECT_NEAR(0.5 / std::sqrt(2.0), Rms(out, 1, Ms(50), Ms(400)), 0.02);
    // From 520 ms to the end of the render the output must be silent, and the voice must be freed
    // by then.
    EXPECT_LT(Rms(out, 0, Ms(520), Ms(280)), 1e-3);
    EXPECT_EQ(0, engine->EffectsPlaying());
  }
  // The header promises a second; the file holds about a quarter of it.
  auto cut = folder / "cut.wav";
  test::WriteWave(cut, test::Sine(300, 0.5, 22050, 22050, 1), 1, 22050, SF_FORMAT_PCM_16);
  std::vector<uint8_t> bytes = test::ReadBytes(cut);
  // The header is kept. The 22050 samples of 16 bits are 44100 data bytes, so a quarter of the
  // file holds about 5500 samples, about 250 ms at 22050 Hz.
  bytes.resize(bytes.size() / 4);
  test::WriteBytes(cut, bytes);
  TOfflineEngine engine;
  engine->PlaySoundEx(cut.string(), 100, 100, 50);
  std::vector<float> out = engine.Render(600);
  // LastAbove gives a frame at the 44100 Hz mix rate; dividing by 44.1 turns it into milliseconds.
  double lastMs = static_cast<double>(test::LastAbove(out, 1e-3)) / 44.1;
  EXPECT_NEAR(250.0, lastMs, 10.0);
  EXPECT_NEAR(0.5 / std::sqrt(2.0), Rms(out, 0, Ms(20), Ms(200)), 0.02);
}

// A constant level makes the sum exact: every voice adds its share.
TEST(SonellEffects, ManyEffectsAtOnce) {
  TTempFolder folder;
  auto path = (folder / "level.wav").string();
  test::WriteWave(path, std::vector<float>(44100, 0.04f), 1, 44100, SF_FORMAT_FLOAT);
  TOfflineEngine engine;
  for (int i = 0; i < 20; ++i) engine->PlaySoundEx(path, 100, 100, 50);
  EXPECT_EQ(20, engine->EffectsPlaying());
  std::vector<float> out = engine.Render(100);
  // Twenty voices of 0.04 sum to 0.8 in each channel, which requires balance 50 to leave each
  // channel at unit gain. The sample at 50 ms is at index Ms(50) × 2 for the left channel and + 1
  // for the right.
  EXPECT_NEAR(0.8, out[Ms(50) * 2], 1e-5);
  EXPECT_NEAR(0.8, out[Ms(50) * 2 + 1], 1e-5);
  for (int i = 0; i < 20; ++i) engine->PlaySoundEx(path, 100, 100, 50);
  // Forty plays leave 32 voices, so no more than 32 effects sound at once.
  EXPECT_EQ(32, engine->EffectsPlaying());  // the oldest gave way
  engine->StopSound();
  EXPECT_EQ(0, engine->EffectsPlaying());
  std::vector<float> after = engine.Render(100);
  // The first 10 ms after the stop are left out, allowing a short fade. After that, every sample
  // must be 0.
  EXPECT_EQ(-1, test::LastAbove(std::vector<float>(after.begin() + static_cast<ptrdiff_t>(Ms(10) * 2), after.end()), 0.0));
}

TEST(SonellEffects, VolumeBalanceAndTempo) {
  TTempFolder folder;
  auto path = (folder / "tone.wav").string();
  test::WriteWave(path, test::Sine(300, 0.5, 22050, 11025, 1), 1, 22050, SF_FORMAT_PCM_16);
  double full = 0.5 / std::sqrt(2.0);
  struct TCase {
    int Volume, Tempo, Balance;
    double Left, Right;  // RMS relative to full level
    double Seconds;      // how long it sounds
  };
  // Read from the table: volume 50 at the centre gives a quarter of full RMS, and balance 75
  // halves the left while keeping the right at full. Tempo 200 halves the length and tempo 50
  // doubles it.
  const TCase cases[] = {
      {100, 100, 0, 1.0, 0.0, 0.5},   {100, 100, 100, 0.0, 1.0, 0.5}, {50, 100, 50, 0.25, 0.25, 0.5},
      {100, 200, 50, 1.0, 1.0, 0.25}, {100, 50, 50, 1.0, 1.0, 1.0},   {100, 100, 75, 0.5, 1.0, 0.5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Volume << " " << c.Tempo << " " << c.Balance);
    TOfflineEngine engine;
    engine->PlaySoundEx(path, c.Volume, c.Tempo, c.Balance);
    std::vector<float> out = engine.Render(1200);
    for (int channel : {0, 1}) {
      double want = (channel ? c.Right : c.Left) * full;
      // Measuring from 20 ms to 20 ms before the end keeps the start and end edges out of the RMS.
      double got = Rms(out, channel, Ms(20), Ms(c.Seconds * 1000 - 40));
      if (want == 0.0) {
        EXPECT_EQ(0.0, test::Peak(out, channel));
      } else {
        EXPECT_NEAR(want, got, 0.02 * full);
      }
    }
    EXPECT_NEAR(c.Seconds * 1000, static_cast<double>(test::LastAbove(out, 1e-3)) / 44.1, 5.0);
  }
  // Volume 0 plays nothing at all.
  TOfflineEngine engine;
  engine->PlaySoundEx(path, 0, 100, 50);
  // At volume 0 no voice is started at all, not even a silent one.
  EXPECT_EQ(0, engine->EffectsPlaying());
  EXPECT_EQ(-1, test::LastAbove(engine.Render(100), 0.0));
}

TEST(SonellEffects, StopsAndStolenVoicesNeverClick) {
  TTempFolder folder;
  auto path = (folder / "tone.wav").string();
  test::WriteWave(path, test::Sine(441, 0.8, 44100, 88200, 1), 1, 44100, SF_FORMAT_FLOAT);
  // A 0.8 sine at 441 Hz moves at most 2π × 441 / 44100 × 0.8 ≈ 0.050 between samples. A step more
  // than 25 % larger counts as a click.
  double natural = 2 * M_PI * 441.0 / 44100.0 * 0.8;
  {
    TOfflineEngine engine;
    engine->PlaySoundEx(path, 100, 100, 50);
    std::vector<float> out = engine.Render(333);
    engine->StopSound();
    test::Append(out, engine.Render(100));
    EXPECT_LT(test::LargestStep(out, 0, 0, out.size() / 2), natural * 1.25);
    // The stop comes at 333 ms, and everything must be silent from 340 ms on.
    EXPECT_EQ(-1, test::LastAbove(std::vector<float>(out.begin() + static_cast<ptrdiff_t>(Ms(340) * 2), out.end()), 0.0));
  }
  {
    // 32 quiet voices of silence, then the tone, then 32 more: the tone is the oldest and is cut.
    auto quiet = (folder / "quiet.wav").string();
    test::WriteWave(quiet, std::vector<float>(88200, 0.0f), 1, 44100, SF_FORMAT_FLOAT);
    TOfflineEngine engine;
    engine->PlaySoundEx(path, 100, 100, 50);
    std::vector<float> out = engine.Render(333);
    // Thirty-two more voices fill every slot, so the tone, as the oldest, is stolen. The new
    // voices are silent, so any sound left between 345 and 425 ms would be the tone.
    for (int i = 0; i < 32; ++i) engine->PlaySoundEx(quiet, 100, 100, 50);
    test::Append(out, engine.Render(100));
    EXPECT_LT(test::LargestStep(out, 0, 0, out.size() / 2), natural * 1.25);
    EXPECT_LT(Rms(out, 0, Ms(345), Ms(80)), 1e-6);
  }
}

TEST(SonellEffects, ReservedSoundsStayInMemory) {
  TTempFolder folder;
  auto path = (folder / "cursor.wav").string();
  test::WriteWave(path, test::Sine(300, 0.5, 22050, 2205, 1), 1, 22050, SF_FORMAT_PCM_16);
  TOfflineEngine engine;
  engine->ReserveSound(path);
  // The reserved copy is held in memory, so deleting the file does not stop it from playing.
  std::filesystem::remove(path);
  engine->PlaySoundEx(path, 100, 100, 50);
  EXPECT_GT(Rms(engine.Render(150), 0, 0, Ms(90)), 0.3);
  // A reserved file that changes on disk is read again.
  test::WriteWave(path, test::Sine(300, 0.25, 22050, 2205, 1), 1, 22050, SF_FORMAT_PCM_24);
  engine->PlaySoundEx(path, 100, 100, 50);
  EXPECT_NEAR(0.25 / std::sqrt(2.0), Rms(engine.Render(80), 0, Ms(10), Ms(60)), 0.01);
  // A movie frees the wave side; the reserved sound outlives it, though its file is gone.
  engine->TermWave();
  std::filesystem::remove(path);
  engine->InitWave();
  engine->PlaySoundEx(path, 100, 100, 50);
  EXPECT_EQ(1, engine->EffectsPlaying());
  EXPECT_NEAR(0.25 / std::sqrt(2.0), Rms(engine.Render(80), 0, Ms(10), Ms(60)), 0.01);
  // After a release nothing is kept.
  engine->Release();
  engine->Create();
  engine->InitWave();
  engine->PlaySoundEx(path, 100, 100, 50);
  EXPECT_EQ(0, engine->EffectsPlaying());
}

// Music and many loud effects together pass full scale: the mix is turned down, not clipped.
TEST(SonellEffects, ALoudMixIsLimitedNotClipped) {
  TTempFolder folder;
  auto tone = (folder / "tone.wav").string();
  auto quiet = (folder / "quiet.wav").string();
  test::WriteWave(tone, test::Sine(441, 0.9, 44100, 22050, 1), 1, 44100, SF_FORMAT_FLOAT);
  test::WriteWave(quiet, std::vector<float>(44100, 0.3f), 1, 44100, SF_FORMAT_FLOAT);
  TOfflineEngine engine;
  engine->PlayMusic(tone);
  // The music and eight effects of a 0.9 sine stack up to a peak of about 8.1, far above full
  // scale.
  for (int i = 0; i < 8; ++i) engine->PlaySoundEx(tone, 100, 100, 50);
  std::vector<float> loud = engine.Render(500);
  EXPECT_LE(test::Peak(loud, 0), kLimiterCeiling + 1e-6);
  EXPECT_LE(test::Peak(loud, 1), kLimiterCeiling + 1e-6);
  // Not flattened into a square wave: the limited sine keeps its shape (RMS of a sine at the ceiling).
  EXPECT_NEAR(kLimiterCeiling / std::sqrt(2.0), Rms(loud, 0, Ms(100), Ms(300)), 0.03);
  // A second after the peaks the mix passes unchanged again.
  engine->StopMusic();
  // A second of rendering with no loud input gives the limiter time to return to unit gain. The
  // exact 0.3f values below show the sample passes through untouched.
  engine.Render(1000);
  engine->PlaySoundEx(quiet, 100, 100, 50);
  std::vector<float> after = engine.Render(100);
  EXPECT_EQ(0.3f, after[Ms(50) * 2]);
  EXPECT_EQ(0.3f, after[Ms(50) * 2 + 1]);
}

TEST(SonellEffects, MissingAndUnreadableFilesPlayNothingAndAreReportedOnce) {
  TTempFolder folder;
  auto absent = (folder / "absent.wav").string();
  auto junk = (folder / "junk.wav").string();
  test::WriteBytes(junk, std::vector<uint8_t>(1000, 0x42));
  TSonellSettings settings = TOfflineEngine::OfflineSettings();
  settings.ReportFileProblems = true;
  TOfflineEngine engine(settings);
  testing::internal::CaptureStderr();
  // Three rounds across four calls refer to two bad files, yet each file must be reported only
  // once: the missing one a single time for play, music and reserve together, and the junk file
  // once. That makes exactly two lines.
  for (int i = 0; i < 3; ++i) {
    engine->PlaySoundEx(absent, 100, 100, 50);
    engine->PlaySoundEx(junk, 100, 100, 50);
    engine->PlayMusic(absent);
    engine->ReserveSound(absent);
  }
  std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(0, engine->EffectsPlaying());
  EXPECT_FALSE(engine->GetMusicPlaying());
  EXPECT_EQ(-1, test::LastAbove(engine.Render(100), 0.0));
  EXPECT_THAT(errors, testing::HasSubstr("\"" + absent + "\": file not found\n"));
  EXPECT_THAT(errors, testing::HasSubstr("\"" + junk + "\": not a readable wave file"));
  EXPECT_EQ(2, std::count(errors.begin(), errors.end(), '\n')) << errors;

  // Outside test play nothing is said.
  TOfflineEngine quiet;
  testing::internal::CaptureStderr();
  quiet->PlaySoundEx(absent, 100, 100, 50);
  quiet->PlayMusic(junk);
  EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

}  // namespace
}  // namespace kelvast
