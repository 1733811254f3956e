// The decoded-sound cache: reservations counted per user, and a memory budget that never drops a reserved sound.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <filesystem>

#include "AudioFixtures.h"
#include "platform/audio/AudioConfig.h"
#include "platform/audio/AudioFile.h"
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
