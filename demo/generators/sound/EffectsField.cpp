// Sounds of the map: doors, chests, a lever, water, jumps, stairs and teleports.
#include <cmath>

#include "sound/Effects.h"

namespace kelvast::demo {

namespace {

// Wood knocked: a short band of noise around a low resonance.
TSignal Knock(double centre, double length, uint32_t seed) {
  // The band is narrower here (6.0) than in the other recipes' band-passes. The decay scales with
  // length (0.15 of it), so every knock keeps the same shape at any length.
  TSignal s = Noise(length, seed);
  BandPass(s, Constant(centre), 6.0);
  DecayExp(s, 0.001, length * 0.15);
  return s;
}

TSignal Door() {
  TSignal s;
  // The creak: a rough, slowly bending tone.
  TSignal creak = Tone(EWave::Saw, [](double t) { return 210 + 60 * std::sin(t * 9) + 25 * std::sin(t * 53); }, 0.45);
  BandPass(creak, Constant(900), 4.0);
  Envelope(creak, 0.05, 0.1, 0.8, 0.15);
  MixIn(s, creak, 0, 0.9);
  // The knock lands at 0.42, just before the 0.45 creak ends, at gain 1.6.
  MixIn(s, Knock(160, 0.25, 131), 0.42, 1.6);
  Finish(s, 0.7);
  return s;
}

TSignal Chest() {
  TSignal s;
  MixIn(s, Knock(220, 0.2, 141), 0, 1.4);
  const double notes[4] = {1568.0, 2093.0, 2637.0, 3136.0};
  // After the knock at 0, four rising bells enter 0.06 apart from 0.12, the last at 0.30.
  for (int k = 0; k < 4; ++k) MixIn(s, Bell(notes[k], 0.5, 1.0), 0.12 + k * 0.06, 0.4);
  Finish(s, 0.7);
  return s;
}

TSignal Switch() {
  TSignal s;
  MixIn(s, Knock(1800, 0.05, 151), 0, 1.0);
  // The second, lower knock starts at 0.07, just after the first one's 0.05 length.
  MixIn(s, Knock(1200, 0.08, 152), 0.07, 1.0);
  Finish(s, 0.6);
  return s;
}

TSignal Splash() {
  TSignal s = Noise(0.6, 161);
  LowPass(s, Glide(5000, 600, 0.6));
  DecayExp(s, 0.005, 0.12);
  for (int k = 0; k < 5; ++k) {
    // Bubble k glides upward from 400+90k to 900+150k, for example 760 to 1500 for the last.
    // Bubbles start 0.07 apart from 0.15.
    TSignal bubble = Tone(EWave::Sine, Glide(400 + k * 90, 900 + k * 150, 0.05), 0.05);
    DecayExp(bubble, 0.002, 0.015);
    MixIn(s, bubble, 0.15 + k * 0.07, 0.3);
  }
  Finish(s, 0.65);
  return s;
}

TSignal Jump() {
  TSignal s = Tone(EWave::Square, Glide(220, 880, 0.18), 0.2);
  LowPass(s, Constant(3000));
  Envelope(s, 0.005, 0.05, 0.6, 0.08);
  Finish(s, 0.5);
  return s;
}

TSignal Stairs() {
  TSignal s;
  // Each step's centre drops by 60 (500, 440, 380, 320), 0.11 apart, with seeds 171 to 174.
  for (int k = 0; k < 4; ++k) MixIn(s, Knock(500 - k * 60, 0.09, 171 + k), k * 0.11, 1.0);
  Finish(s, 0.6);
  return s;
}

TSignal Teleport() {
  TSignal s;
  TSignal sweep = Tone(EWave::Sine, Glide(300, 2400, 0.6), 0.7);
  Tremolo(sweep, 24, 0.6);
  Envelope(sweep, 0.05, 0.2, 0.7, 0.3);
  MixIn(s, sweep, 0, 0.6);
  TSignal shimmer = Noise(0.7, 181);
  BandPass(shimmer, Glide(1500, 9000, 0.7), 4.0);
  Envelope(shimmer, 0.1, 0.2, 0.5, 0.3);
  MixIn(s, shimmer, 0, 0.4);
  Finish(s, 0.6);
  return s;
}

// This zero-argument Bell hides the namespace-level Bell from unqualified lookup inside this
// unnamed namespace. The calls inside are therefore qualified, and their three arguments select
// the other overload.
TSignal Bell() {
  TSignal s;
  MixIn(s, kelvast::demo::Bell(523.3, 1.6, 0.9), 0, 1.0);
  MixIn(s, kelvast::demo::Bell(1046.5 * 1.003, 1.2, 0.6), 0, 0.3);
  Finish(s, 0.65);
  return s;
}

TSignal Magic() {
  TSignal s;
  // The frequency wobbles by 220 around 660 and drifts upward by 900 per unit of t.
  TSignal a = Tone(EWave::Sine, [](double t) { return 660 + 220 * std::sin(t * 40) + t * 900; }, 0.7);
  Envelope(a, 0.05, 0.2, 0.6, 0.3);
  MixIn(s, a, 0, 0.6);
  const double notes[3] = {1760, 2217, 2637};
  for (int k = 0; k < 3; ++k) MixIn(s, kelvast::demo::Bell(notes[k], 0.4, 1.2), 0.25 + k * 0.08, 0.35);
  Finish(s, 0.6);
  return s;
}

}  // namespace

// The "Bell" entry takes the local zero-argument recipe, chosen by the TSignal (*)() pointer type
// in TEffect.
std::vector<TEffect> FieldEffects() {
  return {{"Door", Door},     {"Chest", Chest},       {"Switch", Switch},     {"Splash", Splash},
          {"Jump", Jump},     {"Stairs", Stairs},     {"Teleport", Teleport}, {"Bell", Bell},
          {"Magic", Magic}};
}

}  // namespace kelvast::demo
