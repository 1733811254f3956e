// Decoded sound effects kept in memory: the reserved ones always, recently played ones within a budget.
#include "platform/audio/SoundCache.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/audio/AudioFile.h"
#include "platform/audio/AudioLevels.h"
#include "platform/audio/WaveVoice.h"

namespace kelvast {
namespace {

// Size -1 means stat failed (the file is missing or unreadable). ModifiedNs is the modification
// time in nanoseconds.
struct TFileStamp {
  int64_t Size = -1;
  int64_t ModifiedNs = 0;
};

TFileStamp Stamp(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  // For example, tv_sec 5 and tv_nsec 250 give 5000000250, so two edits within the same second
  // still differ.
  return {static_cast<int64_t>(info.st_size),
          static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

}  // namespace

// A cached entry is returned when its stamp matches or the file can no longer be stat'ed.
// Otherwise the stale entry is erased and the file is decoded again. A reserved entry is rebuilt
// through Reserve so it keeps its reservation count and stays out of the recent list.
std::shared_ptr<const TWaveData> TSoundCache::Load(const std::string& path) {
  TFileStamp stamp = Stamp(path);
  auto found = entries_.find(path);
  if (found != entries_.end()) {
    TEntry& entry = found->second;
    // A file edited while the game runs (a game maker's test play) is decoded again; one that
    // has gone away keeps playing from memory.
    bool unchanged = stamp.Size == entry.Size && stamp.ModifiedNs == entry.ModifiedNs;
    if (stamp.Size < 0 || unchanged) {
      Touch(path, entry);
      return entry.Data;
    }
    // Only unreserved entries have a valid Recent iterator. It must leave recent_ before the entry
    // goes, or Trim would later look up a path with no entry.
    if (!entry.Reserved()) recent_.erase(entry.Recent);
    int reservations = entry.Reservations;
    entries_.erase(found);
    if (reservations > 0) {
      Reserve(path);
      TEntry& reloaded = entries_.at(path);
      // Reserve has just set the count to 1 on the fresh entry; this puts back the count the old
      // entry had.
      reloaded.Reservations = reservations;
      return reloaded.Data;
    }
  }
  std::vector<uint8_t> bytes = ReadAudioFile(path);
  TEntry entry;
  entry.Data = DecodeWave(bytes);
  entry.Size = stamp.Size;
  entry.ModifiedNs = stamp.ModifiedNs;
  // A newly decoded sound starts unreserved and most recent. std::list iterators stay valid, so
  // Recent survives the move into the map.
  recent_.push_front(path);
  entry.Recent = recent_.begin();
  auto data = entry.Data;
  entries_[path] = std::move(entry);
  // Trim never evicts the front of recent_, so the entry just added is still present for the
  // caller.
  Trim();
  return data;
}

// Resampled copies are looked up by clamped tempo. A hit moves to the front, and a miss is
// resampled, stored first and the list capped. When ResampleToMixRate refuses (too long), the
// decoded sound is returned with the tempo left for the voice to apply live.
TSoundToPlay TSoundCache::LoadForPlay(const std::string& path, int tempo) {
  std::shared_ptr<const TWaveData> data = Load(path);
  tempo = ClampTempo(tempo);
  if (data->Rate == kMixRate && tempo == 100) return {data, 100};
  // Load has just left an entry for this path, so at() finds it.
  TEntry& entry = entries_.at(path);
  auto& resampled = entry.Resampled;
  for (auto it = resampled.begin(); it != resampled.end(); ++it) {
    if (it->Tempo != tempo) continue;
    // Moves the hit to the front and shifts the ones before it down by one. For example, [120, 80,
    // 150] with a hit on 150 becomes [150, 120, 80].
    std::rotate(resampled.begin(), it, it + 1);
    return {resampled.front().Data, 100};
  }
  std::shared_ptr<const TWaveData> ready = ResampleToMixRate(*data, tempo);
  if (!ready) return {data, tempo};
  resampled.insert(resampled.begin(), {tempo, ready});
  // The fifth copy added drops the least recently played tempo.
  if (resampled.size() > kTemposKeptPerSound) resampled.pop_back();
  // The new copy counts in the entry's Bytes, so the budget may now evict older unreserved sounds.
  Trim();
  return {ready, 100};
}

void TSoundCache::Reserve(const std::string& path) {
  auto found = entries_.find(path);
  if (found == entries_.end()) {
    Load(path);
    found = entries_.find(path);
    if (found == entries_.end()) return;
  }
  TEntry& entry = found->second;
  // Only the first reservation takes the entry out of recent_. From then on Trim cannot evict it
  // and Touch leaves it alone.
  if (!entry.Reserved()) recent_.erase(entry.Recent);
  ++entry.Reservations;
}

void TSoundCache::Cancel(const std::string& path) {
  auto found = entries_.find(path);
  if (found == entries_.end() || !found->second.Reserved()) return;
  // Only the cancel that balances the last reservation makes the entry evictable again.
  if (--found->second.Reservations > 0) return;
  // Back among the recent ones: a sound cancelled and reserved again is not decoded twice.
  recent_.push_front(path);
  found->second.Recent = recent_.begin();
  // At the front of recent_, it is the last candidate for eviction.
  Trim();
}

// Reservations are dropped too. shared_ptrs already handed out keep their data alive.
void TSoundCache::Clear() {
  entries_.clear();
  recent_.clear();
}

bool TSoundCache::IsReserved(const std::string& path) const {
  auto found = entries_.find(path);
  return found != entries_.end() && found->second.Reserved();
}

// Counts reserved and unreserved entries, each with its resampled copies.
size_t TSoundCache::CachedBytes() const {
  size_t total = 0;
  for (const auto& [path, entry] : entries_) total += entry.Bytes();
  return total;
}

size_t TSoundCache::TEntry::Bytes() const {
  size_t total = Data->Bytes();
  for (const TAtTempo& copy : Resampled) total += copy.Data->Bytes();
  return total;
}

void TSoundCache::Touch(const std::string& path, TEntry& entry) {
  if (entry.Reserved()) return;
  recent_.erase(entry.Recent);
  recent_.push_front(path);
  entry.Recent = recent_.begin();
}

// Only unreserved bytes count against the budget, and eviction runs from the least recently used
// end. For example, with 10, 5 and 4 MiB newest first against 16 MiB, the 4 MiB entry goes and 15
// MiB remain.
void TSoundCache::Trim() {
  size_t unreserved = 0;
  for (const std::string& path : recent_) unreserved += entries_.at(path).Bytes();
  // The newest entry stays even when it alone is over budget: it is about to be played.
  while (unreserved > kSoundCacheBudget && recent_.size() > 1) {
    // Copied, because the reference from back() would dangle after pop_back.
    const std::string oldest = recent_.back();
    recent_.pop_back();
    unreserved -= entries_.at(oldest).Bytes();
    entries_.erase(oldest);
  }
}

}  // namespace kelvast
