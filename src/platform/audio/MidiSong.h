// A Standard MIDI File read leniently and written again as one clean track that the synthesiser loops safely.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kelvast {

// The synthesiser's file player loops forever without progress on a file it cannot load
// (no length, SMPTE timing, a truncated track, too many tracks), so every file is rebuilt
// here first: all tracks merged in time order into one, malformed tails dropped, SMPTE
// timing turned into an equivalent tempo, and one end-of-track at the song's length.
struct TMidiSong {
  // Format 0, one track, ends with end-of-track at LengthTicks.
  std::vector<uint8_t> Smf;
  // Ticks per quarter note, or for SMPTE files ticks per second (the file's own tick unit
  // either way, so the reported position counts the file's ticks).
  int Division = 0;
  // The loop length: the latest end of any track.
  uint32_t LengthTicks = 0;
  // Channel and system-exclusive events kept.
  uint32_t EventCount = 0;
};

// Song lengths beyond this many ticks are cut (the largest delta time a file can hold).
inline constexpr uint32_t kMaxMidiTicks = 0x0FFFFFFF;
// MIDI files larger than this are refused.
inline constexpr size_t kMaxMidiFileBytes = size_t{8} << 20;

// Throws EAudioFileError when the data holds no playable song (no header, a zero time
// division, no track, or a length of zero ticks).
TMidiSong ReadMidiSong(std::span<const uint8_t> bytes);

}  // namespace kelvast
