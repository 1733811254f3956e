// Menu and system sounds: cursor, decision, cancel, buzzer, save, item.
#include "sound/Effects.h"

namespace kelvast::demo {

namespace {

TSignal Cursor() {
  // Returns one 0.045 s square-wave blip: a 1 ms rise, then the level halves every 12 ms, softened
  // by a 6 kHz low-pass.
  TSignal s = Tone(EWave::Square, Constant(1760), 0.045);
  DecayExp(s, 0.001, 0.012);
  LowPass(s, Constant(6000));
  Finish(s, 0.5);
  return s;
}

TSignal Decision() {
  TSignal s;
  // MixIn grows the empty signal as needed, so the second bell, starting 0.06 s later, extends it
  // to about 0.36 s.
  MixIn(s, Bell(1318.5, 0.25, 0.8), 0, 0.8);
  MixIn(s, Bell(1975.5, 0.30, 0.8), 0.06, 0.8);
  Finish(s, 0.6);
  return s;
}

TSignal Cancel() {
  TSignal s;
  TSignal a = Tone(EWave::Triangle, Constant(987.8), 0.08);
  DecayExp(a, 0.002, 0.03);
  TSignal b = Tone(EWave::Triangle, Constant(659.3), 0.14);
  DecayExp(b, 0.002, 0.04);
  MixIn(s, a, 0, 1);
  MixIn(s, b, 0.06, 1);
  Finish(s, 0.55);
  return s;
}

TSignal Buzzer() {
  // The fractional part of t*30 ramps from 0 to 1 thirty times a second, so the pitch saws between
  // 140 and 146 Hz; at t = 0.05, t*30 = 1.5, so the frequency is 143 Hz.
  TSignal s = Tone(EWave::Saw, [](double t) { return 140 + 6 * (t * 30 - static_cast<int>(t * 30)); }, 0.28);
  TSignal b = Tone(EWave::Square, Constant(147), 0.28);
  MixIn(s, b, 0, 0.6);
  Envelope(s, 0.005, 0.05, 0.8, 0.06);
  LowPass(s, Constant(2500));
  Finish(s, 0.55);
  return s;
}

TSignal Save() {
  TSignal s;
  const double notes[4] = {523.3, 659.3, 784.0, 1046.5};
  // Bells start 0.07 s apart and each is 0.1 s shorter (0.9, 0.8, 0.7, 0.6 s), so the last ends at
  // 0.21 + 0.6 = 0.81 s.
  for (int k = 0; k < 4; ++k) MixIn(s, Bell(notes[k], 0.9 - k * 0.1, 0.7), k * 0.07, 0.7);
  Finish(s, 0.6);
  return s;
}

TSignal Item() {
  // A bright upward sparkle.
  TSignal s;
  const double notes[5] = {1046.5, 1318.5, 1568.0, 2093.0, 2637.0};
  for (int k = 0; k < 5; ++k) {
    TSignal n = Tone(EWave::Triangle, Constant(notes[k]), 0.18);
    DecayExp(n, 0.002, 0.05);
    MixIn(s, n, k * 0.045, 0.7);
  }
  // The fixed seed makes the shimmer identical on every run.
  TSignal shimmer = Noise(0.4, 11);
  HighPass(shimmer, Constant(6000));
  DecayExp(shimmer, 0.05, 0.08);
  MixIn(s, shimmer, 0.05, 0.15);
  Finish(s, 0.6);
  return s;
}

}  // namespace

// main uses each Name as the WAV file name.
std::vector<TEffect> SystemEffects() {
  return {{"Cursor", Cursor}, {"Decision", Decision}, {"Cancel", Cancel},
          {"Buzzer", Buzzer}, {"Save", Save},         {"Item", Item}};
}

}  // namespace kelvast::demo
