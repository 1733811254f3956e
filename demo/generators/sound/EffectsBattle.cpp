// Battle sounds: the start of a battle, attacks, damage, evasion, defeat, escape and spells.
#include <cmath>

#include "sound/Effects.h"

namespace kelvast::demo {

namespace {

// A strike: a short crack of noise over a thump that drops in pitch.
TSignal Hit(double high, double low, double length, uint32_t seed) {
  // Both layers start at offset 0. The crack lasts half the length and gets a decay parameter
  // under half the thump's (0.08 vs 0.18 of length), with gains 1.0 vs 0.8. Example: EnemyDamage's
  // length 0.25 gives a crack of 0.125.
  TSignal s;
  TSignal crack = Noise(length * 0.5, seed);
  BandPass(crack, Glide(3000, 800, length * 0.5), 1.2);
  DecayExp(crack, 0.001, length * 0.08);
  TSignal thump = Tone(EWave::Square, Glide(high, low, length), length);
  LowPass(thump, Constant(1800));
  DecayExp(thump, 0.001, length * 0.18);
  MixIn(s, crack, 0, 1.0);
  MixIn(s, thump, 0, 0.8);
  return s;
}

// The envelope's attack, decay and release take 0.3, 0.2 and 0.45 of the length. That leaves a
// sustain at 0.6 for only the last twentieth.
TSignal Whoosh(double from, double to, double length, uint32_t seed) {
  TSignal s = Noise(length, seed);
  BandPass(s, Glide(from, to, length), 3.0);
  Envelope(s, length * 0.3, length * 0.2, 0.6, length * 0.45);
  return s;
}

// Layers on one timeline: the rising whoosh at 0, then the falling swish at 0.45, just before the
// first ends at 0.5. The boom and the stinger enter together at 0.75. The stinger's second saw, at
// 277.2 times 1.003, is slightly detuned.
TSignal BattleStart() {
  TSignal s;
  MixIn(s, Whoosh(300, 5000, 0.5, 21), 0, 1.0);
  TSignal swish = Whoosh(6000, 600, 0.35, 22);
  MixIn(s, swish, 0.45, 0.9);
  TSignal boom = Tone(EWave::Sine, Glide(120, 40, 0.6), 0.6);
  DecayExp(boom, 0.002, 0.15);
  MixIn(s, boom, 0.75, 1.2);
  TSignal stinger = Tone(EWave::Saw, Constant(220), 0.5);
  MixIn(stinger, Tone(EWave::Saw, Constant(277.2 * 1.003), 0.5), 0, 1);
  LowPass(stinger, Glide(4000, 500, 0.5));
  DecayExp(stinger, 0.005, 0.12);
  MixIn(s, stinger, 0.75, 0.5);
  Finish(s, 0.8);
  return s;
}

TSignal Escape() {
  TSignal s;
  // Five steps, 0.08 apart, each with its own seed (30 to 34), with gains falling by 0.12: 0.9,
  // 0.78, 0.66, 0.54, 0.42. The whoosh enters at 0.15, under the third step.
  for (int k = 0; k < 5; ++k) {
    TSignal step = Noise(0.05, 30 + k);
    LowPass(step, Constant(1800));
    DecayExp(step, 0.001, 0.01);
    MixIn(s, step, k * 0.08, 0.9 - k * 0.12);
  }
  MixIn(s, Whoosh(800, 3000, 0.45, 36), 0.15, 0.5);
  Finish(s, 0.65);
  return s;
}

TSignal EnemyAttack() {
  TSignal s;
  // The growl's frequency swings between 70 and 120 around 95, following sin(t*55).
  TSignal growl = Tone(EWave::Saw, [](double t) { return 95 + 25 * std::sin(t * 55); }, 0.35);
  LowPass(growl, Constant(900));
  Envelope(growl, 0.02, 0.1, 0.7, 0.12);
  MixIn(s, growl, 0, 0.8);
  MixIn(s, Whoosh(500, 2500, 0.3, 41), 0.05, 0.6);
  Finish(s, 0.75);
  return s;
}

TSignal EnemyDamage() {
  TSignal s = Hit(520, 110, 0.25, 51);
  Finish(s, 0.8);
  return s;
}

// Compared with EnemyDamage the hit starts lower (260 vs 520), ends lower (55 vs 110) and lasts
// longer (0.32 vs 0.25). A crunch is layered at 0.01.
TSignal ActorDamage() {
  TSignal s = Hit(260, 55, 0.32, 61);
  TSignal crunch = Noise(0.12, 62);
  LowPass(crunch, Constant(1200));
  DecayExp(crunch, 0.001, 0.03);
  MixIn(s, crunch, 0.01, 0.7);
  Finish(s, 0.85);
  return s;
}

TSignal Evasion() {
  TSignal s = Whoosh(1500, 6000, 0.22, 71);
  Finish(s, 0.55);
  return s;
}

TSignal EnemyDefeat() {
  TSignal s;
  // The tone's pitch and its low-pass cutoff both sweep downward over the same 0.6.
  TSignal zap = Tone(EWave::Square, Glide(900, 60, 0.6), 0.6);
  LowPass(zap, Glide(5000, 300, 0.6));
  DecayExp(zap, 0.002, 0.2);
  TSignal fizz = Noise(0.7, 81);
  BandPass(fizz, Glide(4000, 400, 0.7), 1.5);
  Envelope(fizz, 0.05, 0.2, 0.5, 0.4);
  MixIn(s, zap, 0, 0.8);
  MixIn(s, fizz, 0.05, 0.6);
  Finish(s, 0.75);
  return s;
}

TSignal Slash() {
  TSignal s = Whoosh(2500, 7000, 0.18, 91);
  // The ring and the short hit both enter at 0.12, near the end of the 0.18 whoosh.
  TSignal ring = Bell(2800, 0.35, 1.2);
  MixIn(s, ring, 0.12, 0.35);
  MixIn(s, Hit(700, 200, 0.15, 92), 0.12, 0.6);
  Finish(s, 0.75);
  return s;
}

TSignal Punch() {
  TSignal s = Hit(180, 60, 0.2, 95);
  Finish(s, 0.8);
  return s;
}

TSignal Fire() {
  TSignal s = Noise(0.8, 101);
  LowPass(s, Glide(800, 4000, 0.8));
  Envelope(s, 0.1, 0.2, 0.7, 0.4);
  // Crackles: single loud samples-worth of clicks scattered in.
  TSignal crackle = Noise(0.8, 102);
  // Keeps only noise samples whose magnitude exceeds 0.995 and zeroes the rest, leaving sparse
  // clicks. That is why the crackle is mixed at gain 4.0.
  for (size_t i = 0; i < crackle.size(); ++i) crackle[i] = std::abs(crackle[i]) > 0.995f ? crackle[i] : 0.0f;
  LowPass(crackle, Constant(3000));
  MixIn(s, crackle, 0, 4.0);
  Finish(s, 0.7);
  return s;
}

TSignal Ice() {
  TSignal s;
  const double notes[6] = {2637, 3136, 3520, 2960, 3951, 4699};
  // Six bells start 0.05 apart at equal gain, so the last enters at 0.25. The hiss starts with the
  // first.
  for (int k = 0; k < 6; ++k) MixIn(s, Bell(notes[k], 0.4, 1.5), k * 0.05, 0.5);
  TSignal hiss = Noise(0.5, 111);
  HighPass(hiss, Constant(7000));
  DecayExp(hiss, 0.01, 0.12);
  MixIn(s, hiss, 0, 0.3);
  Finish(s, 0.6);
  return s;
}

TSignal Thunder() {
  TSignal s;
  TSignal crack = Noise(0.25, 121);
  HighPass(crack, Constant(1200));
  DecayExp(crack, 0.001, 0.04);
  TSignal rumble = Noise(1.4, 122);
  LowPass(rumble, Constant(180));
  Envelope(rumble, 0.05, 0.3, 0.6, 0.9);
  Tremolo(rumble, 7, 0.5);
  MixIn(s, crack, 0, 1.0);
  // The rumble enters 0.05 after the crack at gain 3.0 against the crack's 1.0. It is low-passed
  // at 180, far below the crack's 1200 high-pass.
  MixIn(s, rumble, 0.05, 3.0);
  Finish(s, 0.85);
  return s;
}

TSignal Heal() {
  TSignal s;
  const double notes[4] = {784.0, 987.8, 1174.7, 1568.0};
  // Note k lasts 0.8-0.1k and starts at 0.08k, so the notes end at 0.8, 0.78, 0.76 and 0.74,
  // fading out nearly together.
  for (int k = 0; k < 4; ++k) {
    TSignal n = Tone(EWave::Sine, Constant(notes[k]), 0.8 - k * 0.1);
    Envelope(n, 0.08, 0.2, 0.6, 0.35);
    Tremolo(n, 9, 0.4);
    MixIn(s, n, k * 0.08, 0.5);
  }
  Finish(s, 0.6);
  return s;
}

}  // namespace

// Each Name is the output file name without extension, paired with the recipe that makes its
// samples.
std::vector<TEffect> BattleEffects() {
  return {{"BattleStart", BattleStart}, {"Escape", Escape},           {"EnemyAttack", EnemyAttack},
          {"EnemyDamage", EnemyDamage}, {"ActorDamage", ActorDamage}, {"Evasion", Evasion},
          {"EnemyDefeat", EnemyDefeat}, {"Slash", Slash},             {"Punch", Punch},
          {"Fire", Fire},               {"Ice", Ice},                 {"Thunder", Thunder},
          {"Heal", Heal}};
}

}  // namespace kelvast::demo
