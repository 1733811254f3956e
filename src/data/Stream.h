// Byte readers and writers of the chunk format: compressed integers, counted strings, raw values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "data/Errors.h"

namespace kelvast {

// A read-only view of bytes with a position. Every read checks the bytes that
// remain first, so a length from a file can never move past the view's end.
class TByteReader {
 public:
  TByteReader() = default;
  explicit TByteReader(std::span<const uint8_t> data) : data_(data) {}

  size_t Position() const { return pos_; }
  size_t Size() const { return data_.size(); }
  size_t Remaining() const { return data_.size() - pos_; }
  bool AtEnd() const { return pos_ >= data_.size(); }

  // Moves to an absolute position inside the view.
  void Seek(size_t position) {
    if (position > data_.size()) throw EStreamReadError();
    pos_ = position;
  }
  void Skip(uint64_t count) {
    if (count > Remaining()) throw EStreamReadError();
    pos_ += static_cast<size_t>(count);
  }

  uint8_t ReadByte() {
    if (pos_ >= data_.size()) throw EStreamReadError();
    return data_[pos_++];
  }
  void ReadBytes(void* out, size_t count) {
    if (count > Remaining()) throw EStreamReadError();
    if (count) std::memcpy(out, data_.data() + pos_, count);
    pos_ += count;
  }
  // A view of the next count bytes; the position moves past them.
  std::span<const uint8_t> Take(uint64_t count) {
    if (count > Remaining()) throw EStreamReadError();
    auto part = data_.subspan(pos_, static_cast<size_t>(count));
    pos_ += static_cast<size_t>(count);
    return part;
  }

  // Groups of 7 bits, most significant first; only the low 32 bits are kept.
  uint32_t ReadCompressed() {
    uint32_t value = 0;
    for (;;) {
      uint8_t b = ReadByte();
      value = (value << 7) | (b & 0x7F);
      if (!(b & 0x80)) return value;
    }
  }
  int32_t ReadCompressedSigned() { return static_cast<int32_t>(ReadCompressed()); }

  std::string ReadCountedString() {
    uint32_t length = ReadCompressed();
    auto bytes = Take(length);
    return std::string(bytes.begin(), bytes.end());
  }

 private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
};

// A growing byte buffer.
class TByteWriter {
 public:
  std::vector<uint8_t>& Bytes() { return bytes_; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  size_t Size() const { return bytes_.size(); }

  void WriteByte(uint8_t b) { bytes_.push_back(b); }
  void WriteBytes(const void* data, size_t count) {
    auto p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + count);
  }
  void WriteBytes(std::span<const uint8_t> data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }

  // Fewest bytes, at most 5; negative values are their unsigned 32-bit form.
  void WriteCompressed(uint32_t value) {
    uint8_t tmp[5];
    int n = CompressedEncode(value, tmp);
    WriteBytes(tmp, static_cast<size_t>(n));
  }
  void WriteCountedString(const std::string& text) {
    WriteCompressed(static_cast<uint32_t>(text.size()));
    WriteBytes(text.data(), text.size());
  }

  // Writes the encoding into out (at least 5 bytes) and returns its length.
  static int CompressedEncode(uint32_t value, uint8_t* out) {
    int n = CompressedSize(value);
    for (int i = n - 1; i >= 0; --i) {
      out[i] = static_cast<uint8_t>((value & 0x7F) | (i == n - 1 ? 0 : 0x80));
      value >>= 7;
    }
    return n;
  }
  static int CompressedSize(uint32_t value) {
    if (value < (1u << 7)) return 1;
    if (value < (1u << 14)) return 2;
    if (value < (1u << 21)) return 3;
    if (value < (1u << 28)) return 4;
    return 5;
  }

 private:
  std::vector<uint8_t> bytes_;
};

// Reads a whole file into memory; throws EKelvastError naming the file when it cannot.
std::vector<uint8_t> ReadWholeFile(const std::string& path);
// Replaces a file with bytes atomically: a fresh temporary file of its own in the same
// folder (never a name that exists, never through a link), synced, renamed over the
// file, and the folder synced. A failure keeps the old file and removes the temporary
// one. A path that is a symbolic link, or not a regular file, is refused: writing
// through a link shipped with a game could overwrite any file the user owns. Throws
// EKelvastError naming the file and the reason.
void WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace kelvast
