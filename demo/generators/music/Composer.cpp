// Note-name parsing, chord voicing and the accompaniment patterns.
#include "music/Composer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace kelvast::demo {

namespace {

int PitchClass(char letter) {
  // Semitones above C for the letters A to G, indexed from A.
  static const int kClass[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (letter < 'A' || letter > 'G') throw std::logic_error(std::string("bad note letter ") + letter);
  return kClass[letter - 'A'];
}

// Reads a letter and accidentals from s at i; returns the pitch class.
int ReadPitchClass(std::string_view s, size_t& i) {
  // s.at throws std::out_of_range when i is past the end. Each '#' adds a semitone and each 'b'
  // subtracts one, and the result is folded into 0..11, so Cb gives 11.
  int pc = PitchClass(s.at(i++));
  while (i < s.size() && (s[i] == '#' || s[i] == 'b')) pc += s[i++] == '#' ? 1 : -1;
  return (pc + 12) % 12;
}

}  // namespace

// Splits the symbol into root, quality and an optional bass after '/'. Example: Am7/G gives root
// 9, tones {0, 3, 7, 10} and bass 7. Without a slash the bass is the root.
TChord ParseChord(std::string_view symbol) {
  TChord chord;
  size_t i = 0;
  chord.Root = ReadPitchClass(symbol, i);
  std::string_view rest = symbol.substr(i);
  std::string_view slash;
  if (size_t s = rest.find('/'); s != std::string_view::npos) {
    slash = rest.substr(s + 1);
    rest = rest.substr(0, s);
  }
  // Tones are semitones above the root; Tones[1] is the third (the fourth for sus4), which Bass
  // uses for 'T'.
  if (rest == "") chord.Tones = {0, 4, 7};
  else if (rest == "m") chord.Tones = {0, 3, 7};
  else if (rest == "7") chord.Tones = {0, 4, 7, 10};
  else if (rest == "m7") chord.Tones = {0, 3, 7, 10};
  else if (rest == "maj7") chord.Tones = {0, 4, 7, 11};
  else if (rest == "sus4") chord.Tones = {0, 5, 7};
  else if (rest == "dim") chord.Tones = {0, 3, 6};
  else throw std::logic_error("unknown chord " + std::string(symbol));
  chord.Bass = chord.Root;
  if (!slash.empty()) {
    size_t j = 0;
    chord.Bass = ReadPitchClass(slash, j);
  }
  return chord;
}

TComposer::TComposer(std::string title, double bpm, int beats, int unit, int bars) : bars_(bars) {
  // song_.Division is the tick count of a quarter note, since Ticks(1, 4) equals it. A bar is
  // therefore Division × 4 × beats / unit ticks: with Division 480, a 3/4 bar is 1440.
  barLength_ = static_cast<uint32_t>(song_.Division * 4 * beats / unit);
  song_.Length = barLength_ * static_cast<uint32_t>(bars);
  // Track 0 is the conductor, holding the title, tempo and time signature at tick 0; the parts
  // follow it.
  TMidiTrack conductor(std::move(title));
  conductor.Tempo(0, bpm);
  conductor.TimeSignature(0, beats, unit);
  song_.Tracks.push_back(std::move(conductor));
}

uint32_t TComposer::Ticks(int numerator, int denominator) const {
  // Gives numerator/denominator of a whole note, truncated; Ticks(1, 8) is Division / 2.
  return static_cast<uint32_t>(song_.Division * 4 * numerator / denominator);
}

int TComposer::AddPart(std::string name, int channel, int program, int volume, int pan, int reverb) {
  TMidiTrack track(std::move(name));
  // Channel 9 is the General MIDI percussion channel, so it gets no program change. Controllers 7,
  // 10 and 91 are volume, pan and reverb send.
  if (channel != 9) track.Program(0, channel, program);
  track.Control(0, channel, 7, volume);
  track.Control(0, channel, 10, pan);
  track.Control(0, channel, 91, reverb);
  song_.Tracks.push_back(std::move(track));
  parts_.push_back({static_cast<int>(song_.Tracks.size()) - 1, channel});
  // Returns the part index that the pattern methods take, not the track index.
  return static_cast<int>(parts_.size()) - 1;
}

int TComposer::Humanize(int velocity, uint32_t tick, int key) const {
  // A small, fixed wobble so repeated notes do not sound mechanical.
  uint32_t h = tick * 2654435761u ^ static_cast<uint32_t>(key) * 40503u;
  // The hash depends only on tick and key, so the same note always gets the same offset, from -4
  // to +4, and the result is kept within 1..127.
  return std::clamp(velocity + static_cast<int>((h >> 16) % 9) - 4, 1, 127);
}

// Each token is either "|" or pitch/length, where the length may end in 't', then '.', as in E4/8.
// or r/4t. Every token advances the time by its full length. Pitched notes sound for length ×
// legato, at least one tick; "r" only advances.
void TComposer::Melody(int part, uint32_t start, std::string_view notes, int velocity, double legato) {
  TPart p = parts_.at(part);
  std::istringstream in{std::string(notes)};
  std::string token;
  uint32_t now = start;
  while (in >> token) {
    if (token == "|") {
      // A bar line must fall a whole number of bars after start; otherwise it throws, naming the
      // song title and the tick.
      if ((now - start) % barLength_ != 0)
        throw std::logic_error("melody bar line off the bar in " + song_.Tracks[0].Name() + " near tick " +
                               std::to_string(now));
      continue;
    }
    size_t slash = token.find('/');
    if (slash == std::string::npos) throw std::logic_error("note without length: " + token);
    std::string value = token.substr(slash + 1);
    bool dotted = !value.empty() && value.back() == '.';
    if (dotted) value.pop_back();
    bool triplet = !value.empty() && value.back() == 't';
    if (triplet) value.pop_back();
    uint32_t length = Ticks(1, std::stoi(value));
    if (dotted) length = length * 3 / 2;
    if (triplet) length = length * 2 / 3;
    std::string pitch = token.substr(0, slash);
    if (pitch != "r") {
      size_t i = 0;
      int pc = ReadPitchClass(pitch, i);
      int octave = std::stoi(pitch.substr(i));
      // B#/Cb cross the octave line: count from the written letter's octave.
      int letterPc = PitchClass(pitch[0]);
      // Builds a MIDI key from the written letter's octave, with C4 = 60, and folds the accidental
      // shift into -6..5. Example: B#3 gives 48 + 11 + 1 = 60, and Cb4 gives 60 - 1 = 59.
      int key = 12 * (octave + 1) + letterPc + ((pc - letterPc + 18) % 12 - 6);
      auto sounding = static_cast<uint32_t>(std::max(1.0, length * legato));
      song_.Tracks[p.Track].Note(now, sounding, p.Channel, key, Humanize(velocity, now, key));
    }
    now += length;
  }
}

std::vector<TChordSpan> TComposer::Progression(std::string_view bars, uint32_t start) const {
  std::vector<TChordSpan> spans;
  std::string text(bars);
  std::istringstream barStream(text);
  std::string bar;
  uint32_t barStart = start;
  // Bars are split at '|' and each bar's chords share it equally, dropping the remainder of the
  // division. Blank segments add no bar. Example: "C G | Am" gives C and G half a bar each, then
  // Am for a whole bar.
  while (std::getline(barStream, bar, '|')) {
    std::istringstream chordStream(bar);
    std::vector<std::string> symbols;
    std::string symbol;
    while (chordStream >> symbol) symbols.push_back(symbol);
    if (symbols.empty()) continue;
    uint32_t each = barLength_ / static_cast<uint32_t>(symbols.size());
    for (size_t k = 0; k < symbols.size(); ++k)
      spans.push_back({barStart + each * static_cast<uint32_t>(k), each, ParseChord(symbols[k])});
    barStart += barLength_;
  }
  return spans;
}

std::vector<int> TComposer::Voice(const TChord& chord, int centre) const {
  // Each tone in the octave nearest the centre, then sorted: a close voicing.
  std::vector<int> keys;
  for (int interval : chord.Tones) {
    int pc = (chord.Root + interval) % 12;
    // key is the highest key at or below centre with this pitch class, lifted an octave if it is
    // more than 6 below, so every tone lies in centre - 6 .. centre + 5. Example: C major at
    // centre 60 gives G 55, C 60, E 64.
    int key = centre - ((centre - pc) % 12 + 12) % 12;
    if (centre - key > 6) key += 12;
    keys.push_back(key);
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

void TComposer::Sustain(int part, const std::vector<TChordSpan>& chords, int centre, int velocity, double legato) {
  TPart p = parts_.at(part);
  // All tones of a span start together at its start and last span length × legato.
  for (const TChordSpan& span : chords)
    for (int key : Voice(span.Chord, centre))
      song_.Tracks[p.Track].Note(span.Start, static_cast<uint32_t>(span.Length * legato), p.Channel, key,
                                 Humanize(velocity, span.Start, key));
}

void TComposer::Arpeggio(int part, const std::vector<TChordSpan>& chords, int centre, uint32_t step,
                         const std::vector<int>& order, int velocity) {
  TPart p = parts_.at(part);
  for (const TChordSpan& span : chords) {
    std::vector<int> keys = Voice(span.Chord, centre);
    int n = static_cast<int>(keys.size());
    size_t k = 0;
    // Only whole steps that fit in the span are played. An order index at or past the voicing's
    // size goes up an octave: with three tones, index 4 is keys[1] + 12. Every second step is 8
    // softer, and each note lasts 95% of a step.
    for (uint32_t t = 0; t + step <= span.Length; t += step, ++k) {
      int index = order[k % order.size()];
      int key = keys[index % n] + 12 * (index / n);
      song_.Tracks[p.Track].Note(span.Start + t, step * 95 / 100, p.Channel, key,
                                 Humanize(velocity - (k % 2 ? 8 : 0), span.Start + t, key));
    }
  }
}

void TComposer::Strum(int part, const std::vector<TChordSpan>& chords, int centre, uint32_t step,
                      std::string_view rhythm, int velocity, double legato) {
  TPart p = parts_.at(part);
  for (const TChordSpan& span : chords) {
    std::vector<int> keys = Voice(span.Chord, centre);
    size_t k = 0;
    for (uint32_t t = 0; t + step <= span.Length; t += step, ++k) {
      // The rhythm restarts at each span's start: 'x' plays, 'X' plays 12 louder, and any other
      // mark is silent.
      char mark = rhythm[k % rhythm.size()];
      if (mark != 'x' && mark != 'X') continue;
      int v = mark == 'X' ? velocity + 12 : velocity;
      // A strum: each string a little later than the one below.
      uint32_t spread = 0;
      for (int key : keys) {
        // Velocity is humanized from the unspread time, so the spread does not change it.
        song_.Tracks[p.Track].Note(span.Start + t + spread, static_cast<uint32_t>(step * legato), p.Channel, key,
                                   Humanize(v, span.Start + t, key));
        spread += 6;
      }
    }
  }
}

void TComposer::Bass(int part, const std::vector<TChordSpan>& chords, int octave, uint32_t step,
                     std::string_view pattern, int velocity) {
  TPart p = parts_.at(part);
  for (const TChordSpan& span : chords) {
    // The bass note comes from the slash bass. The fifth and third are built on the chord root and
    // raised an octave when they would fall below the bass note.
    int root = 12 * (octave + 1) + span.Chord.Bass;
    int fifth = 12 * (octave + 1) + (span.Chord.Root + 7) % 12;
    if (fifth < root) fifth += 12;
    int third = 12 * (octave + 1) + (span.Chord.Root + span.Chord.Tones[1]) % 12;
    if (third < root) third += 12;
    size_t k = 0;
    uint32_t t = 0;
    while (t + step <= span.Length) {
      char mark = pattern[k % pattern.size()];
      // Marks: R is the bass note, F the fifth, O the bass an octave up, T the third. Any other
      // mark is silent but still takes its step.
      int key = mark == 'R' ? root : mark == 'F' ? fifth : mark == 'O' ? root + 12 : mark == 'T' ? third : -1;
      uint32_t length = step;
      // '-' after a note holds it on.
      while (t + length + step <= span.Length && pattern[(k + length / step) % pattern.size()] == '-')
        length += step;
      if (key >= 0)
        song_.Tracks[p.Track].Note(span.Start + t, length * 9 / 10, p.Channel, key, Humanize(velocity, span.Start + t, key));
      // Moves the pattern on by the steps consumed, so it stays aligned with time.
      k += length / step;
      t += length;
    }
  }
}

void TComposer::Drum(int part, int key, int from, int to, uint32_t step, std::string_view pattern, int velocity) {
  TPart p = parts_.at(part);
  // Covers bars from up to to - 1, restarting the pattern each bar. '.' rests, 'X' is 20 louder,
  // 'o' is 25 softer, and any other mark plays at velocity; each hit lasts half a step.
  for (int bar = from; bar < to; ++bar) {
    size_t k = 0;
    for (uint32_t t = 0; t + step <= barLength_; t += step, ++k) {
      char mark = pattern[k % pattern.size()];
      if (mark == '.') continue;
      int v = mark == 'X' ? velocity + 20 : mark == 'o' ? velocity - 25 : velocity;
      song_.Tracks[p.Track].Note(Bar(bar) + t, step / 2, p.Channel, key, Humanize(v, Bar(bar) + t, key));
    }
  }
}

// Returns song_ by value, so the composer keeps its own copy.
TMidiSong TComposer::Finish() { return song_; }

}  // namespace kelvast::demo
