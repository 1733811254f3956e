// Reading MIDI files leniently and rebuilding them as one clean looping track.
#include <gtest/gtest.h>

#include <cstring>

#include "AudioFixtures.h"
#include "platform/audio/AudioFile.h"
#include "platform/audio/MidiSong.h"

namespace kelvast {
namespace {

using test::TSmfWriter;

struct TTimedEvent {
  uint32_t Tick;
  std::vector<uint8_t> Bytes;
  bool operator==(const TTimedEvent&) const = default;
};

// Walks the rebuilt track (format 0, every event with its own status byte).
std::vector<TTimedEvent> Events(const TMidiSong& song) {
  const auto& s = song.Smf;
  EXPECT_EQ(0, std::memcmp(s.data(), "MThd\0\0\0\6\0\0\0\1", 12));
  EXPECT_EQ(0, std::memcmp(s.data() + 14, "MTrk", 4));
  // The track length is read big-endian from bytes 18 to 21, and it must cover the rest of the
  // data, so the rebuilt song holds this one chunk and nothing after it.
  uint32_t size = (uint32_t{s[18]} << 24) | (uint32_t{s[19]} << 16) | (uint32_t{s[20]} << 8) | s[21];
  EXPECT_EQ(size, s.size() - 22);
  std::vector<TTimedEvent> events;
  size_t pos = 22;
  uint32_t tick = 0;
  // Reads a variable-length number, seven bits per byte, continuing while the top bit is set; at()
  // makes a read past the end throw instead of running off the buffer.
  auto varLength = [&] {
    uint32_t v = 0;
    uint8_t b;
    do {
      b = s.at(pos++);
      v = (v << 7) | (b & 0x7F);
    } while (b & 0x80);
    return v;
  };
  while (pos < s.size()) {
    tick += varLength();
    size_t start = pos;
    uint8_t status = s.at(pos++);
    // A meta event is its type byte, a variable length, then that many data bytes.
    if (status == 0xFF) {
      ++pos;
      uint32_t length = varLength();
      pos += length;
    } else if (status == 0xF0) {
      uint32_t length = varLength();
      pos += length;
    } else {
      // Only 0xC0 to 0xDF (program change and channel pressure) carry one data byte; every other
      // channel status carries two. No running status is handled, since the rebuilt track writes
      // each status out.
      pos += (status & 0xE0) == 0xC0 ? 1 : 2;
    }
    events.push_back({tick, std::vector<uint8_t>(s.begin() + static_cast<ptrdiff_t>(start), s.begin() + static_cast<ptrdiff_t>(pos))});
  }
  return events;
}

TEST(MidiSong, MergesTracksInTimeOrderAndEndsAtTheLatestTrackEnd) {
  TSmfWriter smf(96);
  smf.Track().Tempo(0, 400000).Event(0, {0xFF, 0x01, 0x02, 'h', 'i'}).EndOfTrack(0);
  smf.Track().Event(0, {0x90, 60, 100}).Event(96, {0x80, 60, 0}).EndOfTrack(200);
  smf.Track().Event(0, {0x91, 64, 90}).Event(96, {0x81, 64, 0}).EndOfTrack(0);
  TMidiSong song = ReadMidiSong(smf.Bytes());
  EXPECT_EQ(96, song.Division);
  // The first track ends at 0 and the third at 96, so the second track's end at 96 + 200 sets the
  // length.
  EXPECT_EQ(296u, song.LengthTicks);  // the second track's end-of-track, 200 ticks after its last note
  // Events at the same tick come out in track order here: the tempo from track one comes before
  // track two's note-on, and 0x80 comes before 0x81 at tick 96. The tempo bytes are 400000 in
  // three big-endian bytes.
  std::vector<TTimedEvent> expected = {
      {0, {0xFF, 0x51, 0x03, 0x06, 0x1A, 0x80}},  // tempo kept, text dropped
      {0, {0x90, 60, 100}},
      {0, {0x91, 64, 90}},
      {96, {0x80, 60, 0}},
      {96, {0x81, 64, 0}},
      {296, {0xFF, 0x2F, 0x00}},
  };
  EXPECT_EQ(expected, Events(song));
  // The count leaves out the added end-of-track: five events against six in the list.
  EXPECT_EQ(5u, song.EventCount);
}

TEST(MidiSong, RunningStatusSysexAndMetaBetweenRunningEvents) {
  TSmfWriter smf(480);
  // Running status continues across a meta event, as some writers produce it.
  smf.Track()
      .Event(0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7})
      .Event(0, {0x90, 60, 100})
      .Event(10, {62, 100})
      .Event(0, {0xFF, 0x06, 0x01, 'x'})
      .Event(10, {60, 0})
      .Event(0, {0xC5, 10})
      .Event(5, {11})
      .EndOfTrack(0);
  TMidiSong song = ReadMidiSong(smf.Bytes());
  // The status-less {62, 100} and {60, 0} take 0x90, and {11} takes 0xC5. The marker meta at tick
  // 10 is dropped, yet its delta still counts, which places the next note at 20.
  std::vector<TTimedEvent> expected = {
      {0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
      {0, {0x90, 60, 100}},
      {10, {0x90, 62, 100}},
      {20, {0x90, 60, 0}},
      {20, {0xC5, 10}},
      {25, {0xC5, 11}},
      {25, {0xFF, 0x2F, 0x00}},
  };
  EXPECT_EQ(expected, Events(song));
}

// Damaged files keep what comes before the damage; the rebuilt file always ends cleanly.
TEST(MidiSong, DamagedTracksPlayWhatTheyHold) {
  // A Length of 0 marks a case that must be refused rather than read.
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
    uint32_t Length;
    uint32_t Events;
  };
  std::vector<uint8_t> noEnd = TSmfWriter(96).Track().Event(0, {0x90, 60, 100}).Event(48, {0x80, 60, 0}).Bytes();
  std::vector<uint8_t> cut = TSmfWriter(96)
                                 .Track()
                                 .Event(0, {0x90, 60, 100})
                                 .Event(48, {0x80, 60, 0})
                                 .Event(48, {0x90, 62, 100})
                                 .Event(48, {0x80, 62, 0})
                                 .EndOfTrack(0)
                                 .Bytes();
  // The end-of-track takes four bytes (delta, FF, 2F, 00), so cutting five also removes the last
  // byte of the note-off at tick 144. That leaves three events ending at tick 96.
  cut.resize(cut.size() - 5);  // inside the last note-off; the chunk still claims its full length
  std::vector<uint8_t> stray = TSmfWriter(96)
                                   .Track()
                                   .Event(0, {0x90, 60, 100})
                                   .Event(30, {0x80, 60, 0})
                                   .Event(30, {0xF4, 0x00})  // not a file event
                                   .Event(30, {0x90, 60, 100})
                                   .EndOfTrack(0)
                                   .Bytes();
  std::vector<uint8_t> noStatus = TSmfWriter(96).Track().Event(0, {60, 100}).Bytes();
  std::vector<uint8_t> badData = TSmfWriter(96).Track().Event(0, {0x90, 60, 100}).Event(40, {0x80, 0x90, 0}).Bytes();
  std::vector<uint8_t> afterEnd =
      TSmfWriter(96).Track().Event(0, {0x90, 60, 100}).EndOfTrack(20).Event(500, {0x80, 60, 0}).Bytes();
  // For the stray 0xF4 at tick 60, the length is the tick of the last good event, 30, and not the
  // tick of the stray byte.
  std::vector<TCase> cases = {
      {"no end-of-track", noEnd, 48, 2},
      {"track cut short", cut, 96, 3},
      {"system common byte in a track", stray, 30, 2},
      {"status byte where data should be", badData, 0, 0},
      {"events after the end-of-track", afterEnd, 20, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Length == 0) {
      EXPECT_THROW(ReadMidiSong(c.Bytes), EAudioFileError);
      continue;
    }
    TMidiSong song = ReadMidiSong(c.Bytes);
    EXPECT_EQ(c.Length, song.LengthTicks);
    EXPECT_EQ(c.Events, song.EventCount);
    TTimedEvent last{c.Length, {0xFF, 0x2F, 0x00}};
    EXPECT_EQ(last, Events(song).back());
    // The rebuilt file reads back unchanged.
    TMidiSong again = ReadMidiSong(song.Smf);
    EXPECT_EQ(song.Smf, again.Smf);
  }
  // The first event has no status byte, and none came before it that it could run on.
  EXPECT_THROW(ReadMidiSong(noStatus), EAudioFileError);
}

TEST(MidiSong, SmpteTimingBecomesTicksPerSecond) {
  // 25 frames per second, 40 ticks per frame: 1000 ticks per second.
  TSmfWriter smf;
  // Traced: the high byte 0xE7 read as signed is -25 and the low byte 0x28 is 40, so 25 × 40 =
  // 1000 ticks per second.
  smf.RawDivision(0xE728).Track().Tempo(0, 250000).Event(0, {0x90, 60, 100}).Event(1000, {0x80, 60, 0}).EndOfTrack(0);
  TMidiSong song = ReadMidiSong(smf.Bytes());
  EXPECT_EQ(1000, song.Division);
  EXPECT_EQ(1000u, song.LengthTicks);
  std::vector<TTimedEvent> events = Events(song);
  // The four events are the tempo, the note-on, the note-off and the end-of-track.
  ASSERT_EQ(4u, events.size());
  // One quarter note per second, and the file's own tempo event (meaningless here) dropped.
  EXPECT_EQ((TTimedEvent{0, {0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40}}), events[0]);
  EXPECT_EQ((TTimedEvent{0, {0x90, 60, 100}}), events[1]);
}

TEST(MidiSong, RiffWrappedFile) {
  std::vector<uint8_t> inner = test::PianoSong(2);
  // A RIFF wrapper of type RMID holds a two-byte LIST chunk, which must be stepped over to reach
  // the data chunk. Its size is written little-endian below.
  std::vector<uint8_t> riff = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'L', 'I', 'S', 'T', 2, 0, 0, 0, 'x', 'y'};
  riff.insert(riff.end(), {'d', 'a', 't', 'a'});
  uint32_t size = static_cast<uint32_t>(inner.size());
  for (int i = 0; i < 4; ++i) riff.push_back(static_cast<uint8_t>(size >> (8 * i)));
  riff.insert(riff.end(), inner.begin(), inner.end());
  EXPECT_TRUE(IsMidiData(riff));
  EXPECT_EQ(ReadMidiSong(inner).Smf, ReadMidiSong(riff).Smf);
}

