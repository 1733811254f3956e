// Writes mono 16-bit PCM WAV files from floating-point samples.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kelvast::demo {

constexpr int kSampleRate = 44100;

// Samples in -1..1 (clipped), one channel at kSampleRate.
std::vector<uint8_t> EncodeWav(const std::vector<float>& samples);
void WriteWav(const std::vector<float>& samples, const std::filesystem::path& path);

}  // namespace kelvast::demo
