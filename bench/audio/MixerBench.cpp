// Mixing cost of the audio engine: a busy MIDI arrangement plus 8 sound effects, as a fraction of real time.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/Sonell.h"

namespace kelvast {
namespace {

constexpr int kRate = 44100;
constexpr double kAudioSeconds = 10.0;

void VarLength(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t bytes[5];
  int n = 0;
  bytes[n++] = value & 0x7F;
  while (value >>= 7) bytes[n++] = static_cast<uint8_t>(0x80 | (value & 0x7F));
  while (n) out.push_back(bytes[--n]);
}

// Four bars at 140 beats per minute of a game arrangement: drums on every eighth, a bass
// line, string chords and a melody. The busy one (piano melody in sixteenths, four-note
// chords, bass on every eighth) keeps about 54 voices sounding with the default SoundFont;
// the typical one (flute melody in eighths, three-note chords, bass on quarters) about 36.
std::vector<uint8_t> Song(bool busy) {
  struct TNote {
    uint32_t Tick;
    uint8_t Channel, Key, Velocity;
    uint32_t Length;
  };
  std::vector<TNote> notes;
  const int chords[4][4] = {{48, 55, 60, 64}, {45, 52, 57, 60}, {41, 48, 53, 57}, {43, 50, 55, 59}};
  const uint32_t melodyStep = busy ? 24 : 48;
  for (int bar = 0; bar < 4; ++bar) {
    uint32_t start = static_cast<uint32_t>(bar) * 4 * 96;
    for (int i = busy ? 0 : 1; i < 4; ++i) notes.push_back({start, 1, static_cast<uint8_t>(chords[bar][i] + 12), 70, 4 * 96});
    for (int beat = 0; beat < 8; ++beat) {
      uint32_t t = start + static_cast<uint32_t>(beat) * 48;
      if (busy || beat % 2 == 0) notes.push_back({t, 2, static_cast<uint8_t>(chords[bar][0] - 12 + (beat % 2) * 7), 100, 44});
      notes.push_back({t, 9, 42, 80, 20});
      if (beat % 4 == 0) notes.push_back({t, 9, 36, 110, 40});
      if (beat % 4 == 2) notes.push_back({t, 9, 38, 100, 40});
    }
    for (uint32_t t = 0; t < 4 * 96; t += melodyStep) {
      uint8_t key = static_cast<uint8_t>(chords[bar][(t / melodyStep) % 4] + 24);
      notes.push_back({start + t, 0, key, 90, melodyStep - 2});
    }
  }
  struct TEvent {
    uint32_t Tick;
    std::vector<uint8_t> Bytes;
  };
  std::vector<TEvent> events = {{0, {0xFF, 0x51, 0x03, 0x06, 0x8A, 0x1B}},  // 140 bpm
                                {0, {0xC0, static_cast<uint8_t>(busy ? 0 : 73)}},
                                {0, {0xC1, 48}},
                                {0, {0xC2, 33}}};
  for (const TNote& n : notes) {
    events.push_back({n.Tick, {static_cast<uint8_t>(0x90 | n.Channel), n.Key, n.Velocity}});
    events.push_back({n.Tick + n.Length, {static_cast<uint8_t>(0x80 | n.Channel), n.Key, 0}});
  }
  std::stable_sort(events.begin(), events.end(), [](const TEvent& a, const TEvent& b) { return a.Tick < b.Tick; });
  std::vector<uint8_t> track;
  uint32_t last = 0;
  for (const TEvent& e : events) {
    VarLength(track, e.Tick - last);
    last = e.Tick;
    track.insert(track.end(), e.Bytes.begin(), e.Bytes.end());
  }
  VarLength(track, 16 * 96 - last);
  track.insert(track.end(), {0xFF, 0x2F, 0x00});
  std::vector<uint8_t> smf = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
  for (int i = 3; i >= 0; --i) smf.push_back(static_cast<uint8_t>(track.size() >> (8 * i)));
  smf.insert(smf.end(), track.begin(), track.end());
  return smf;
}

// One-second effects of the kinds games ship: rates from 11025 to 44100, mono and stereo.
struct TEffectFile {
  std::string Path;
  int Tempo;
};

class TBenchFiles {
 public:
  TBenchFiles() {
    folder_ = std::filesystem::temp_directory_path() / ("kelvast-audio-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    for (bool busy : {false, true}) {
      std::string path = (folder_ / (busy ? "busy.mid" : "typical.mid")).string();
      std::vector<uint8_t> song = Song(busy);
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(song.data()),
                                                  static_cast<std::streamsize>(song.size()));
      (busy ? BusyMusic : TypicalMusic) = path;
    }
    const int rates[] = {11025, 22050, 44100, 22050, 44100, 32000, 22050, 44100};
    const int channels[] = {1, 1, 1, 2, 2, 1, 1, 1};
    const int tempos[] = {100, 120, 100, 90, 100, 150, 80, 110};
    for (int i = 0; i < 8; ++i) {
      std::string path = (folder_ / ("effect" + std::to_string(i) + ".wav")).string();
      SF_INFO info{};
      info.samplerate = rates[i];
      info.channels = channels[i];
      info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
      std::vector<float> samples(static_cast<size_t>(rates[i] * channels[i]));
      for (size_t s = 0; s < samples.size(); ++s) {
        double t = static_cast<double>(s / static_cast<size_t>(channels[i])) / rates[i];
        samples[s] = static_cast<float>(0.2 * std::sin(2 * M_PI * (200 + 100 * i) * t) * (1.0 - t));
      }
      SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
      sf_writef_float(file, samples.data(), rates[i]);
      sf_close(file);
      Effects.push_back({path, tempos[i]});
    }
  }
  ~TBenchFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::string TypicalMusic;
  std::string BusyMusic;
  std::vector<TEffectFile> Effects;