TEST(MidiSong, FilesWithoutAPlayableSongAreRefused) {
  std::vector<uint8_t> onlyEnd = TSmfWriter(96).Track().EndOfTrack(0).Bytes();
  // The cases are: only an end-of-track, a division of 0, SMPTE with 0 ticks per frame, no track
  // chunk, a header that claims 6 bytes but has 2, a header length of 0x7F000006, a WAVE file, and
  // a LIST chunk that claims more bytes than exist and has no data chunk.
  std::vector<uint8_t> zeroDivision = TSmfWriter(96).RawDivision(0).Track().Event(0, {0x90, 60, 1}).EndOfTrack(96).Bytes();
  std::vector<uint8_t> badSmpte = TSmfWriter(96).RawDivision(0xE000).Track().EndOfTrack(96).Bytes();
  std::vector<uint8_t> noTracks = TSmfWriter(96).Bytes();
  std::vector<uint8_t> shortHeader = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
  std::vector<uint8_t> hugeHeader = {'M', 'T', 'h', 'd', 0x7F, 0, 0, 6, 0, 1, 0, 1, 0, 96};
  std::vector<uint8_t> wave = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0};
  std::vector<uint8_t> riffNoData = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'R', 'M', 'I', 'D', 'L', 'I', 'S', 'T', 0xFF, 0xFF, 0, 0};
  for (const auto& bytes : {onlyEnd, zeroDivision, badSmpte, noTracks, shortHeader, hugeHeader, wave, riffNoData}) {
    EXPECT_THROW(ReadMidiSong(bytes), EAudioFileError);
  }
  EXPECT_FALSE(IsMidiData(wave));
}

}  // namespace
}  // namespace kelvast
