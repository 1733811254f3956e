// Test fixtures for the audio engine: MIDI and wave files written on the fly, and measurements of rendered sound.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kelvast::test {

// A Standard MIDI File built event by event (one track unless more are added).
class TSmfWriter {
 public:
  explicit TSmfWriter(int division = 96, int format = 1) : division_(division), format_(format) {}
  // Starts a new track; events go to the last one.
  TSmfWriter& Track();
  TSmfWriter& Event(uint32_t delta, std::vector<uint8_t> bytes);
  TSmfWriter& Tempo(uint32_t delta, uint32_t microsecondsPerQuarter);
  TSmfWriter& EndOfTrack(uint32_t delta);
  std::vector<uint8_t> Bytes() const;
  // The raw division word (for SMPTE timing).
  TSmfWriter& RawDivision(uint16_t division) {
    rawDivision_ = division;
    return *this;
  }

 private:
  int division_;
  int format_;
  int rawDivision_ = -1;
  std::vector<std::vector<uint8_t>> tracks_;
};

void AppendVarLength(std::vector<uint8_t>& out, uint32_t value);

// A song at 120 beats per minute (0.5 s per quarter) with division 96: quarters notes on a
// piano, each a quarter long, so it lasts quarters × 0.5 s and loops after quarters × 96 ticks.
std::vector<uint8_t> PianoSong(int quarters);

// Interleaved samples of a sine at amplitude, frames long, the same in every channel.
std::vector<float> Sine(double frequency, double amplitude, int rate, size_t frames, int channels);

// Writes samples with libsndfile; format is an SF_FORMAT_* subtype (PCM_16, IMA_ADPCM, ...).
void WriteWave(const std::filesystem::path& path, const std::vector<float>& samples, int channels, int rate,
               int subtype);
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);

// A fresh folder for one test, removed with the object.
class TTempFolder {
 public:
  TTempFolder();
  ~TTempFolder();
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Measurements over interleaved stereo at 44100 Hz. channel 0 left, 1 right.
double Rms(const std::vector<float>& stereo, int channel, size_t firstFrame, size_t frames);
double Peak(const std::vector<float>& stereo, int channel);
// The last frame whose sample in either channel exceeds threshold (or -1).
int64_t LastAbove(const std::vector<float>& stereo, double threshold);
// The largest jump between neighbouring samples of a channel within a range of frames.
double LargestStep(const std::vector<float>& stereo, int channel, size_t firstFrame, size_t frames);

inline size_t Ms(double milliseconds) { return static_cast<size_t>(milliseconds * 44.1 + 0.5); }

}  // namespace kelvast::test
