// The calm pieces: title, town, inn and game over.
#include "music/Composer.h"
#include "music/Songs.h"

namespace kelvast::demo {

// 16 bars of 4/4 at 84 bpm. The timpani is added last, on channel 4.
TMidiSong ComposeTitle() {
  TComposer m("Title", 84, 4, 4, 16);
  int horn = m.AddPart("Horn", 0, 60, 100, 64, 60);
  int strings = m.AddPart("Strings", 1, 48, 84, 54, 70);
  int harp = m.AddPart("Harp", 2, 46, 78, 80, 60);
  int bass = m.AddPart("Contrabass", 3, 43, 90, 60, 50);
  int drums = m.AddPart("Cymbals", 9, 0, 80, 64, 60);
  int timpani = m.AddPart("Timpani", 4, 47, 84, 70, 50);

  m.Melody(horn, 0,
           "G4/4. E5/8 D5/4 C5/4 | D5/2 B4/4 G4/4 | C5/4. B4/8 A4/4 E5/4 | D5/2. r/4 | "
           "A4/4. C5/8 F5/4 E5/4 | E5/4 D5/8 C5/8 G4/2 | F5/4. E5/8 D5/4 A4/4 | D5/2 B4/2 | "
           "E5/4. G5/8 G5/4 E5/4 | D5/2 B4/4 D5/4 | C5/4. E5/8 A5/4 G5/4 | G5/2. E5/4 | "
           "F5/4. E5/8 D5/4 C5/4 | D5/4. C5/8 B4/4 D5/4 | C5/1 | r/2 B4/4 D5/4 |",
           92, 0.95);
  // Slash chords such as G/B set a separate bass. Since Bass plays R as the chord's bass, the line
  // steps down C, B, A, G.
  auto chords = m.Progression("C | G/B | Am | Em/G | F | C/E | Dm | G | C | G/B | Am | Em | F | G | C | G");
  m.Sustain(strings, chords, 62, 64);
  // Indexes past the top of a triad wrap up an octave: 3 is the lowest voiced tone an octave
  // higher, and 4 is the second. Eight eighths make one bar.
  m.Arpeggio(harp, chords, 67, m.Ticks(1, 8), {0, 1, 2, 3, 4, 3, 2, 1}, 62);
  m.Bass(bass, chords, 2, m.Ticks(1, 2), "R-", 84);
  // Timpani rolls into the phrase starts, a cymbal swell on the big ones.
  m.Melody(timpani, 0, "C3/4 r/2. | r/1 | r/1 | G2/8 G2/8 G2/4 r/2 |", 88, 0.9);
  m.Melody(timpani, m.Bar(4), "F2/4 r/2. | r/1 | r/1 | G2/8 G2/8 G2/4 G2/4 G2/4 |", 88, 0.9);
  m.Melody(timpani, m.Bar(8), "C3/4 r/2. | r/1 | r/1 | r/1 | F2/4 r/2. | G2/4 r/2. | C3/4 r/2. | G2/8 G2/8 G2/4 G2/4 G2/4 |", 88, 0.9);
  m.Drum(drums, kCrash, 0, 1, m.Ticks(1, 1), "x", 70);
  m.Drum(drums, kCrash, 8, 9, m.Ticks(1, 1), "x", 80);
  // With quarter steps, the ride plays soft-loud alternately across bars 8 to 14.
  m.Drum(drums, kRide, 8, 15, m.Ticks(1, 4), "oxox", 50);
  return m.Finish();
}

TMidiSong ComposeTown() {
  TComposer m("Town", 116, 4, 4, 16);
  int flute = m.AddPart("Flute", 0, 73, 104, 70, 50);
  int guitar = m.AddPart("Guitar", 1, 24, 84, 46, 40);
  int pizz = m.AddPart("Pizzicato", 2, 45, 70, 90, 40);
  int bass = m.AddPart("Bass", 3, 32, 96, 60, 30);
  int drums = m.AddPart("Percussion", 9, 0, 84, 64, 40);

  m.Melody(flute, 0,
           "C5/8 A4/8 C5/8 F5/8 E5/8 F5/8 A5/4 | G5/4 E5/8 C5/8 G4/4 C5/4 | D5/8 F5/8 A5/8 D5/8 F5/4 E5/8 D5/8 | "
           "D5/4 C5/4 Bb4/4 r/4 | A4/8 C5/8 F5/8 A5/8 G5/8 F5/8 E5/8 F5/8 | G5/4. Bb5/8 A5/4 G5/4 | "
           "E5/8 F5/8 G5/8 E5/8 C5/4 D5/8 E5/8 | E5/2 G4/4 r/4 | "
           "C5/8 A4/8 C5/8 F5/8 E5/8 F5/8 A5/4 | C6/4 A5/8 F5/8 Eb5/4 C5/4 | D5/8 F5/8 Bb5/8 D6/8 C6/8 Bb5/8 A5/8 G5/8 | "
           "A5/4. G5/8 F5/4 C5/4 | Bb4/8 D5/8 G5/8 Bb5/8 A5/8 G5/8 F5/8 E5/8 | G5/4 E5/4 C5/4 E5/4 | "
           "F5/2 A5/4 C6/4 | A5/4 G5/4 E5/4 C5/4 |",
           96, 0.85);
  // Sixteen bars, one chord each.
  auto chords = m.Progression("F | C | Dm | Bb | F | Gm | C | C7 | F | F7 | Bb | F/A | Gm | C | F | C");
  // Oom-pah: the guitar on the off-beats, the bass on the beats.
  m.Strum(guitar, chords, 60, m.Ticks(1, 8), "..x...x.", 66, 0.5);
  m.Bass(bass, chords, 2, m.Ticks(1, 4), "RFRF", 90);
  // On quarter steps, the order 0, 2, 1, 2 spans a bar. Centring on 72 voices it above the guitar.
  m.Arpeggio(pizz, chords, 72, m.Ticks(1, 4), {0, 2, 1, 2}, 52);
  m.Drum(drums, kKick, 0, 16, m.Ticks(1, 4), "x.x.", 76);
  m.Drum(drums, kSideStick, 0, 16, m.Ticks(1, 4), ".x.x", 70);
  m.Drum(drums, kShaker, 0, 16, m.Ticks(1, 8), "oxoxoxox", 52);
  m.Drum(drums, kTambourine, 0, 16, m.Ticks(1, 4), "...x", 56);
  // A whole-note step makes the triangle ring once at the top of every bar.
  m.Drum(drums, kTriangle, 0, 16, m.Ticks(1, 1), "x", 50);
  return m.Finish();
}

TMidiSong ComposeInn() {
  // Four bars of 3/4 at 76 bpm.
  TComposer m("Inn", 76, 3, 4, 4);
  int box = m.AddPart("Music box", 0, 10, 122, 64, 70);
  int harp = m.AddPart("Harp", 1, 46, 104, 50, 70);
  int bass = m.AddPart("Bass", 2, 43, 96, 70, 60);
  m.Melody(box, 0, "B4/4 D5/4 G5/4 | E5/4 D5/4 C5/4 | C5/4 A4/4 F#4/4 | G4/2. |", 92, 0.98);
  auto chords = m.Progression("G | C | D7 | G");
  // Six eighth steps fill one 3/4 bar, rising through the voiced chord and back down.
  m.Arpeggio(harp, chords, 60, m.Ticks(1, 8), {0, 1, 2, 3, 2, 1}, 60);
  // A dotted-half step with R sounds the chord's bass once per bar.
  m.Bass(bass, chords, 2, m.Ticks(3, 4), "R", 70);
  return m.Finish();
}

// Eight bars of 4/4 at 66 bpm.
TMidiSong ComposeGameOver() {
  TComposer m("Game Over", 66, 4, 4, 8);
  int piano = m.AddPart("Piano", 0, 0, 124, 64, 70);
  int strings = m.AddPart("Strings", 1, 49, 108, 60, 80);
  int bass = m.AddPart("Contrabass", 2, 43, 104, 64, 60);
  m.Melody(piano, 0,
           "E5/2 C5/4 A4/4 | F5/2. E5/4 | D5/4 F5/4 A4/4 D5/4 | B4/2. G#4/4 | "
           "A4/4 C5/4 E5/4 A5/4 | G5/4 F5/4 E5/4 D5/4 | E5/2 D5/4 B4/4 | A4/1 |",
           104, 0.97);
  auto chords = m.Progression("Am | F | Dm | E | Am | F | E | Am");
  m.Sustain(strings, chords, 60, 58);
  m.Bass(bass, chords, 2, m.Ticks(1, 1), "R", 76);
  // The arpeggio goes onto the piano part that also carries the melody, voiced around 55, below
  // it.
  m.Arpeggio(piano, chords, 55, m.Ticks(1, 8), {0, 1, 2, 1}, 60);
  return m.Finish();
}

}  // namespace kelvast::demo
