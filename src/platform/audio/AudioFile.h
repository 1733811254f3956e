// Reading a music or sound file into memory, with the error that says why it cannot be played.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/Errors.h"

namespace kelvast {

// A music or sound file that cannot be played: missing, unreadable, too large or not a format we know.
// The engine reports it and plays nothing; it never reaches the game's error handler.
class EAudioFileError : public EKelvastError {
 public:
  explicit EAudioFileError(const std::string& message) : EKelvastError(message) {}
};

// Files larger than this are refused before anything is read (no game ships such audio).
inline constexpr uint64_t kMaxAudioFileBytes = uint64_t{512} << 20;

// The whole file; throws EAudioFileError with a short reason ("file not found", ...).
std::vector<uint8_t> ReadAudioFile(const std::string& path);

// True for a Standard MIDI File or a RIFF-wrapped one ("RMID"); anything else is tried as a wave file.
bool IsMidiData(std::span<const uint8_t> bytes);

}  // namespace kelvast
