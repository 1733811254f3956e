// Decoded sound effects kept in memory: the reserved ones always, recently played ones within a budget.
#include "platform/audio/SoundCache.h"

#include <sys/stat.h>

#include "platform/audio/AudioFile.h"

namespace kelvast {
namespace {

struct TFileStamp {
  int64_t Size = -1;
  int64_t ModifiedNs = 0;
};

TFileStamp Stamp(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  return {static_cast<int64_t>(info.st_size),
          static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

}  // namespace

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
    if (!entry.Reserved()) recent_.erase(entry.Recent);
    int reservations = entry.Reservations;
    entries_.erase(found);
    if (reservations > 0) {
      Reserve(path);
      TEntry& reloaded = entries_.at(path);
      reloaded.Reservations = reservations;
      return reloaded.Data;
    }
  }
  std::vector<uint8_t> bytes = ReadAudioFile(path);
  TEntry entry;
  entry.Data = DecodeWave(bytes);
  entry.Size = stamp.Size;
  entry.ModifiedNs = stamp.ModifiedNs;
  recent_.push_front(path);
  entry.Recent = recent_.begin();
  auto data = entry.Data;
  entries_[path] = std::move(entry);
  Trim();
  return data;
}

void TSoundCache::Reserve(const std::string& path) {
  auto found = entries_.find(path);
  if (found == entries_.end()) {
    Load(path);
    found = entries_.find(path);
    if (found == entries_.end()) return;
  }
  TEntry& entry = found->second;
  if (!entry.Reserved()) recent_.erase(entry.Recent);
  ++entry.Reservations;
}

void TSoundCache::Cancel(const std::string& path) {
  auto found = entries_.find(path);
  if (found == entries_.end() || !found->second.Reserved()) return;
  if (--found->second.Reservations > 0) return;
  // Back among the recent ones: a sound cancelled and reserved again is not decoded twice.
  recent_.push_front(path);
  found->second.Recent = recent_.begin();
  Trim();
}

void TSoundCache::Clear() {
  entries_.clear();
  recent_.clear();
}

bool TSoundCache::IsReserved(const std::string& path) const {
  auto found = entries_.find(path);
  return found != entries_.end() && found->second.Reserved();
}

size_t TSoundCache::CachedBytes() const {
  size_t total = 0;
  for (const auto& [path, entry] : entries_) total += entry.Data->Bytes();
  return total;
}

void TSoundCache::Touch(const std::string& path, TEntry& entry) {
  if (entry.Reserved()) return;
  recent_.erase(entry.Recent);
  recent_.push_front(path);
  entry.Recent = recent_.begin();
}

void TSoundCache::Trim() {
  size_t unreserved = 0;
  for (const std::string& path : recent_) unreserved += entries_.at(path).Data->Bytes();
  // The newest entry stays even when it alone is over budget: it is about to be played.
  while (unreserved > kSoundCacheBudget && recent_.size() > 1) {
    const std::string oldest = recent_.back();
    recent_.pop_back();
    unreserved -= entries_.at(oldest).Data->Bytes();
    entries_.erase(oldest);
  }
}

}  // namespace kelvast
