// Decoding wave files of every encoding the games use, damaged ones included, and streaming music that loops.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <limits>

#include "AudioFixtures.h"
#include "platform/audio/AudioFile.h"
#include "platform/audio/WaveFile.h"

namespace kelvast {
namespace {

using test::Sine;
using test::TTempFolder;

// Decodes the file's bytes and returns the interleaved samples.
std::vector<float> Decoded(const std::filesystem::path& path) {
  return DecodeWave(test::ReadBytes(path))->Samples;
}

// Returns the RMS of one channel of interleaved samples. With no frames, the division is 0/0 and
// gives NaN.
double MonoRms(const std::vector<float>& samples, int channels, int channel) {
  double sum = 0;
  size_t frames = samples.size() / static_cast<size_t>(channels);
  for (size_t f = 0; f < frames; ++f) {
    double v = samples[f * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
    sum += v * v;
  }
  return std::sqrt(sum / static_cast<double>(frames));
}

TEST(WaveFile, DecodesEveryEncoding) {
  struct TCase {
    const char* Name;
    int Subtype;
    int Channels;
    int Rate;
    double Tolerance;  // of the RMS; ADPCM is lossy
  };
  const TCase cases[] = {
      {"8-bit mono", SF_FORMAT_PCM_U8, 1, 22050, 0.02},   {"16-bit stereo", SF_FORMAT_PCM_16, 2, 44100, 0.002},
      {"24-bit mono", SF_FORMAT_PCM_24, 1, 48000, 0.002}, {"32-bit stereo", SF_FORMAT_PCM_32, 2, 8000, 0.002},
      {"float mono", SF_FORMAT_FLOAT, 1, 44100, 0.001},   {"IMA ADPCM mono", SF_FORMAT_IMA_ADPCM, 1, 22050, 0.03},
      {"IMA ADPCM stereo", SF_FORMAT_IMA_ADPCM, 2, 44100, 0.03},
      {"MS ADPCM mono", SF_FORMAT_MS_ADPCM, 1, 11025, 0.03},
      {"MS ADPCM stereo", SF_FORMAT_MS_ADPCM, 2, 22050, 0.03},
  };
  TTempFolder folder;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case is a quarter of a second at its own rate.
    size_t frames = static_cast<size_t>(c.Rate / 4);
    auto path = folder / "sound.wav";
    test::WriteWave(path, Sine(440, 0.5, c.Rate, frames, c.Channels), c.Channels, c.Rate, c.Subtype);
    auto data = DecodeWave(test::ReadBytes(path));
    EXPECT_EQ(c.Channels, data->Channels);
    EXPECT_EQ(c.Rate, data->Rate);
    // ADPCM pads its last block.
    EXPECT_GE(data->Frames(), frames);
    // Up to 2048 frames of padding are allowed.
    EXPECT_LE(data->Frames(), frames + 2048);
    for (int channel = 0; channel < c.Channels; ++channel) {
      // Only the first frames × channels samples are measured, so any ADPCM padding is left out.
      std::vector<float> head(data->Samples.begin(), data->Samples.begin() + static_cast<ptrdiff_t>(frames * c.Channels));
      EXPECT_NEAR(0.5 / std::sqrt(2.0), MonoRms(head, c.Channels, channel), c.Tolerance);
    }
  }
}

TEST(WaveFile, TruncatedFilesGiveWhatTheyHold) {
  TTempFolder folder;
  for (int subtype : {SF_FORMAT_PCM_16, SF_FORMAT_IMA_ADPCM, SF_FORMAT_MS_ADPCM}) {
    SCOPED_TRACE(subtype);
    auto path = folder / "cut.wav";
    test::WriteWave(path, Sine(440, 0.5, 22050, 22050, 1), 1, 22050, subtype);
    std::vector<uint8_t> bytes = test::ReadBytes(path);
    bytes.resize(bytes.size() / 2);  // the header still promises the whole second
    auto data = DecodeWave(bytes);
    // The decoded length must fall between 8820 and 13230 frames, roughly half the promised
    // second.
    EXPECT_GT(data->Frames(), 22050u * 4 / 10);
    EXPECT_LT(data->Frames(), 22050u * 6 / 10);
    EXPECT_NEAR(0.5 / std::sqrt(2.0), MonoRms(data->Samples, 1, 0), 0.03);
  }
}

TEST(WaveFile, FloatFilesWithInfinitiesNaNsAndHugeValuesAreCleaned) {
  TTempFolder folder;
  std::vector<float> samples(1000, 0.25f);
  samples[10] = std::numeric_limits<float>::quiet_NaN();
  samples[20] = std::numeric_limits<float>::infinity();
  samples[30] = -std::numeric_limits<float>::infinity();
  samples[50] = 1e30f;
  test::WriteWave(folder / "odd.wav", samples, 1, 44100, SF_FORMAT_FLOAT);
  std::vector<float> decoded = Decoded(folder / "odd.wav");
  // Bad values are replaced in place, not dropped, so all 1000 samples remain.
  ASSERT_EQ(1000u, decoded.size());
  EXPECT_EQ(0.0f, decoded[10]);
  EXPECT_EQ(0.0f, decoded[20]);
  EXPECT_EQ(0.0f, decoded[30]);
  EXPECT_EQ(0.25f, decoded[40]);
  // 1e30 comes out as 4.0.
  EXPECT_EQ(4.0f, decoded[50]);  // loud, but not enough to silence the mix for seconds
}

TEST(WaveFile, ManyChannelsFoldToStereo) {
  TTempFolder folder;
  // Six channels: the even ones carry 0.3, 0.6, 0.9, the odd ones 0.1 each.
  std::vector<float> samples;
  for (int f = 0; f < 100; ++f) samples.insert(samples.end(), {0.3f, 0.1f, 0.6f, 0.1f, 0.9f, 0.1f});
  test::WriteWave(folder / "six.wav", samples, 6, 48000, SF_FORMAT_FLOAT);
  auto data = DecodeWave(test::ReadBytes(folder / "six.wav"));
  EXPECT_EQ(2, data->Channels);
  ASSERT_EQ(100u, data->Frames());
  // The left channel is the mean of the even channels, (0.3 + 0.6 + 0.9) / 3 = 0.6. The right is
  // the mean of the odd ones, 0.1.
  EXPECT_NEAR(0.6f, data->Samples[0], 1e-6);
  EXPECT_NEAR(0.1f, data->Samples[1], 1e-6);
}

TEST(WaveFile, UnplayableDataIsRefused) {
  TTempFolder folder;
  test::WriteWave(folder / "empty.wav", {}, 1, 22050, SF_FORMAT_PCM_16);
  // The refused inputs are: no bytes, a RIFF header promising a huge size with nothing after it,
  // 4096 bytes with no header, and a valid wave with no frames.
  std::vector<std::vector<uint8_t>> refused = {
      {},
      {'R', 'I', 'F', 'F', 0xFF, 0xFF, 0xFF, 0x7F, 'W', 'A', 'V', 'E'},
      std::vector<uint8_t>(4096, 0x55),
      test::ReadBytes(folder / "empty.wav"),
  };
  for (const auto& bytes : refused) {
    EXPECT_THROW(DecodeWave(bytes), EAudioFileError);
    // The streaming reader refuses the same inputs as the full decoder, when it is constructed.
    EXPECT_THROW(TWaveStream stream(bytes), EAudioFileError);
  }
  EXPECT_THROW(ReadAudioFile((folder / "absent.wav").string()), EAudioFileError);
  // A folder path is refused like a missing file.
  EXPECT_THROW(ReadAudioFile(folder.Path().string()), EAudioFileError);
}

TEST(WaveFile, StreamLoopsSeamlessly) {
  TTempFolder folder;
  std::vector<float> ramp(1000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 1000.0f;
  test::WriteWave(folder / "ramp.wav", ramp, 1, 44100, SF_FORMAT_FLOAT);
  TWaveStream stream(test::ReadBytes(folder / "ramp.wav"));
  std::vector<float> out(2500);
  // Reads return the full count asked for.
  EXPECT_EQ(700u, stream.Read(out.data(), 700));
  EXPECT_FALSE(stream.PlayedThrough());
  // This read crosses the end twice, 700 + 1800 = 2500 frames, and is still served in full.
  EXPECT_EQ(1800u, stream.Read(out.data() + 700, 1800));
  EXPECT_TRUE(stream.PlayedThrough());
  // out[i] equals ramp[i % 1000], so the wrap adds no gap or repeated frame.
  for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(ramp[i % 1000], out[i]) << i;
}

}  // namespace
}  // namespace kelvast
