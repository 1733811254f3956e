// Test fixtures for the audio engine: MIDI and wave files written on the fly, and measurements of rendered sound.
#include "AudioFixtures.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kelvast::test {

// Writes a MIDI variable-length number, seven bits per byte, high group first, with 0x80 set on
// every byte but the last. The low group is stored first and the bytes are pushed in reverse. For
// example, 200 becomes 0x81 0x48, and 0 becomes a single 0x00. Five bytes cover any 32-bit value.
void AppendVarLength(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t bytes[5];
  int n = 0;
  bytes[n++] = value & 0x7F;
  while (value >>= 7) bytes[n++] = static_cast<uint8_t>(0x80 | (value & 0x7F));
  while (n) out.push_back(bytes[--n]);
}

// Later events are appended to this newest track.
TSmfWriter& TSmfWriter::Track() {
  tracks_.emplace_back();
  return *this;
}

// Opens a track when none exists. The bytes follow the delta exactly as given.
TSmfWriter& TSmfWriter::Event(uint32_t delta, std::vector<uint8_t> bytes) {
  if (tracks_.empty()) Track();
  AppendVarLength(tracks_.back(), delta);
  tracks_.back().insert(tracks_.back().end(), bytes.begin(), bytes.end());
  return *this;
}

// A Set Tempo meta event keeps only the low 24 bits of the microseconds per quarter, big-endian,
// so 500000 becomes 07 A1 20.
TSmfWriter& TSmfWriter::Tempo(uint32_t delta, uint32_t us) {
  return Event(delta, {0xFF, 0x51, 0x03, static_cast<uint8_t>(us >> 16), static_cast<uint8_t>(us >> 8),
                       static_cast<uint8_t>(us)});
}

TSmfWriter& TSmfWriter::EndOfTrack(uint32_t delta) { return Event(delta, {0xFF, 0x2F, 0x00}); }

// The header chunk (length 6) holds the format, the track count and the division. Each MTrk chunk
// then carries a 4-byte big-endian length. A non-negative rawDivision_ replaces division_ in the
// division word.
std::vector<uint8_t> TSmfWriter::Bytes() const {
  // Appends the low n bytes of v, most significant first.
  auto be = [](std::vector<uint8_t>& out, uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  std::vector<uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
  be(out, static_cast<uint32_t>(format_), 2);
  be(out, static_cast<uint32_t>(tracks_.size()), 2);
  be(out, static_cast<uint32_t>(rawDivision_ >= 0 ? rawDivision_ : division_), 2);
  for (const auto& track : tracks_) {
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    be(out, static_cast<uint32_t>(track.size()), 4);
    out.insert(out.end(), track.begin(), track.end());
  }
  return out;
}

// Runs at 96 ticks per quarter and 500000 µs per quarter, so each note lasts 0.5 s. The notes use
// program 0 on channel 0. Keys cycle through 60, 64 and 68 because (i*4)%12 gives 0, 4, 8.
std::vector<uint8_t> PianoSong(int quarters) {
  TSmfWriter smf(96);
  smf.Track().Tempo(0, 500000).Event(0, {0xC0, 0x00});
  for (int i = 0; i < quarters; ++i) {
    uint8_t key = static_cast<uint8_t>(60 + (i * 4) % 12);
    smf.Event(0, {0x90, key, 100}).Event(96, {0x80, key, 0});
  }
  smf.EndOfTrack(0);
  return smf.Bytes();
}

// Samples are interleaved, with the same value in every channel and phase zero at frame 0.
std::vector<float> Sine(double frequency, double amplitude, int rate, size_t frames, int channels) {
  std::vector<float> out(frames * static_cast<size_t>(channels));
  for (size_t f = 0; f < frames; ++f) {
    float v = static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequency * static_cast<double>(f) / rate));
    for (int c = 0; c < channels; ++c) out[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] = v;
  }
  return out;
}

// The frame count is samples.size() divided by channels, so any leftover samples are not written.
// An open failure throws with libsndfile's last error text.
void WriteWave(const std::filesystem::path& path, const std::vector<float>& samples, int channels, int rate,
               int subtype) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | subtype;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) throw std::runtime_error(std::string("cannot write fixture: ") + sf_strerror(nullptr));
  sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels)));
  sf_close(file);
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// An unreadable file gives an empty vector.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The process id plus a per-process counter keeps folders apart across parallel test processes and
// within one process.
TTempFolder::TTempFolder() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("kelvast-audio-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(path_);
}

// Errors are ignored so the destructor does not throw.
TTempFolder::~TTempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// The window is clipped to the buffer. With 50 frames, firstFrame 40 and frames 100, ten frames
// are measured. Starting past the end returns 0.
double Rms(const std::vector<float>& stereo, int channel, size_t firstFrame, size_t frames) {
  size_t total = stereo.size() / 2;
  if (firstFrame >= total) return 0.0;
  frames = std::min(frames, total - firstFrame);
  if (frames == 0) return 0.0;
  double sum = 0.0;
  for (size_t f = firstFrame; f < firstFrame + frames; ++f) {
    double v = stereo[f * 2 + static_cast<size_t>(channel)];
    sum += v * v;
  }
  return std::sqrt(sum / static_cast<double>(frames));
}

double Peak(const std::vector<float>& stereo, int channel) {
  double peak = 0.0;
  for (size_t f = 0; f < stereo.size() / 2; ++f) {
    peak = std::max(peak, std::fabs(static_cast<double>(stereo[f * 2 + static_cast<size_t>(channel)])));
  }
  return peak;
}

// Scans backward over both channels. The `f-- > 0` form visits frames total-1 down to 0, and the
// function returns -1 when nothing exceeds the threshold.
int64_t LastAbove(const std::vector<float>& stereo, double threshold) {
  for (size_t f = stereo.size() / 2; f-- > 0;) {
    if (std::fabs(stereo[f * 2]) > threshold || std::fabs(stereo[f * 2 + 1]) > threshold) {
      return static_cast<int64_t>(f);
    }
  }
  return -1;
}

// Starts at frame 1 or later so that f-1 exists, and compares each sample with the one before it
// in the same channel.
double LargestStep(const std::vector<float>& stereo, int channel, size_t firstFrame, size_t frames) {
  double largest = 0.0;
  size_t total = stereo.size() / 2;
  for (size_t f = std::max<size_t>(firstFrame, 1); f < std::min(total, firstFrame + frames); ++f) {
    double step = stereo[f * 2 + static_cast<size_t>(channel)] - stereo[(f - 1) * 2 + static_cast<size_t>(channel)];
    largest = std::max(largest, std::fabs(step));
  }
  return largest;
}

}  // namespace kelvast::test
