// The demo's music: Standard MIDI files with the parts a game tune needs, ending cleanly on a bar line.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "DemoMedia.h"

namespace kelvast::demotest {
namespace {

// What the test learns from reading a file with its own small SMF parser.
struct TSongFacts {
  // Format stays -1 until the header is read. Division is the header's ticks field and sizes a bar
  // below.
  int Format = -1, Division = 0;
  std::vector<uint32_t> TrackEnds;  // absolute tick of each End of Track
  bool Tempo = false;
  // Taken from the last time signature met in any track. Denominator holds the power of two, not
  // the raw byte.
  int Numerator = 0, Denominator = 0;
  std::map<int, int> NotesByChannel;    // note-ons per channel
  std::map<int, int> LowestByChannel, HighestByChannel;
  int Unmatched = 0;  // note-ons never turned off
  // The latest tick of any note-off over all tracks, where ticks restart at 0 in each track.
  uint32_t LastNoteOff = 0;
};

uint32_t BigEndian(const std::vector<uint8_t>& b, size_t at, int n) {
  if (at + n > b.size()) throw std::runtime_error("truncated");
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | b[at + i];
  return v;
}

// Reads an SMF variable-length number: seven bits per byte, with the top bit marking that more
// follow, at most four bytes and never past end. For example, 0x81 0x40 gives 1*128+64 = 192, and
// at is left just after it.
uint32_t VarLen(const std::vector<uint8_t>& b, size_t& at, size_t end) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    if (at >= end) throw std::runtime_error("truncated number");
    uint8_t c = b[at++];
    v = (v << 7) | (c & 0x7F);
    if (!(c & 0x80)) return v;
  }
  throw std::runtime_error("number too long");
}

TSongFacts ReadSong(const std::string& name) {
  std::vector<uint8_t> b = ReadBytes(ProjectDir() / "Music" / (name + ".mid"));
  TSongFacts f;
  if (std::string(b.begin(), b.begin() + 4) != "MThd" || BigEndian(b, 4, 4) != 6) throw std::runtime_error("no MThd");
  f.Format = static_cast<int>(BigEndian(b, 8, 2));
  uint32_t tracks = BigEndian(b, 10, 2);
  f.Division = static_cast<int>(BigEndian(b, 12, 2));
  size_t at = 14;
  for (uint32_t t = 0; t < tracks; ++t) {
    if (std::string(b.begin() + at, b.begin() + at + 4) != "MTrk") throw std::runtime_error("no MTrk");
    // end comes from the chunk length, and at is set to it after the loop, so any bytes after End
    // of Track are skipped.
    size_t end = at + 8 + BigEndian(b, at + 4, 4);
    at += 8;
    uint32_t tick = 0;
    uint8_t status = 0;
    // Open notes per (channel, note) in this track only. Whatever is still open at the end is
    // added to Unmatched.
    std::map<std::pair<int, int>, int> sounding;
    bool ended = false;
    while (at < end && !ended) {
      tick += VarLen(b, at, end);
      // A byte without the top bit is data under running status, so the previous status byte is
      // reused.
      if (b.at(at) & 0x80) status = b[at++];
      if (status == 0xFF) {
        uint8_t type = b.at(at++);
        uint32_t len = VarLen(b, at, end);
        if (type == 0x51) f.Tempo = true;
        if (type == 0x58) {
          f.Numerator = b.at(at);
          // The byte is a power of two: 3 gives 8.
          f.Denominator = 1 << b.at(at + 1);
        }
        if (type == 0x2F) {
          f.TrackEnds.push_back(tick);
          ended = true;
        }
        at += len;
      } else if (status == 0xF0 || status == 0xF7) {
        at += VarLen(b, at, end);
      } else {
        int kind = status & 0xF0, channel = status & 0x0F;
        // Program change and channel pressure carry one data byte, and every other channel message
        // carries two.
        int d1 = b.at(at), d2 = (kind == 0xC0 || kind == 0xD0) ? 0 : b.at(at + 1);
        at += (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        // A note-on with velocity 0 falls through to the next branch and counts as a note-off.
        if (kind == 0x90 && d2 > 0) {
          ++f.NotesByChannel[channel];
          ++sounding[{channel, d1}];
          auto [lo, isNew] = f.LowestByChannel.try_emplace(channel, d1);
          if (!isNew) lo->second = std::min(lo->second, d1);
          f.HighestByChannel[channel] = std::max(f.HighestByChannel[channel], d1);
        } else if (kind == 0x80 || kind == 0x90) {
          // A note-off with no open note is ignored, so counts never go below zero.
          if (sounding[{channel, d1}] > 0) --sounding[{channel, d1}];
          f.LastNoteOff = std::max(f.LastNoteOff, tick);
        }
      }
    }
    if (!ended) throw std::runtime_error("track without End of Track");
    for (const auto& [key, n] : sounding) f.Unmatched += n;
    at = end;
  }
  return f;
}

struct TSongCase {
  const char* Name;
  bool Drums;
};

const TSongCase kSongs[] = {
    {"Title", true},   {"Town", true}, {"Field", true},      {"Dungeon", true},     {"Battle", true},
    {"Victory", true}, {"Inn", false}, {"Boat", true},       {"GameOver", false},
};

TEST(DemoMusic, EveryPieceIsAStandardMidiFileThatLoopsOnABarLine) {
  for (const TSongCase& c : kSongs) {
    SCOPED_TRACE(c.Name);
    TSongFacts f;
    ASSERT_NO_THROW(f = ReadSong(c.Name));
    EXPECT_EQ(f.Format, 1);
    EXPECT_GT(f.Division, 0);
    EXPECT_TRUE(f.Tempo);
    ASSERT_GT(f.Numerator, 0);
    ASSERT_GE(f.TrackEnds.size(), 4u) << "conductor, melody, harmony and bass at least";
    // Every track ends together, on a bar line, after the last note has
    // stopped: the piece starts over without a gap or a hanging note.
    uint32_t length = f.TrackEnds[0];
    for (uint32_t end : f.TrackEnds) EXPECT_EQ(end, length);
    // Ticks per bar: 480 ticks per quarter in 6/8 gives 480*4*6/8 = 1440, so the length must be a
    // whole number of at least four such bars.
    uint32_t bar = static_cast<uint32_t>(f.Division) * 4 * f.Numerator / f.Denominator;
    EXPECT_EQ(length % bar, 0u);
    EXPECT_GE(length / bar, 4u);
    EXPECT_LE(f.LastNoteOff, length);
    EXPECT_EQ(f.Unmatched, 0);
  }
}

TEST(DemoMusic, PiecesHaveMelodyBassAndDrumsOnGeneralMidiChannels) {
  for (const TSongCase& c : kSongs) {
    SCOPED_TRACE(c.Name);
    TSongFacts f = ReadSong(c.Name);
    bool melody = false, bass = false;
    for (const auto& [channel, n] : f.NotesByChannel) {
      // Channel 9, counting from zero, carries the General MIDI drums, so it counts as neither
      // melody nor bass.
      if (channel == 9) continue;
      // Melody reaches note 72 with at least 8 note-ons. Bass goes below note 48.
      if (f.HighestByChannel[channel] >= 72 && n >= 8) melody = true;
      if (f.LowestByChannel[channel] < 48) bass = true;
    }
    EXPECT_TRUE(melody);
    EXPECT_TRUE(bass);
    EXPECT_EQ(f.NotesByChannel.count(9) > 0, c.Drums);
  }
}

}  // namespace
}  // namespace kelvast::demotest
