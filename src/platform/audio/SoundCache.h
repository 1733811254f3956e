// Decoded sound effects kept in memory: the reserved ones always, recently played ones within a budget.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/WaveFile.h"

namespace kelvast {

// Decoded samples of effects that are not reserved stay cached up to this many bytes.
inline constexpr size_t kSoundCacheBudget = size_t{16} << 20;
// A sound keeps its resampled copies for this many tempos, the most recently played ones.
inline constexpr size_t kTemposKeptPerSound = 4;

// A sound ready to play at the mix rate: the tempo still to apply as it plays is 100 once the
// sound has been resampled ahead.
struct TSoundToPlay {
  std::shared_ptr<const TWaveData> Data;
  int Tempo = 100;
};

class TSoundCache {
 public:
  // The decoded sound of a file, from memory when the file has not changed since it was
  // decoded. Throws EAudioFileError when the file cannot be played.
  std::shared_ptr<const TWaveData> Load(const std::string& path);
  // The sound resampled once to the mix rate at a tempo and kept beside the decoded one (it
  // counts in the budget and stays with a reservation), so later plays mix it straight from
  // memory. A sound already at the mix rate and tempo 100 is the decoded one; one too long to
  // resample ahead comes decoded, with its tempo. Throws like Load.
  TSoundToPlay LoadForPlay(const std::string& path, int tempo);
  // Keeps the file decoded until it is cancelled as often as it was reserved (or the cache
  // is cleared): two of the game's system sounds may share one file, and replacing one of
  // them must not drop the other. Throws like Load.
  void Reserve(const std::string& path);
  void Cancel(const std::string& path);
  void Clear();

  bool IsReserved(const std::string& path) const;
  size_t CachedBytes() const;

 private:
  struct TAtTempo {
    int Tempo;
    std::shared_ptr<const TWaveData> Data;
  };
  struct TEntry {
    std::shared_ptr<const TWaveData> Data;
    std::vector<TAtTempo> Resampled;  // most recently played first
    int64_t Size = -1;
    int64_t ModifiedNs = 0;
    int Reservations = 0;
    std::list<std::string>::iterator Recent;  // valid when not reserved
    bool Reserved() const { return Reservations > 0; }
    size_t Bytes() const;
  };
  void Trim();
  void Touch(const std::string& path, TEntry& entry);

  std::map<std::string, TEntry> entries_;
  std::list<std::string> recent_;  // unreserved entries, most recently used first
};

}  // namespace kelvast
