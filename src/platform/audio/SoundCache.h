// Decoded sound effects kept in memory: the reserved ones always, recently played ones within a budget.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "platform/audio/WaveFile.h"

namespace kelvast {

// Decoded samples of effects that are not reserved stay cached up to this many bytes.
inline constexpr size_t kSoundCacheBudget = size_t{16} << 20;

class TSoundCache {
 public:
  // The decoded sound of a file, from memory when the file has not changed since it was
  // decoded. Throws EAudioFileError when the file cannot be played.
  std::shared_ptr<const TWaveData> Load(const std::string& path);
  // Keeps the file decoded until it is cancelled as often as it was reserved (or the cache
  // is cleared): two of the game's system sounds may share one file, and replacing one of
  // them must not drop the other. Throws like Load.
  void Reserve(const std::string& path);
  void Cancel(const std::string& path);
  void Clear();

  bool IsReserved(const std::string& path) const;
  size_t CachedBytes() const;

 private:
  struct TEntry {
    std::shared_ptr<const TWaveData> Data;
    int64_t Size = -1;
    int64_t ModifiedNs = 0;
    int Reservations = 0;
    std::list<std::string>::iterator Recent;  // valid when not reserved
    bool Reserved() const { return Reservations > 0; }
  };
  void Trim();
  void Touch(const std::string& path, TEntry& entry);

  std::map<std::string, TEntry> entries_;
  std::list<std::string> recent_;  // unreserved entries, most recently used first
};

}  // namespace kelvast
