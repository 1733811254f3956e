// Effects as the mixer adds them: gains, balance, rates and tempos sample by sample, and later plays of the same sound.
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

constexpr double kToneHz = 441.0;
constexpr double kSeconds = 0.5;
// The right channel of a stereo source is quieter, so swapped channels show.
constexpr double kLeftAmplitude = 0.5;
constexpr double kRightAmplitude = 0.25;

std::vector<float> Tone(int rate, int channels) {
  size_t frames = static_cast<size_t>(rate * kSeconds);
  std::vector<float> samples;
  for (size_t i = 0; i < frames; ++i) {
    double s = std::sin(2 * M_PI * kToneHz * static_cast<double>(i) / rate);
    samples.push_back(static_cast<float>(kLeftAmplitude * s));
    if (channels == 2) samples.push_back(static_cast<float>(kRightAmplitude * s));
  }
  return samples;
}

// Sign changes of a channel per second, halved: the tone's frequency.
double Frequency(const std::vector<float>& stereo, int channel, size_t firstFrame, size_t frames) {
  int changes = 0;
  for (size_t i = firstFrame + 1; i < firstFrame + frames; ++i) {
    if ((stereo[(i - 1) * 2 + channel] < 0) != (stereo[i * 2 + channel] < 0)) ++changes;
  }
  return changes / 2.0 / (static_cast<double>(frames) / kMixRate);
}

TEST(EffectMix, GainBalanceRateAndTempoPerSample) {
  TTempFolder folder;
  struct TCase {
    int Rate, Channels, Tempo, Volume, Balance;
  };
  const TCase cases[] = {
      {44100, 1, 100, 100, 50}, {44100, 2, 100, 70, 20},  {44100, 1, 100, 35, 90}, {22050, 1, 100, 100, 50},
      {11025, 2, 100, 80, 65},  {44100, 1, 150, 100, 50}, {32000, 1, 80, 100, 0},  {48000, 2, 120, 60, 100},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Rate << " Hz, " << c.Channels << " channels, tempo " << c.Tempo << ", volume "
                                    << c.Volume << ", balance " << c.Balance);
    auto path = (folder / ("tone" + std::to_string(c.Rate) + "-" + std::to_string(c.Channels) + ".wav")).string();
    std::vector<float> source = Tone(c.Rate, c.Channels);
    test::WriteWave(path, source, c.Channels, c.Rate, SF_FORMAT_FLOAT);
    TOfflineEngine engine;
    engine->PlaySoundEx(path, c.Volume, c.Tempo, c.Balance);
    std::vector<float> out = engine.Render(1000);
    TStereoGain gain = VoiceGain(c.Volume, c.Balance);
    if (c.Rate == kMixRate && c.Tempo == 100) {
      // At the mix rate every output sample is the source sample times its channel's gain, exactly.
      size_t frames = source.size() / static_cast<size_t>(c.Channels);
      for (size_t i = 0; i < frames; ++i) {
        float left = source[i * static_cast<size_t>(c.Channels)];
        float right = source[i * static_cast<size_t>(c.Channels) + static_cast<size_t>(c.Channels - 1)];
        ASSERT_EQ(left * gain.Left, out[i * 2]) << "frame " << i;
        ASSERT_EQ(right * gain.Right, out[i * 2 + 1]) << "frame " << i;
      }
      EXPECT_EQ(-1, test::LastAbove(std::vector<float>(out.begin() + static_cast<ptrdiff_t>(frames * 2), out.end()), 0.0));
      continue;
    }
    // Resampled: the tone keeps its level (within 1 %), its pitch and length follow the tempo.
    double seconds = kSeconds * 100.0 / c.Tempo;
    size_t first = Ms(20);
    size_t span = Ms(seconds * 1000 - 40);
    double amplitudes[2] = {kLeftAmplitude, c.Channels == 2 ? kRightAmplitude : kLeftAmplitude};
    float gains[2] = {gain.Left, gain.Right};
    for (int channel : {0, 1}) {
      if (gains[channel] == 0.0f) {
        EXPECT_EQ(0.0, test::Peak(out, channel));
        continue;
      }
      double want = amplitudes[channel] * gains[channel] / std::sqrt(2.0);
      EXPECT_NEAR(want, Rms(out, channel, first, span), 0.01 * want) << "channel " << channel;
      EXPECT_NEAR(kToneHz * c.Tempo / 100.0, Frequency(out, channel, first, span), 0.005 * kToneHz * c.Tempo / 100.0);
    }
    EXPECT_NEAR(seconds * 1000, static_cast<double>(test::LastAbove(out, 1e-3)) / 44.1, 4.0);
  }
}

// A later play takes the copy resampled for the first one and sounds exactly the same; a
// sound too long to resample ahead plays resampled as it goes, at the same pitch and length.
TEST(EffectMix, PlaysAgainFromTheResampledCopyAndLongSoundsResampleAsTheyPlay) {
  TTempFolder folder;
  auto path = (folder / "tone.wav").string();
  test::WriteWave(path, test::Sine(kToneHz, 0.5, 22050, 11025, 1), 1, 22050, SF_FORMAT_PCM_16);
  TOfflineEngine engine;
  engine->PlaySoundEx(path, 90, 130, 40);
  std::vector<float> first = engine.Render(500);
  engine->PlaySoundEx(path, 90, 130, 40);
  std::vector<float> second = engine.Render(500);
  EXPECT_GT(Rms(first, 0, Ms(20), Ms(300)), 0.2);
  EXPECT_EQ(first, second);

  auto longPath = (folder / "long.wav").string();
  test::WriteWave(longPath, test::Sine(kToneHz, 0.5, 22050, 22050 * 6, 1), 1, 22050, SF_FORMAT_PCM_16);
  engine->PlaySoundEx(longPath, 100, 200, 50);
  std::vector<float> out = engine.Render(3500);
  EXPECT_NEAR(0.5 / std::sqrt(2.0), Rms(out, 0, Ms(20), Ms(2900)), 0.01);
  EXPECT_NEAR(2 * kToneHz, Frequency(out, 0, Ms(20), Ms(2900)), 0.005 * 2 * kToneHz);
  EXPECT_NEAR(3000.0, static_cast<double>(test::LastAbove(out, 1e-3)) / 44.1, 4.0);
}

}  // namespace
}  // namespace kelvast
