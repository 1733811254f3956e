// Sound-effect building blocks: oscillators, noise, envelopes, filters and mixing on float buffers.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "sound/Wav.h"

namespace kelvast::demo {

using TSignal = std::vector<float>;

// Samples for a duration in seconds.
size_t Samples(double seconds);

// A pitch or level that changes over a sound's life: value at time t (s).
using TCurve = std::function<double(double t)>;
TCurve Constant(double v);
// From a to b over `seconds`, exponentially (pitch sweeps sound even).
TCurve Glide(double a, double b, double seconds);

enum class EWave { Sine, Square, Triangle, Saw };

// An oscillator of `wave` following a frequency curve, `seconds` long.
TSignal Tone(EWave wave, const TCurve& frequency, double seconds);
// White noise from a fixed seed.
TSignal Noise(double seconds, uint32_t seed);

// Envelopes multiply a signal in place.
void Envelope(TSignal& s, double attack, double decay, double sustain, double release);
void DecayExp(TSignal& s, double attack, double halfLife);
// Amplitude wobble (tremolo) at rate Hz and depth 0..1.
void Tremolo(TSignal& s, double rate, double depth);

// One-pole filters with a moving cutoff (Hz).
void LowPass(TSignal& s, const TCurve& cutoff);
void HighPass(TSignal& s, const TCurve& cutoff);
// A resonant band-pass (state variable) around a moving centre.
void BandPass(TSignal& s, const TCurve& centre, double q);

// Adds `part` into `mix` at `offset` seconds, scaled by gain.
void MixIn(TSignal& mix, const TSignal& part, double offset, double gain);
// Scales so the loudest sample reaches `peak`, and fades the last few
// milliseconds to silence so no sound ends in a click.
void Finish(TSignal& s, double peak = 0.8);

// A bell-like note: a few inharmonic partials with an exponential decay.
TSignal Bell(double frequency, double seconds, double brightness = 1.0);

}  // namespace kelvast::demo
