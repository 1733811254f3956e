// Oscillators, noise, envelopes and simple filters for the effect recipes.
#include "sound/Synth.h"

#include <algorithm>
#include <cmath>

namespace kelvast::demo {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDt = 1.0 / kSampleRate;
}  // namespace

// Negative durations give zero samples, and fractions are truncated: 0.045 s is 1984.5, giving
// 1984 samples.
size_t Samples(double seconds) { return static_cast<size_t>(std::max(0.0, seconds) * kSampleRate); }

TCurve Constant(double v) {
  return [v](double) { return v; };
}

TCurve Glide(double a, double b, double seconds) {
  return [a, b, seconds](double t) {
    double u = std::clamp(t / seconds, 0.0, 1.0);
    // Geometric interpolation that holds at b once t passes `seconds`; from 200 to 800 Hz, the
    // halfway point is 400 Hz rather than 500.
    return a * std::pow(b / a, u);
  };
}

TSignal Tone(EWave wave, const TCurve& frequency, double seconds) {
  TSignal s(Samples(seconds));
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = i * kDt;
    // Phase accumulates frequency per sample and wraps into [0, 1), so a changing frequency never
    // makes the wave jump; the first sample is already one step advanced.
    phase += frequency(t) * kDt;
    phase -= std::floor(phase);
    double v = 0;
    switch (wave) {
      case EWave::Sine: v = std::sin(2 * kPi * phase); break;
      // The square and saw peak below 1 (0.6 and 0.7), while the sine and triangle reach ±1.
      case EWave::Square: v = phase < 0.5 ? 0.6 : -0.6; break;
      case EWave::Triangle: v = 4 * std::abs(phase - 0.5) - 1; break;
      case EWave::Saw: v = (2 * phase - 1) * 0.7; break;
    }
    s[i] = static_cast<float>(v);
  }
  return s;
}

TSignal Noise(double seconds, uint32_t seed) {
  TSignal s(Samples(seconds));
  uint32_t x = seed * 2654435761u + 1;
  for (float& v : s) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // The low 16 bits are mapped to about -1..1: 0 gives -1 and 65535 gives 1.
    v = static_cast<float>((x & 0xFFFF) / 32767.5 - 1.0);
  }
  return s;
}

void Envelope(TSignal& s, double attack, double decay, double sustain, double release) {
  double total = s.size() * kDt;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = i * kDt, g;
    // A zero attack or decay never satisfies its test, so its division is skipped.
    if (t < attack) g = t / attack;
    else if (t < attack + decay) g = 1 - (1 - sustain) * (t - attack) / decay;
    else g = sustain;
    // The release ramp multiplies whatever stage is active, reaching 0 at the end; with release 0
    // this test is never true.
    if (t > total - release) g *= std::max(0.0, (total - t) / release);
    s[i] = static_cast<float>(s[i] * g);
  }
}

void DecayExp(TSignal& s, double attack, double halfLife) {
  for (size_t i = 0; i < s.size(); ++i) {
    double t = i * kDt;
    // A linear rise, then halving every halfLife; with attack 0.001 and halfLife 0.012, the gain
    // at t = 0.025 is 0.5^2 = 0.25.
    double g = t < attack ? t / attack : std::pow(0.5, (t - attack) / halfLife);
    s[i] = static_cast<float>(s[i] * g);
  }
}

void Tremolo(TSignal& s, double rate, double depth) {
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<float>(s[i] * (1 - depth * 0.5 * (1 + std::sin(2 * kPi * rate * i * kDt))));
}

void LowPass(TSignal& s, const TCurve& cutoff) {
  double y = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // The coefficient is recomputed per sample so the cutoff curve can move; a higher cutoff gives
    // a closer to 1 and less smoothing.
    double a = 1 - std::exp(-2 * kPi * cutoff(i * kDt) * kDt);
    y += a * (s[i] - y);
    s[i] = static_cast<float>(y);
  }
}

void HighPass(TSignal& s, const TCurve& cutoff) {
  double low = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    double a = 1 - std::exp(-2 * kPi * cutoff(i * kDt) * kDt);
    low += a * (s[i] - low);
    // The output is the input minus its own one-pole low-pass.
    s[i] = static_cast<float>(s[i] - low);
  }
}

void BandPass(TSignal& s, const TCurve& centre, double q) {
  double low = 0, band = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // The centre is capped at kSampleRate / 6 (7350 Hz); the output is the band state.
    double f = 2 * std::sin(kPi * std::min(centre(i * kDt), kSampleRate / 6.0) * kDt);
    double high = s[i] - low - band / q;
    band += f * high;
    low += f * band;
    s[i] = static_cast<float>(band);
  }
}

void MixIn(TSignal& mix, const TSignal& part, double offset, double gain) {
  size_t start = Samples(offset);
  // Extends with zeros when the part reaches past the end and never shrinks `mix`.
  if (mix.size() < start + part.size()) mix.resize(start + part.size(), 0.0f);
  for (size_t i = 0; i < part.size(); ++i) mix[start + i] += static_cast<float>(part[i] * gain);
}

void Finish(TSignal& s, double peak) {
  float loudest = 0;
  for (float v : s) loudest = std::max(loudest, std::abs(v));
  // A silent signal is left unscaled, which avoids dividing by zero.
  if (loudest > 0)
    for (float& v : s) v = static_cast<float>(v * peak / loudest);
  size_t fade = std::min(s.size(), Samples(0.005));
  // 0.005 s is 220 samples; the last sample is multiplied by 0 and the one 219 from the end by
  // 219/220.
  for (size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / fade;
}

TSignal Bell(double frequency, double seconds, double brightness) {
  TSignal s(Samples(seconds), 0.0f);
  // Each pair is a frequency ratio and a level.
  const double partials[4][2] = {{1.0, 1.0}, {2.01, 0.45}, {2.98, 0.25}, {4.2, 0.12}};
  for (const auto& p : partials) {
    TSignal part = Tone(EWave::Sine, Constant(frequency * p[0]), seconds);
    // Higher partials decay faster: for 0.25 s at brightness 0.8, the fundamental's half-life is
    // 0.25 / (3 + 1.875) ≈ 0.051 s.
    DecayExp(part, 0.002, seconds / (3 + p[0] * 1.5 / brightness));
    // The fundamental keeps its level, and only the upper partials are scaled by brightness.
    MixIn(s, part, 0, p[1] * (p[0] > 1 ? brightness : 1));
  }
  return s;
}

}  // namespace kelvast::demo
