// A Standard MIDI File read leniently and written again as one clean track that the synthesiser loops safely.
#include "platform/audio/MidiSong.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/AudioFile.h"

namespace kelvast {
namespace {

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint32_t LittleEndian32(const uint8_t* p) {
  return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

// The SMF inside a RIFF "RMID" wrapper, or the data itself.
std::span<const uint8_t> UnwrapRiff(std::span<const uint8_t> bytes) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "RMID", 4) != 0) {
    return bytes;
  }
  size_t pos = 12;
  while (bytes.size() - pos >= 8) {
    uint32_t size = LittleEndian32(bytes.data() + pos + 4);
    size_t available = bytes.size() - pos - 8;
    if (std::memcmp(bytes.data() + pos, "data", 4) == 0) {
      return bytes.subspan(pos + 8, std::min<size_t>(size, available));
    }
    if (size > available) break;
    pos += 8 + size + (size & 1);
  }
  throw EAudioFileError("RIFF MIDI file without a data chunk");
}

struct TEvent {
  uint32_t Tick;
  uint32_t Track;
  uint32_t Order;
  uint32_t Offset;  // into the byte pool
  uint32_t Size;
};

// Reads one track's events into the pool; stops quietly at the first malformed or truncated
// event and returns the track's end tick (its end-of-track, or its last event).
class TTrackReader {
 public:
  TTrackReader(std::span<const uint8_t> data, uint32_t track, bool keepTempo, std::vector<TEvent>& events,
               std::vector<uint8_t>& pool)
      : data_(data), track_(track), keepTempo_(keepTempo), events_(events), pool_(pool) {}

  uint32_t Read() {
    uint64_t tick = 0;
    uint32_t endTick = 0;
    uint8_t running = 0;
    uint32_t order = 0;
    while (pos_ < data_.size()) {
      uint32_t delta;
      if (!ReadVarLength(delta)) break;
      tick += delta;
      if (tick > kMaxMidiTicks || pos_ >= data_.size()) break;
      uint8_t status = data_[pos_];
      if (status & 0x80) {
        ++pos_;
      } else if (running) {
        status = running;
      } else {
        break;  // data byte without any status to run on
      }
      uint32_t at = static_cast<uint32_t>(tick);
      if (status < 0xF0) {
        running = status;
        size_t count = (status & 0xE0) == 0xC0 ? 1 : 2;
        if (data_.size() - pos_ < count) break;
        if (data_[pos_] & 0x80 || (count == 2 && data_[pos_ + 1] & 0x80)) break;
        uint8_t message[3] = {status, data_[pos_], count == 2 ? data_[pos_ + 1] : uint8_t{0}};
        pos_ += count;
        Emit(at, order++, message, count + 1);
        endTick = at;
      } else if (status == 0xF0 || status == 0xF7) {
        uint32_t length;
        if (!ReadVarLength(length) || length > data_.size() - pos_) break;
        // Only complete system-exclusive messages go on; escaped packets (F7) are split pieces.
        if (status == 0xF0) EmitSysex(at, order++, data_.subspan(pos_, length));
        pos_ += length;
        endTick = at;
      } else if (status == 0xFF) {
        if (pos_ >= data_.size()) break;
        uint8_t type = data_[pos_++];
        uint32_t length;
        if (!ReadVarLength(length) || length > data_.size() - pos_) break;
        if (type == 0x2F) return at;  // end of track: whatever follows is not part of the song
        if (type == 0x51 && length == 3 && keepTempo_) {
          uint8_t tempo[6] = {0xFF, 0x51, 0x03, data_[pos_], data_[pos_ + 1], data_[pos_ + 2]};
          Emit(at, order++, tempo, 6);
        }
        pos_ += length;
        endTick = at;
      } else {
        break;  // real-time and common messages do not belong in a file
      }
    }
    return endTick;
  }

