// Case-insensitive comparison keys for names held as CP932 or UTF-8 bytes (files, ini sections, ini keys).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvast {

// First byte of a two-byte CP932 character; the byte after it is never a separator or a letter.
inline bool IsCp932LeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// ASCII letters lowered; the second byte of a two-byte character is left alone,
// so two different kana never fold to the same name.
std::string FoldCp932Case(std::string_view bytes);

// The UTF-8 form of CP932 bytes, or nothing when they are not valid CP932.
std::optional<std::string> Cp932NameToUtf8(std::string_view bytes);

bool IsValidUtf8(std::string_view bytes);

// Lowers the letters that have a case in CP932's repertoire: ASCII, full-width
// Latin, Greek, Cyrillic and Roman numerals. Invalid sequences are kept as bytes.
std::string FoldUtf8Case(std::string_view utf8);

}  // namespace kelvast
