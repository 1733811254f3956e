// The demo's sound effects: valid 16-bit PCM WAV files that are short, audible and end without a click.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "DemoMedia.h"

namespace kelvast::demotest {
namespace {

// Builds an unsigned value from n bytes stored little-endian at offset `at`. It walks from the
// highest byte down, shifting earlier results left, so the first byte ends lowest. For example,
// bytes 0x44 0xAC at offset 24 give 0xAC44 = 44100. b.at throws on a short buffer instead of
// reading past it.
uint32_t Little(const std::vector<uint8_t>& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | b.at(at + i);
  return v;
}

// The database's twelve system sounds first, then the map's and the battle's own.
const char* const kSounds[] = {
    "Cursor", "Decision", "Cancel", "Buzzer", "BattleStart", "Escape", "EnemyAttack", "EnemyDamage",
    "ActorDamage", "Evasion", "EnemyDefeat", "Item", "Door", "Chest", "Save", "Heal", "Slash", "Punch",
    "Fire", "Ice", "Thunder", "Switch", "Splash", "Jump", "Stairs", "Teleport", "Bell", "Magic",
};

// The checks follow the canonical 44-byte header: "RIFF" and its size, "WAVE", a 16-byte "fmt "
// chunk, then "data" and its byte count. The samples start at offset 44.
TEST(DemoSounds, EverySoundIsAShortAudiblePcmWav) {
  for (const char* name : kSounds) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> b = ReadBytes(ProjectDir() / "Sound" / (std::string(name) + ".wav"));
    // A failed ASSERT returns from the whole test, so one truncated file also skips every sound
    // after it in kSounds.
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size counts everything after its own 8-byte chunk header, so it must equal the file
    // size minus 8.
    EXPECT_EQ(Little(b, 4, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Little(b, 20, 2), 1u) << "PCM";
    EXPECT_EQ(Little(b, 22, 2), 1u) << "mono";
    uint32_t rate = Little(b, 24, 4);
    EXPECT_EQ(rate, 44100u);
    // Block align is channels times bytes per sample: 1 × 2 = 2.
    EXPECT_EQ(Little(b, 32, 2), 2u);
    EXPECT_EQ(Little(b, 34, 2), 16u);
    ASSERT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    uint32_t bytes = Little(b, 40, 4);
    // Requiring the data chunk to fill the rest of the file leaves no room for trailing chunks,
    // and makes the sample loop below stay in range.
    ASSERT_EQ(bytes, b.size() - 44);
    size_t n = bytes / 2;
    // One mono 16-bit sample takes 2 bytes. For example, 0.5 s is 22050 samples, or 44100 data
    // bytes, which lies inside the allowed 0.03 to 2.0 s window.
    double seconds = static_cast<double>(n) / rate;
    EXPECT_GE(seconds, 0.03);
    EXPECT_LE(seconds, 2.0);
    double sum = 0;
    int peak = 0;
    for (size_t i = 0; i < n; ++i) {
      auto v = static_cast<int16_t>(Little(b, 44 + 2 * i, 2));
      sum += static_cast<double>(v) * v;
      peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    // The root mean square must exceed 1000 out of 32767, so a near-silent file fails even if its
    // header is valid.
    EXPECT_GT(std::sqrt(sum / n), 1000.0) << "not silent";
    EXPECT_LT(peak, 32000) << "no clipping";
    // The final sample must be near zero; a large last value would stop playback with a jump,
    // heard as a click.
    auto last = static_cast<int16_t>(Little(b, 44 + 2 * (n - 1), 2));
    EXPECT_LT(std::abs(static_cast<int>(last)), 200) << "ends at rest";
  }
}

}  // namespace
}  // namespace kelvast::demotest
