// A Standard MIDI File writer: format 1, one conductor track and one track per part.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kelvast::demo {

struct TMidiEvent {
  uint32_t Tick = 0;
  int Order = 0;  // within a tick: 0 note-offs, 1 settings, 2 note-ons
  std::vector<uint8_t> Bytes;  // status and data, or FF type len data for meta events
};

class TMidiTrack {
 public:
  explicit TMidiTrack(std::string name) : name_(std::move(name)) {}

  void Tempo(uint32_t tick, double bpm);
  void TimeSignature(uint32_t tick, int numerator, int denominator);
  void Program(uint32_t tick, int channel, int program);
  void Control(uint32_t tick, int channel, int controller, int value);
  // A note from tick to tick + length; the note-off lands at tick + length.
  void Note(uint32_t tick, uint32_t length, int channel, int key, int velocity);

  const std::string& Name() const { return name_; }
  const std::vector<TMidiEvent>& Events() const { return events_; }

 private:
  std::string name_;
  std::vector<TMidiEvent> events_;
};

struct TMidiSong {
  int Division = 480;  // ticks per quarter note
  uint32_t Length = 0;  // the loop: every track ends exactly here
  std::vector<TMidiTrack> Tracks;  // track 0 is the conductor
};

// Serialises the song; throws std::logic_error if a note sounds past the end
// (the piece would not loop cleanly) or a value is out of range.
std::vector<uint8_t> EncodeMidi(const TMidiSong& song);
void WriteMidi(const TMidiSong& song, const std::filesystem::path& path);

}  // namespace kelvast::demo
