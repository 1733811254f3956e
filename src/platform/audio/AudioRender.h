// Rendering music and sound effects offline through the engine, into samples or a 16-bit WAV file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvast {

struct TAudioRenderOptions {
  std::string Music;                // empty: no music
  std::vector<std::string> Sounds;  // all started at time 0
  int Volume = 100;
  int Tempo = 100;
  int Balance = 50;
  int FadeInMs = 0;
  // A fade-out of FadeOutMs milliseconds that begins FadeOutAtMs after the start.
  std::optional<int> FadeOutAtMs;
  int FadeOutMs = 0;
  // Length: Seconds, or with UntilLooped until the music has played through once.
  double Seconds = 0.0;
  bool UntilLooped = false;
  std::string SoundFont;            // empty: the default
};

// UntilLooped gives up after this long.
inline constexpr double kMaxRenderSeconds = 600.0;

struct TRenderedAudio {
  int Rate = 44100;
  std::vector<float> Samples;  // interleaved stereo
  bool Looped = false;         // the music played through within the rendered span
  size_t Frames() const { return Samples.size() / 2; }
};

// Throws EKelvastError for options that make no sense (no length, a music that does not
// play when asked to render until it loops, ...). Missing files are reported on stderr.
TRenderedAudio RenderAudio(const TAudioRenderOptions& options);

// 44.1 kHz stereo 16-bit PCM; throws EKelvastError when the file cannot be written.
void WriteWav16(const std::string& path, const TRenderedAudio& audio);

}  // namespace kelvast
