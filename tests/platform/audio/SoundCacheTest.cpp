// The decoded-sound cache: reservations counted per user, copies resampled to the mix rate per tempo, and a memory budget that never drops a reserved sound.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <filesystem>

#include "AudioFixtures.h"
#include "platform/audio/AudioConfig.h"
#include "platform/audio/AudioFile.h"
#include "platform/audio/AudioLevels.h"
#include "platform/audio/SoundCache.h"

namespace kelvast {
namespace {

using test::TTempFolder;

TEST(SoundCache, ASharedReservationHoldsUntilEveryUserCancels) {
  TTempFolder folder;
  auto path = (folder / "decision.wav").string();
  test::WriteWave(path, test::Sine(300, 0.5, 22050, 2205, 1), 1, 22050, SF_FORMAT_PCM_16);
  TSoundCache cache;
  // The cursor and the decision sound are the same file; the cursor sound is then replaced.
  cache.Reserve(path);
  cache.Reserve(path);
  cache.Cancel(path);
  EXPECT_TRUE(cache.IsReserved(path));
  cache.Cancel(path);
  EXPECT_FALSE(cache.IsReserved(path));
  cache.Cancel(path);  // once too often: nothing happens
  cache.Reserve(path);
  EXPECT_TRUE(cache.IsReserved(path));
  // A change on disk is read again and stays reserved.
  test::WriteWave(path, test::Sine(300, 0.5, 22050, 4410, 1), 1, 22050, SF_FORMAT_PCM_16);
  EXPECT_EQ(4410u, cache.Load(path)->Frames());
  EXPECT_TRUE(cache.IsReserved(path));
  cache.Cancel(path);
  EXPECT_FALSE(cache.IsReserved(path));
}

TEST(SoundCache, TheBudgetDropsOldSoundsButNeverReservedOnes) {
  TTempFolder folder;
  // Each 10-second sound decodes to about 1.7 MB; twelve of them overrun the budget.
  constexpr size_t kFrames = 441000;
  std::vector<float> silence(kFrames, 0.0f);
  for (int i = 0; i < 12; ++i) test::WriteWave(folder / (std::to_string(i) + ".wav"), silence, 1, 44100, SF_FORMAT_PCM_16);
  auto path = [&](int i) { return (folder / (std::to_string(i) + ".wav")).string(); };
  TSoundCache cache;
  cache.Reserve(path(0));
  for (int i = 1; i < 12; ++i) cache.Load(path(i));
  EXPECT_LE(cache.CachedBytes(), kSoundCacheBudget + kFrames * sizeof(float));
  EXPECT_TRUE(cache.IsReserved(path(0)));
  // Gone from disk, the reserved one still plays from memory; the oldest unreserved one does not.
  std::filesystem::remove(path(0));
  std::filesystem::remove(path(1));
  EXPECT_EQ(kFrames, cache.Load(path(0))->Frames());
  EXPECT_THROW(cache.Load(path(1)), EAudioFileError);
  EXPECT_EQ(kFrames, cache.Load(path(11))->Frames());
}

TEST(SoundCache, ResampledCopiesAreKeptForTheLastTemposAndCountInTheBudget) {
  TTempFolder folder;
  auto native = (folder / "native.wav").string();
  auto half = (folder / "half.wav").string();
  auto tooLong = (folder / "long.wav").string();
  test::WriteWave(native, test::Sine(300, 0.5, 44100, 4410, 1), 1, 44100, SF_FORMAT_PCM_16);
  test::WriteWave(half, test::Sine(300, 0.5, 22050, 2205, 2), 2, 22050, SF_FORMAT_PCM_16);
  test::WriteWave(tooLong, test::Sine(300, 0.5, 22050, 22050 * 3, 1), 1, 22050, SF_FORMAT_PCM_16);
  TSoundCache cache;

  // At the mix rate and tempo 100 the decoded sound itself plays.
  TSoundToPlay same = cache.LoadForPlay(native, 100);
  EXPECT_EQ(cache.Load(native), same.Data);
  EXPECT_EQ(100, same.Tempo);

  cache.Reserve(half);
  size_t decoded = cache.CachedBytes();
  TSoundToPlay doubled = cache.LoadForPlay(half, 100);
  EXPECT_EQ(kMixRate, doubled.Data->Rate);
  EXPECT_EQ(2, doubled.Data->Channels);
  EXPECT_NEAR(4410.0, static_cast<double>(doubled.Data->Frames()), 2.0);
  EXPECT_EQ(100, doubled.Tempo);
  EXPECT_EQ(decoded + doubled.Data->Bytes(), cache.CachedBytes());
  EXPECT_EQ(doubled.Data, cache.LoadForPlay(half, 100).Data);
  // Tempo 50 at 22050 Hz is 4 output frames per source frame.
  EXPECT_NEAR(8820.0, static_cast<double>(cache.LoadForPlay(half, 50).Data->Frames()), 2.0);
  // Out-of-range tempos are clamped before they are looked up.
  EXPECT_EQ(cache.LoadForPlay(half, 5000).Data, cache.LoadForPlay(half, kMaxTempo).Data);
  // Three more tempos push the oldest copy (tempo 100) out.
  for (int tempo : {60, 70, 80}) cache.LoadForPlay(half, tempo);
  EXPECT_NE(doubled.Data, cache.LoadForPlay(half, 100).Data);
  EXPECT_TRUE(cache.IsReserved(half));

  // Three seconds at tempo 50 would be six at the mix rate: decoded, with its tempo.
  TSoundToPlay live = cache.LoadForPlay(tooLong, 50);
  EXPECT_EQ(22050, live.Data->Rate);
  EXPECT_EQ(50, live.Tempo);
  EXPECT_EQ(kMixRate, cache.LoadForPlay(tooLong, 100).Data->Rate);
}

TEST(AudioConfig, TheSoundFontComesFromTheAudioSection) {
  auto ini = [](const std::string& text) {
    return TIniFile(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  };
  std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  struct TCase {
    std::string Text;
    std::string SoundFont;
  };
  const TCase cases[] = {
      {"", ""},
      {"[Kelvast]\nSoundFont=/a.sf2\n", ""},
      {"[audio]\nsoundfont=/usr/share/sounds/sf2/FluidR3_GM.sf2\n", "/usr/share/sounds/sf2/FluidR3_GM.sf2"},
      {"[Audio]\nSoundFont=fonts/gm.sf2\n", "/home/u/.config/kelvast/fonts/gm.sf2"},
      {"[Audio]\nSoundFont=\n", ""},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(c.SoundFont, ConfiguredSoundFont(ini(c.Text), "/home/u/.config/kelvast")) << c.Text;
  }
  if (!home.empty() && home[0] == '/') {
    EXPECT_EQ(home + "/sf/gm.sf2", ConfiguredSoundFont(ini("[Audio]\nSoundFont=~/sf/gm.sf2\n"), "/x"));
  }
}

}  // namespace
}  // namespace kelvast
