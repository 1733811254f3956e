// A reader of Windows profile (.ini) files: case-insensitive sections and keys, values as stored bytes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace kelvast {

// The rules the original settings files were written for:
// - "[Section]" opens a section; "key=value" lines belong to the last one opened;
//   lines before the first section, lines without "=" and lines starting with
//   ";" are ignored; CR LF, LF and CR all end a line; a UTF-8 BOM is skipped.
// - Section and key names compare without letter case; the first occurrence of
//   a key wins, also when its section appears twice.
// - Names and values are trimmed of spaces and tabs; one pair of matching quotes
//   around a value is removed; a ";" inside a value is part of it.
// - Values are returned as the file's bytes (CP932 or UTF-8), unconverted.
class TIniFile {
 public:
  TIniFile() = default;
  explicit TIniFile(std::span<const uint8_t> bytes);

  // A missing or unreadable file reads as an empty one, so every value is its default.
  static TIniFile Load(const std::string& path);

  std::optional<std::string> Find(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  // Decimal with an optional sign, or hexadecimal written "0x..." or "$...", in
  // 32 bits; anything else (empty, "true", "1.5", out of range) gives the default.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t defaultValue) const;
  // An integer, non-zero meaning true; a value that is not an integer gives the default.
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

  // The integer rule of ReadInteger on one value; nothing when it is not an integer.
  static std::optional<int32_t> ParseInteger(std::string_view text);

 private:
  std::map<std::pair<std::string, std::string>, std::string> values_;
};

}  // namespace kelvast