 private:
  bool ReadVarLength(uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
      if (pos_ >= data_.size()) return false;
      uint8_t b = data_[pos_++];
      value = (value << 7) | (b & 0x7F);
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  void Emit(uint32_t tick, uint32_t order, const uint8_t* bytes, size_t size) {
    events_.push_back({tick, track_, order, static_cast<uint32_t>(pool_.size()), static_cast<uint32_t>(size)});
    pool_.insert(pool_.end(), bytes, bytes + size);
  }
  void EmitSysex(uint32_t tick, uint32_t order, std::span<const uint8_t> body) {
    events_.push_back({tick, track_, order, static_cast<uint32_t>(pool_.size()), 0});
    pool_.push_back(0xF0);
    AppendVarLength(pool_, static_cast<uint32_t>(body.size()));
    pool_.insert(pool_.end(), body.begin(), body.end());
    events_.back().Size = static_cast<uint32_t>(pool_.size() - events_.back().Offset);
  }

 public:
  static void AppendVarLength(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t bytes[5];
    int n = 0;
    bytes[n++] = value & 0x7F;
    while (value >>= 7) bytes[n++] = static_cast<uint8_t>(0x80 | (value & 0x7F));
    while (n) out.push_back(bytes[--n]);
  }

 private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  uint32_t track_;
  bool keepTempo_;
  std::vector<TEvent>& events_;
  std::vector<uint8_t>& pool_;
};

void AppendBigEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

TMidiSong ReadMidiSong(std::span<const uint8_t> bytes) {
  if (bytes.size() > kMaxMidiFileBytes) throw EAudioFileError("MIDI file too large");
  std::span<const uint8_t> smf = UnwrapRiff(bytes);
  if (smf.size() < 14 || std::memcmp(smf.data(), "MThd", 4) != 0) throw EAudioFileError("not a MIDI file");
  uint32_t headerSize = BigEndian32(smf.data() + 4);
  if (headerSize < 6 || headerSize > smf.size() - 8) throw EAudioFileError("damaged MIDI header");
  uint16_t division = static_cast<uint16_t>((smf[12] << 8) | smf[13]);

  TMidiSong song;
  bool smpte = (division & 0x8000) != 0;
  if (smpte) {
    // Frames per second as a negative byte, then ticks per frame; 29 is 29.97 drop-frame,
    // close enough to 30 for music.
    int fps = -static_cast<int8_t>(division >> 8);
    int perFrame = division & 0xFF;
    if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || perFrame == 0) {
      throw EAudioFileError("invalid MIDI time division");
    }
    song.Division = (fps == 29 ? 30 : fps) * perFrame;
  } else {
    if (division == 0) throw EAudioFileError("invalid MIDI time division");
    song.Division = division;
  }

  std::vector<TEvent> events;
  std::vector<uint8_t> pool;
  uint32_t length = 0;
  uint32_t track = 0;
  size_t pos = 8 + headerSize;
  while (smf.size() - pos >= 8) {
    uint32_t size = BigEndian32(smf.data() + pos + 4);
    size_t available = smf.size() - pos - 8;
    size_t body = std::min<size_t>(size, available);  // a track cut short plays what it has
    if (std::memcmp(smf.data() + pos, "MTrk", 4) == 0) {
      TTrackReader reader(smf.subspan(pos + 8, body), track++, !smpte, events, pool);
      length = std::max(length, reader.Read());
    }
    pos += 8 + body;
  }
  if (track == 0) throw EAudioFileError("MIDI file without tracks");
  if (length == 0) throw EAudioFileError("MIDI file without music");

  // Simultaneous events keep the order of their tracks, as a player walking the tracks one by one would.
  std::stable_sort(events.begin(), events.end(), [](const TEvent& a, const TEvent& b) {
    if (a.Tick != b.Tick) return a.Tick < b.Tick;
    if (a.Track != b.Track) return a.Track < b.Track;
    return a.Order < b.Order;
  });

  std::vector<uint8_t> trackBytes;
  trackBytes.reserve(pool.size() + events.size() * 2 + 16);
  uint32_t last = 0;
  if (smpte) {
    // One quarter note per second makes the division count ticks per second.
    trackBytes.insert(trackBytes.end(), {0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40});
  }
  for (const TEvent& e : events) {
    if (e.Tick > length) break;
    TTrackReader::AppendVarLength(trackBytes, e.Tick - last);
    last = e.Tick;
    trackBytes.insert(trackBytes.end(), pool.begin() + e.Offset, pool.begin() + e.Offset + e.Size);
    ++song.EventCount;
  }
  TTrackReader::AppendVarLength(trackBytes, length - last);
  trackBytes.insert(trackBytes.end(), {0xFF, 0x2F, 0x00});

  std::vector<uint8_t>& out = song.Smf;
  out.reserve(trackBytes.size() + 22);
  out.insert(out.end(), {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1});
  AppendBigEndian(out, static_cast<uint32_t>(song.Division), 2);
  out.insert(out.end(), {'M', 'T', 'r', 'k'});
  AppendBigEndian(out, static_cast<uint32_t>(trackBytes.size()), 4);
  out.insert(out.end(), trackBytes.begin(), trackBytes.end());
  song.LengthTicks = length;
  return song;
}

}  // namespace kelvast
