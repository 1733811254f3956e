// Reading a music or sound file into memory, with the error that says why it cannot be played.
#include "platform/audio/AudioFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace kelvast {

// Refuses a bad file before opening it: missing, not a regular file, or over kMaxAudioFileBytes by
// its stat size. The stat size only sizes the reserve; the read loop checks the limit again.
std::vector<uint8_t> ReadAudioFile(const std::string& path) {
  if (path.empty()) throw EAudioFileError("no file name");
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    throw EAudioFileError(errno == ENOENT ? "file not found" : std::strerror(errno));
  }
  if (!S_ISREG(info.st_mode)) throw EAudioFileError("not a regular file");
  if (static_cast<uint64_t>(info.st_size) > kMaxAudioFileBytes) throw EAudioFileError("file too large");
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw EAudioFileError(std::strerror(errno));
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(info.st_size));
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    // The file can grow between stat and read, so the cap is enforced on the bytes actually read.
    // The file is closed before throwing.
    if (bytes.size() + n > kMaxAudioFileBytes) {
      std::fclose(f);
      throw EAudioFileError("file too large");
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  // fread returns 0 both at end of file and on an error. ferror tells them apart and must be asked
  // before fclose.
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) throw EAudioFileError("read error");
  return bytes;
}

bool IsMidiData(std::span<const uint8_t> bytes) {
  auto at = [&](size_t offset, const char* tag) {
    // The length is checked first, so a buffer shorter than offset + 4 is simply no match. "RMID"
    // sits at 8, after "RIFF" and its 4-byte size.
    return bytes.size() >= offset + 4 && std::memcmp(bytes.data() + offset, tag, 4) == 0;
  };
  return at(0, "MThd") || (at(0, "RIFF") && at(8, "RMID"));
}

}  // namespace kelvast