 private:
  std::filesystem::path folder_;
};

// Renders 10 s the way the device thread does (1024-frame buffers), keeping every effect
// sounding: each one is started again as soon as it ends.
enum class ESong { None, Typical, Busy };

// Effects are resampled to the mix rate on their first play at a tempo and kept.
// EEffectPlays::Warm plays each once before the clock starts, so only mixing is measured;
// NewTempo asks every play for a tempo the effect did not have in its last several plays,
// so no play finds it already resampled.
enum class EEffectPlays { Cold, Warm, NewTempo };

void RenderTenSeconds(benchmark::State& state, EAudioOutput output, ESong song, int effects,
                      EEffectPlays plays = EEffectPlays::Cold) {
  TBenchFiles files;
  std::vector<float> buffer(1024 * 2);
  for (auto _ : state) {
    state.PauseTiming();
    TSonellSettings settings;
    settings.Output = output;
    TSonell engine(settings);
    engine.Create();
    engine.InitMidi();
    engine.InitWave();
    for (int i = 0; i < effects; ++i) engine.ReserveSound(files.Effects[static_cast<size_t>(i)].Path);
    if (plays == EEffectPlays::Warm) {
      for (int i = 0; i < effects; ++i) {
        const TEffectFile& e = files.Effects[static_cast<size_t>(i)];
        engine.PlaySoundEx(e.Path, 90, e.Tempo, 50);
      }
      engine.StopSound();
      engine.Render(buffer.data(), 1024);
    }
    state.ResumeTiming();
    if (song != ESong::None) engine.PlayMusic(song == ESong::Busy ? files.BusyMusic : files.TypicalMusic);
    size_t total = static_cast<size_t>(kAudioSeconds * kRate);
    std::vector<int> played(static_cast<size_t>(effects), 0);
    for (size_t done = 0; done < total; done += 1024) {
      // A headless engine mixes no effects (it only checks the files), so the count of
      // effects playing is read once per buffer, not waited on.
      for (int i = engine.EffectsPlaying(); i < effects; ++i) {
        const TEffectFile& e = files.Effects[static_cast<size_t>(i)];
        int tempo = e.Tempo;
        if (plays == EEffectPlays::NewTempo) tempo += 7 * (played[static_cast<size_t>(i)]++ % 7) - 21;
        engine.PlaySoundEx(e.Path, 90, tempo, 50);
      }
      if (output == EAudioOutput::Virtual) {
        engine.AdvanceMilliseconds(1024 * 1000 / kRate);
      } else {
        engine.Render(buffer.data(), 1024);
      }
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  // Seconds of work per second of sound: the fraction of one core the mix takes.
  state.counters["core_fraction"] = benchmark::Counter(kAudioSeconds * static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MusicAndEightEffects(benchmark::State& state) {
  RenderTenSeconds(state, EAudioOutput::Offline, ESong::Typical, 8);
}
void BM_BusyMusicAndEightEffects(benchmark::State& state) {
  RenderTenSeconds(state, EAudioOutput::Offline, ESong::Busy, 8);
}
void BM_MusicOnly(benchmark::State& state) { RenderTenSeconds(state, EAudioOutput::Offline, ESong::Typical, 0); }
void BM_EightEffectsOnly(benchmark::State& state) { RenderTenSeconds(state, EAudioOutput::Offline, ESong::None, 8); }
// Mixing alone: every effect already resampled.
void BM_EightEffectsMixOnly(benchmark::State& state) {
  RenderTenSeconds(state, EAudioOutput::Offline, ESong::None, 8, EEffectPlays::Warm);
}
// The worst case of the effects: each play resampled anew.
void BM_EightEffectsNewTempoEachPlay(benchmark::State& state) {
  RenderTenSeconds(state, EAudioOutput::Offline, ESong::None, 8, EEffectPlays::NewTempo);
}
// A headless run's cost: time kept, nothing synthesised.
void BM_HeadlessMusicAndEightEffects(benchmark::State& state) {
  RenderTenSeconds(state, EAudioOutput::Virtual, ESong::Busy, 8);
}

BENCHMARK(BM_MusicAndEightEffects)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BusyMusicAndEightEffects)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MusicOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EightEffectsOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EightEffectsMixOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EightEffectsNewTempoEachPlay)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_HeadlessMusicAndEightEffects)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace kelvast
