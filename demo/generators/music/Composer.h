// Writing music as code: melodies in note names, chord progressions, and accompaniment patterns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "music/Midi.h"

namespace kelvast::demo {

// A chord as pitch classes (0 = C) with the root first, and the bass.
struct TChord {
  int Root = 0;
  std::vector<int> Tones;  // intervals from the root: 0, 4, 7 ...
  int Bass = 0;            // pitch class of the bass note
};

// Parses "C", "Am", "G7", "F#m7", "Bb", "Esus4", "Bdim", "C/E".
TChord ParseChord(std::string_view symbol);

// One chord over a span of ticks.
struct TChordSpan {
  uint32_t Start, Length;
  TChord Chord;
};

// GM drum keys.
enum EDrum {
  kKick = 36, kSideStick = 37, kSnare = 38, kClap = 39, kClosedHat = 42, kLowTom = 45,
  kPedalHat = 44, kOpenHat = 46, kMidTom = 47, kHighTom = 50, kCrash = 49, kRide = 51,
  kTambourine = 54, kCowbell = 56, kShaker = 70, kTriangle = 81, kFloorTom = 41,
};

class TComposer {
 public:
  // A piece of `bars` bars of beats/unit time at bpm quarter notes a minute.
  TComposer(std::string title, double bpm, int beats, int unit, int bars);

  int Division() const { return song_.Division; }
  uint32_t BarLength() const { return barLength_; }
  uint32_t Bar(int index) const { return barLength_ * static_cast<uint32_t>(index); }
  uint32_t Ticks(int numerator, int denominator) const;  // a note value: Ticks(1, 8) is an eighth
  int Bars() const { return bars_; }

  // A new part on its own track: GM program, channel, mix settings.
  int AddPart(std::string name, int channel, int program, int volume, int pan, int reverb = 40);

  // A melody in note names, from `start`: tokens "C5/4", "F#4/8.", "Bb3/2",
  // "r/4" (rest), "/8t" (triplet); "|" marks bar lines and must fall on one.
  // `legato` is the part of each note's length that sounds.
  void Melody(int part, uint32_t start, std::string_view notes, int velocity, double legato = 0.92);

  // A progression: bars separated by "|", several chords in a bar share it.
  std::vector<TChordSpan> Progression(std::string_view bars, uint32_t start = 0) const;

  // Chords held over their span, voiced close around `centre` (a MIDI key).
  void Sustain(int part, const std::vector<TChordSpan>& chords, int centre, int velocity, double legato = 0.98);
  // Chord tones one after the other every `step` ticks: `order` indexes the
  // voiced chord (0 lowest), wrapping up an octave past its top.
  void Arpeggio(int part, const std::vector<TChordSpan>& chords, int centre, uint32_t step,
                const std::vector<int>& order, int velocity);
  // The whole chord struck on the steps marked 'x' (accent 'X') of `rhythm`,
  // one character per `step`, repeated over each chord.
  void Strum(int part, const std::vector<TChordSpan>& chords, int centre, uint32_t step,
             std::string_view rhythm, int velocity, double legato = 0.6);
  // A bass line: per `step`, 'R' root (the chord's bass), 'F' fifth, 'O'
  // octave, 'T' third, '-' holds the previous note on, '.' rest.
  void Bass(int part, const std::vector<TChordSpan>& chords, int octave, uint32_t step,
            std::string_view pattern, int velocity);
  // A drum line over bars [from, to): one character per `step`, 'X' accent,
  // 'x' normal, 'o' soft, '.' none; repeats over each bar.
  void Drum(int part, int key, int from, int to, uint32_t step, std::string_view pattern, int velocity);

  TMidiSong Finish();

 private:
  struct TPart {
    int Track;
    int Channel;
  };
  std::vector<int> Voice(const TChord& chord, int centre) const;
  int Humanize(int velocity, uint32_t tick, int key) const;

  TMidiSong song_;
  std::vector<TPart> parts_;
  uint32_t barLength_;
  int bars_;
};

}  // namespace kelvast::demo
