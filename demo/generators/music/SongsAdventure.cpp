// The adventurous pieces: field, dungeon, battle, victory and the boat.
#include "music/Composer.h"
#include "music/Songs.h"

namespace kelvast::demo {

// 16 bars of 4/4 at 132 bpm. Drums use channel 9, the General MIDI percussion channel.
TMidiSong ComposeField() {
  TComposer m("Field", 132, 4, 4, 16);
  int lead = m.AddPart("Trumpet", 0, 56, 98, 64, 50);
  int strings = m.AddPart("Strings", 1, 48, 80, 44, 60);
  int horns = m.AddPart("Horns", 2, 60, 70, 84, 50);
  int bass = m.AddPart("Bass", 3, 33, 96, 64, 30);
  int drums = m.AddPart("Drums", 9, 0, 90, 64, 40);

  // Each bar must add up to four quarters. For example, D5/4. A4/8 D5/4 F#5/4 is 3/8 + 1/8 + 1/4 +
  // 1/4.
  m.Melody(lead, 0,
           "D5/4. A4/8 D5/4 F#5/4 | A5/2. F#5/8 G5/8 | B5/4. A5/8 G5/4 D5/4 | E5/2. A4/4 | "
           "D5/4. B4/8 F#5/4 D5/4 | G5/4. F#5/8 E5/4 D5/4 | E5/4 G5/4 B5/4 A5/8 G5/8 | A5/2. r/4 | "
           "D6/4. C#6/8 B5/4 A5/4 | A5/4. F#5/8 C#5/4 F#5/4 | G5/4. A5/8 B5/4 D6/4 | C#6/2 A5/4 E5/4 | "
           "F#5/4. G5/8 A5/4 B5/4 | D6/4. B5/8 G5/4 B5/4 | A5/4. G5/8 F#5/4 E5/4 | C#5/4 E5/4 G5/4 A5/4 |",
           100, 0.88);
  auto chords = m.Progression("D | D | G | A | Bm | G | Em | A | D | F#m | G | A | Bm | G | A | A7");
  m.Sustain(strings, chords, 64, 62);
  // With eighth steps, each eight-character pattern fills exactly one 4/4 bar.
  m.Strum(horns, chords, 57, m.Ticks(1, 8), "x..x..x.", 56, 0.4);
  m.Bass(bass, chords, 2, m.Ticks(1, 8), "RRRRFFOO", 86);
  m.Drum(drums, kKick, 0, 16, m.Ticks(1, 8), "x...x.x.", 84);
  // The snare backbeat is split into bar ranges so that bars 7 and 15 can hold sixteenth-note
  // fills instead. Sixteen characters at a sixteenth step also make one bar.
  m.Drum(drums, kSnare, 0, 7, m.Ticks(1, 8), "..x...x.", 78);
  m.Drum(drums, kSnare, 7, 8, m.Ticks(1, 16), "....x...x.x.xxxx", 76);
  m.Drum(drums, kSnare, 8, 15, m.Ticks(1, 8), "..x...x.", 78);
  m.Drum(drums, kSnare, 15, 16, m.Ticks(1, 16), "....x...xxxxXxXx", 76);
  m.Drum(drums, kClosedHat, 0, 16, m.Ticks(1, 8), "xoxoxoxo", 62);
  // A whole-note step with the single character x strikes once at the start of each bar in the
  // range, here only bar 0.
  m.Drum(drums, kCrash, 0, 1, m.Ticks(1, 1), "x", 86);
  m.Drum(drums, kCrash, 8, 9, m.Ticks(1, 1), "x", 86);
  return m.Finish();
}

// 72 bpm in 4/4 over 16 bars.
TMidiSong ComposeDungeon() {
  TComposer m("Dungeon", 72, 4, 4, 16);
  int clarinet = m.AddPart("Clarinet", 0, 71, 118, 58, 80);
  int pad = m.AddPart("Pad", 1, 89, 100, 64, 90);
  int choir = m.AddPart("Choir", 2, 52, 60, 80, 100);
  int bass = m.AddPart("Contrabass", 3, 43, 112, 64, 70);
  int bells = m.AddPart("Bells", 4, 14, 60, 40, 100);
  int drums = m.AddPart("Drums", 9, 0, 80, 64, 70);

  m.Melody(clarinet, 0,
           "A4/2 F4/4 D4/4 | E4/4. F4/8 E4/4 D4/4 | F4/2 D4/4 Bb3/4 | C#4/2. r/4 | "
           "D5/2 A4/4 F4/4 | G4/4. A4/8 Bb4/4 D5/4 | D5/4 C5/4 Bb4/4 A4/4 | A4/2. r/4 | "
           "F5/2 E5/4 D5/4 | A4/2. r/4 | Bb4/4. A4/8 G4/4 F4/4 | E4/2 C#5/2 | "
           "D5/4. F5/8 A5/4 F5/4 | G5/2 D5/4 Bb4/4 | A4/4 Bb4/4 G4/4 E4/4 | C#4/2. r/4 |",
           86, 0.96);
  auto chords = m.Progression("Dm | Dm | Bb | A | Dm | Gm | Bb | A7 | Dm | Dm | Bb | A | Dm | Gm | Bb | A7");
  m.Sustain(pad, chords, 57, 58);
  // The choir's eight-bar progression starts at Bar(8), so it sings only over the second half.
  m.Sustain(choir, m.Progression("Dm | Dm | Bb | A | Dm | Gm | Bb | A", m.Bar(8)), 69, 46);
  // With half-note steps, R- sounds the chord's bass and holds it through the bar.
  m.Bass(bass, chords, 1, m.Ticks(1, 2), "R-", 86);
  // Thirteen bars of whole notes and rests: bells on bars 0, 8 and 12 only.
  m.Melody(bells, 0, "D5/1 | r/1 | r/1 | r/1 | r/1 | r/1 | r/1 | r/1 | A4/1 | r/1 | r/1 | r/1 | D5/1 |", 64, 0.95);
  // A slow heartbeat and a far-off tom.
  m.Drum(drums, kKick, 0, 16, m.Ticks(1, 8), "x.x.....", 64);
  // With quarter steps, ...o is one soft hit on the fourth beat of every bar.
  m.Drum(drums, kFloorTom, 0, 16, m.Ticks(1, 4), "...o", 70);
  return m.Finish();
}

// 16 bars at 152 bpm.
TMidiSong ComposeBattle() {
  TComposer m("Battle", 152, 4, 4, 16);
  int lead = m.AddPart("Lead", 0, 81, 92, 64, 40);
  int strings = m.AddPart("Strings", 1, 48, 84, 44, 50);
  int guitar = m.AddPart("Guitar", 2, 29, 70, 84, 30);
  int bass = m.AddPart("Bass", 3, 38, 100, 64, 20);
  int drums = m.AddPart("Drums", 9, 0, 100, 64, 30);

  m.Melody(lead, 0,
           "E5/8 E5/8 B4/8 E5/8 G5/4 F#5/8 E5/8 | B5/4. A5/8 G5/8 F#5/8 E5/8 F#5/8 | G5/8 G5/8 E5/8 G5/8 C6/4 B5/8 A5/8 | "
           "A5/4. G5/8 F#5/8 D5/8 F#5/8 A5/8 | B5/8 B5/8 G5/8 B5/8 E6/4 D6/8 B5/8 | D6/4. B5/8 G5/8 E5/8 G5/8 B5/8 | "
           "C6/4 B5/8 A5/8 G5/4 E5/4 | D#5/2 F#5/4 B5/4 | "
           "C6/4. B5/8 A5/4 E5/4 | G5/4. F#5/8 E5/4 B4/4 | E5/8 G5/8 C6/8 G5/8 E6/4 D6/8 C6/8 | "
           "D6/4. C6/8 B5/8 A5/8 F#5/8 D5/8 | A5/4 C6/4 E6/4 D6/8 C6/8 | B5/4. A5/8 G5/8 F#5/8 D#5/8 F#5/8 | "
           "E5/2. G5/8 F#5/8 | D#5/4 F#5/4 A5/4 B5/4 |",
           100, 0.8);
  auto chords = m.Progression("Em | Em | C | D | Em | Em | C | B | Am | Em | C | D | Am | B | Em | B7");
  // The X accents fall on eighths 0 and 4, the first and third beats.
  m.Strum(strings, chords, 64, m.Ticks(1, 8), "X.xxX.xx", 60, 0.45);
  m.Strum(guitar, chords, 52, m.Ticks(1, 8), "x.x.x.x.", 64, 0.35);
  m.Bass(bass, chords, 1, m.Ticks(1, 8), "RRORRROR", 92);
  m.Drum(drums, kKick, 0, 16, m.Ticks(1, 8), "x..xx...", 92);
  m.Drum(drums, kSnare, 0, 7, m.Ticks(1, 8), "..x...x.", 90);
  m.Drum(drums, kSnare, 8, 15, m.Ticks(1, 8), "..x...x.", 90);
  // Bar 7's snare is added after the 8–15 call. Call order doesn't matter, because EncodeMidi
  // sorts every event by tick.
  m.Drum(drums, kSnare, 7, 8, m.Ticks(1, 8), "..x...x.", 90);
  // On sixteenth steps, the high tom takes steps 12–13 and the mid tom steps 14–15, which are the
  // last quarter of bar 7.
  m.Drum(drums, kHighTom, 7, 8, m.Ticks(1, 16), "............xx..", 84);
  m.Drum(drums, kMidTom, 7, 8, m.Ticks(1, 16), "..............xx", 84);
  m.Drum(drums, kSnare, 15, 16, m.Ticks(1, 16), "..x...x.xxxxXXXX", 84);
  m.Drum(drums, kClosedHat, 0, 16, m.Ticks(1, 8), "xxxxxxxx", 66);
  m.Drum(drums, kCrash, 0, 1, m.Ticks(1, 1), "x", 90);
  m.Drum(drums, kCrash, 8, 9, m.Ticks(1, 1), "x", 90);
  return m.Finish();
}

// An eight-bar fanfare in 4/4 at 132 bpm.
TMidiSong ComposeVictory() {
  TComposer m("Victory", 132, 4, 4, 8);
  int trumpet = m.AddPart("Trumpet", 0, 56, 120, 64, 50);
  int brass = m.AddPart("Brass", 1, 61, 104, 50, 50);
  int timpani = m.AddPart("Timpani", 2, 47, 90, 76, 50);
  int bass = m.AddPart("Bass", 3, 57, 80, 64, 40);
  int drums = m.AddPart("Drums", 9, 0, 88, 64, 40);
  m.Melody(trumpet, 0,
           "G4/8 C5/8 E5/8 G5/8 C6/2 | A5/4 C6/4 B5/4 D6/4 | C6/4. G5/8 E5/4 G5/4 | A5/2 E5/2 | "
           "F5/4. A5/8 C6/4 A5/4 | G5/4. B5/8 D6/4 B5/4 | C6/2. r/4 | G5/4 F5/4 E5/4 D5/4 |",
           104, 0.85);
  // F and G share bar 1; each other bar holds one chord.
  auto chords = m.Progression("C | F G | C | Am | F | G | C | G");
  // A quarter step over Xxxx strikes every beat, accenting the first.
  m.Strum(brass, chords, 60, m.Ticks(1, 4), "Xxxx", 70, 0.7);
  m.Bass(bass, chords, 2, m.Ticks(1, 4), "RRFR", 84);
  // The timpani is written as a melody, its notes following the progression's roots bar by bar.
  m.Melody(timpani, 0, "C3/4 r/2. | F2/4 r/4 G2/4 r/4 | C3/4 r/2. | A2/4 r/2. | F2/4 r/2. | G2/4 r/2. | "
                       "C3/8 C3/8 C3/8 C3/8 C3/4 r/4 | G2/4 G2/4 G2/4 G2/4 |", 90, 0.8);
  m.Drum(drums, kSnare, 0, 8, m.Ticks(1, 8), "x.xxx.x.", 70);
  m.Drum(drums, kCrash, 0, 1, m.Ticks(1, 1), "x", 92);
  // The second crash marks bar 6, where the trumpet holds its dotted-half C6.
  m.Drum(drums, kCrash, 6, 7, m.Ticks(1, 1), "x", 86);
  return m.Finish();
}

TMidiSong ComposeBoat() {
  // 6/8 at 99 quarter notes a minute; a bar is six eighths.
  TComposer m("Boat", 99, 6, 8, 16);
  int accordion = m.AddPart("Accordion", 0, 21, 120, 60, 50);
  int fiddle = m.AddPart("Fiddle", 1, 110, 74, 84, 50);
  int guitar = m.AddPart("Guitar", 2, 24, 100, 40, 40);
  int bass = m.AddPart("Bass", 3, 32, 112, 64, 30);
  int drums = m.AddPart("Drums", 9, 0, 80, 64, 40);
  // Each bar totals six eighths. For example, E5/8 E5/8 E5/8 A5/4 E5/8 is 3/8 + 2/8 + 1/8.
  const char* tune =
      "E5/8 E5/8 E5/8 A5/4 E5/8 | C5/4. A4/4. | G4/8 C5/8 E5/8 G5/4 E5/8 | D5/4. B4/4. | "
      "E5/8 E5/8 E5/8 A5/4 B5/8 | C6/4 A5/8 F5/4 A5/8 | B5/4 G5/8 D5/4 B4/8 | G#4/4. E4/4. | "
      "A4/8 C5/8 E5/8 A5/4. | G5/8 F5/8 E5/8 D5/4 C5/8 | E5/8 G5/8 C6/8 G5/4. | B5/8 A5/8 G5/8 D5/4. | "
      "A5/4 F5/8 C5/4 F5/8 | B5/4 G5/8 D5/4 G5/8 | G#5/4. B5/4. | E5/4. r/4. |";
  m.Melody(accordion, 0, tune, 92, 0.9);
  // The fiddle doubles the second half an octave up, softly.
  m.Melody(fiddle, m.Bar(8),
           "A5/8 C6/8 E6/8 A6/4. | G6/8 F6/8 E6/8 D6/4 C6/8 | E6/8 G6/8 C7/8 G6/4. | B6/8 A6/8 G6/8 D6/4. | "
           "A6/4 F6/8 C6/4 F6/8 | B6/4 G6/8 D6/4 G6/8 | G#6/4. B6/4. | E6/4. r/4. |",
           66, 0.9);
  auto chords = m.Progression("Am | Am | C | G | Am | F | G | E | Am | Am | C | G | F | G | E | E");
  // R--F-- plays the root for three eighths and then the fifth for three, one per dotted-quarter
  // pulse.
  m.Bass(bass, chords, 2, m.Ticks(1, 8), "R--F--", 88);
  // Six characters at an eighth step fill one 6/8 bar, striking the two eighths after each pulse.
  m.Strum(guitar, chords, 60, m.Ticks(1, 8), ".xx.xx", 58, 0.5);
  m.Drum(drums, kKick, 0, 16, m.Ticks(1, 8), "x..x..", 74);
  m.Drum(drums, kTambourine, 0, 16, m.Ticks(1, 8), "..x..x", 60);
  m.Drum(drums, kShaker, 0, 16, m.Ticks(1, 8), "oxxoxx", 44);
  return m.Finish();
}

}  // namespace kelvast::demo
