// Encodes tracks of timed events into the chunks of a Standard MIDI File.
#include "music/Midi.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace kelvast::demo {

namespace {

// Throws std::logic_error when the value falls outside the inclusive range [lo, hi]; `what` names
// the field in the message.
void CheckRange(int value, int lo, int hi, const char* what) {
  if (value < lo || value > hi) throw std::logic_error(std::string("MIDI ") + what + " out of range");
}

// Writes a MIDI variable-length number: seven bits per byte, most significant group first, with
// the top bit set on every byte except the last. The groups are collected low-first, then emitted
// in reverse. Example: 200 gives low group 0x48, then 1 | 0x80 = 0x81, written as 0x81 0x48. Five
// slots cover all 32 bits.
void PutVarLen(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t bytes[5];
  int n = 0;
  bytes[n++] = v & 0x7F;
  while (v >>= 7) bytes[n++] = static_cast<uint8_t>((v & 0x7F) | 0x80);
  while (n) out.push_back(bytes[--n]);
}

// Writes the low `bytes` bytes of v, most significant first; any higher bits are dropped.
void PutBE(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A meta event is FF, the type, the data length as a variable-length number, then the data.
std::vector<uint8_t> Meta(uint8_t type, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> b = {0xFF, type};
  PutVarLen(b, static_cast<uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

}  // namespace

// The tempo meta stores microseconds per quarter note as three big-endian bytes, so 120 bpm
// becomes 500000. Order 1 puts it after note-offs and before note-ons at the same tick.
void TMidiTrack::Tempo(uint32_t tick, double bpm) {
  uint32_t usPerQuarter = static_cast<uint32_t>(std::lround(60000000.0 / bpm));
  events_.push_back({tick, 1, Meta(0x51, {static_cast<uint8_t>(usPerQuarter >> 16),
                                          static_cast<uint8_t>(usPerQuarter >> 8),
                                          static_cast<uint8_t>(usPerQuarter)})});
}

// The denominator is stored as a power of two: 4 gives 2 and 8 gives 3. The trailing 24 and 8 are
// the clocks-per-click and 32nds-per-quarter fields of the time signature meta.
void TMidiTrack::TimeSignature(uint32_t tick, int numerator, int denominator) {
  int power = 0;
  while ((1 << power) < denominator) ++power;
  events_.push_back({tick, 1, Meta(0x58, {static_cast<uint8_t>(numerator), static_cast<uint8_t>(power), 24, 8})});
}

void TMidiTrack::Program(uint32_t tick, int channel, int program) {
  CheckRange(channel, 0, 15, "channel");
  CheckRange(program, 0, 127, "program");
  events_.push_back({tick, 1, {static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(program)}});
}

void TMidiTrack::Control(uint32_t tick, int channel, int controller, int value) {
  CheckRange(channel, 0, 15, "channel");
  CheckRange(controller, 0, 127, "controller");
  CheckRange(value, 0, 127, "controller value");
  events_.push_back({tick, 1, {static_cast<uint8_t>(0xB0 | channel), static_cast<uint8_t>(controller),
                               static_cast<uint8_t>(value)}});
}

// Velocity is clamped to at least 1 because a note-on with velocity 0 counts as a note-off. A zero
// length is raised to 1 so the off never shares the on's tick. The note-off has order 0, so a note
// ending at the tick where the same key sounds again is released before it is struck.
void TMidiTrack::Note(uint32_t tick, uint32_t length, int channel, int key, int velocity) {
  CheckRange(channel, 0, 15, "channel");
  CheckRange(key, 0, 127, "key");
  velocity = std::clamp(velocity, 1, 127);
  if (length == 0) length = 1;
  events_.push_back({tick, 2, {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(key),
                               static_cast<uint8_t>(velocity)}});
  events_.push_back({tick + length, 0, {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(key), 0}});
}

// The header declares format 1, the track count and the division. Each track is then checked,
// given its name at tick 0, sorted, delta-encoded and closed at the loop point.
std::vector<uint8_t> EncodeMidi(const TMidiSong& song) {
  std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
  PutBE(out, 6, 4);
  PutBE(out, 1, 2);
  PutBE(out, static_cast<uint32_t>(song.Tracks.size()), 2);
  PutBE(out, static_cast<uint32_t>(song.Division), 2);
  for (const TMidiTrack& track : song.Tracks) {
    std::vector<TMidiEvent> events = track.Events();
    for (const TMidiEvent& e : events)
      if (e.Tick > song.Length) throw std::logic_error("a note of '" + track.Name() + "' outlasts the loop");
    std::vector<uint8_t> name(track.Name().begin(), track.Name().end());
    events.insert(events.begin(), TMidiEvent{0, 1, Meta(0x03, name)});
    // Ties in both tick and order keep their insertion order. The name meta, inserted first,
    // therefore precedes the other order-1 settings at tick 0.
    std::stable_sort(events.begin(), events.end(), [](const TMidiEvent& a, const TMidiEvent& b) {
      return a.Tick != b.Tick ? a.Tick < b.Tick : a.Order < b.Order;
    });
    std::vector<uint8_t> body;
    uint32_t now = 0;
    for (const TMidiEvent& e : events) {
      // Deltas can't underflow because the events are sorted by tick.
      PutVarLen(body, e.Tick - now);
      now = e.Tick;
      body.insert(body.end(), e.Bytes.begin(), e.Bytes.end());
    }
    // Every track ends on the loop point, so the file is exactly one loop long.
    PutVarLen(body, song.Length - now);
    // End-of-track meta. Its delta is never negative, since every event was checked to be at or
    // before Length.
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    // The chunk length counts only the body, not the MTrk tag or the length field itself.
    PutBE(out, static_cast<uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
  }
  return out;
}

// The whole song is encoded before the file is opened, so an encoding error throws without
// creating or truncating the file. The stream check afterwards catches both open and write
// failures.
void WriteMidi(const TMidiSong& song, const std::filesystem::path& path) {
  std::vector<uint8_t> bytes = EncodeMidi(song);
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace kelvast::demo
