// The RIFF/WAVE layout: a "fmt " chunk for PCM and one "data" chunk.
#include "sound/Wav.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace kelvast::demo {

namespace {

// Writes the low `bytes` bytes of v, lowest first (little-endian).
void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> EncodeWav(const std::vector<float>& samples) {
  // Two bytes per 16-bit mono sample.
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size counts everything after this field: 4 for "WAVE", 24 for the fmt chunk and 8 for
  // the data header, making 36, plus the data.
  Put(out, 36 + dataBytes, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put(out, 16, 4);
  Put(out, 1, 2);  // PCM
  Put(out, 1, 2);  // mono
  Put(out, kSampleRate, 4);
  // Byte rate is the sample rate times 2 bytes per frame; the next two fields are block align (2)
  // and bits per sample (16).
  Put(out, kSampleRate * 2, 4);
  Put(out, 2, 2);
  Put(out, 16, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put(out, dataBytes, 4);
  for (float s : samples) {
    // Clipped to -1..1 and scaled by 32767, so -1 maps to -32767 and 0.5 to 16384 after rounding.
    auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    Put(out, static_cast<uint16_t>(v), 2);
  }
  return out;
}

void WriteWav(const std::vector<float>& samples, const std::filesystem::path& path) {
  std::vector<uint8_t> bytes = EncodeWav(samples);
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The stream state is checked after writing, so a file that failed to open is also reported
  // here.
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace kelvast::demo
