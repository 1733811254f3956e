// Code page 932 tables built once from iconv, and the conversions that use them.
#include "data/TextCodec.h"

#include <iconv.h>

#include <array>
#include <mutex>
#include <unordered_map>

#include "data/Errors.h"

namespace kelvast {

namespace {

constexpr char32_t kEscapeBase = 0xF700;  // U+F780..U+F7FF stand for raw bytes 0x80..0xFF

bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrailByte(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Forward table for double-byte codes and its inverse, holding only the codes
// that convert to one character and back to the same two bytes.
struct TCp932Tables {
  std::unordered_map<uint16_t, char32_t> toUnicode;
  // This is the inverse of toUnicode. It holds only pairs that passed the round-trip check, so
  // looking a character up gives back the exact two bytes it came from.
  std::unordered_map<char32_t, uint16_t> fromUnicode;
};

// Decodes one UTF-8 sequence of length n without checking it. Any n above 3 is read as four bytes.
// Utf8ToCp932 checks the continuation bytes before calling it.
char32_t DecodeOneUtf8(const char* p, size_t n) {
  auto u = reinterpret_cast<const unsigned char*>(p);
  if (n == 1) return u[0];
  if (n == 2) return ((u[0] & 0x1F) << 6) | (u[1] & 0x3F);
  if (n == 3) return ((u[0] & 0x0F) << 12) | ((u[1] & 0x3F) << 6) | (u[2] & 0x3F);
  return ((u[0] & 0x07) << 18) | ((u[1] & 0x3F) << 12) | ((u[2] & 0x3F) << 6) | (u[3] & 0x3F);
}

// The tables are built once, under call_once, and shared by every conversion. If iconv cannot open
// either direction, the tables stay empty: every double-byte code is then escaped on read and
// refused on write.
const TCp932Tables& Tables() {
  static TCp932Tables tables;
  static std::once_flag once;
  std::call_once(once, [] {
    iconv_t toUtf8 = iconv_open("UTF-8", "CP932");
    iconv_t toCp = iconv_open("CP932", "UTF-8");
    if (toUtf8 == reinterpret_cast<iconv_t>(-1) || toCp == reinterpret_cast<iconv_t>(-1)) return;
    // A pair goes in only if it decodes to exactly one character that encodes back to the same two
    // bytes. This makes the two maps exact inverses.
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsLeadByte(static_cast<uint8_t>(lead))) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (!IsTrailByte(static_cast<uint8_t>(trail))) continue;
        char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        char out[8];
        char* inp = in;
        char* outp = out;
        size_t inLeft = 2, outLeft = sizeof out;
        // Resets the converter's state, so a failed pair cannot carry over into the next one.
        iconv(toUtf8, nullptr, nullptr, nullptr, nullptr);
        if (iconv(toUtf8, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) continue;
        size_t utfLen = sizeof out - outLeft;
        // exactly one character
        size_t expect = (static_cast<unsigned char>(out[0]) < 0x80) ? 1
                        : (static_cast<unsigned char>(out[0]) < 0xE0) ? 2
                        : (static_cast<unsigned char>(out[0]) < 0xF0) ? 3 : 4;
        if (utfLen != expect) continue;
        char back[4];
        char* bp = back;
        char* up = out;
        size_t upLeft = utfLen, backLeft = sizeof back;
        iconv(toCp, nullptr, nullptr, nullptr, nullptr);
        if (iconv(toCp, &up, &upLeft, &bp, &backLeft) == static_cast<size_t>(-1)) continue;
        // When several codes decode to one character, only the code that iconv writes back for it
        // is kept. Decoding and then encoding therefore returns the original bytes.
        if (sizeof back - backLeft != 2 || back[0] != in[0] || back[1] != in[1]) continue;
        char32_t cp = DecodeOneUtf8(out, utfLen);
        // A character in the escape range would be read back as a raw byte, so such a code is left
        // out and gets escaped instead.
        if (cp >= 0xF780 && cp <= 0xF7FF) continue;
        uint16_t code = static_cast<uint16_t>((lead << 8) | trail);
        tables.toUnicode.emplace(code, cp);
        tables.fromUnicode.emplace(cp, code);
      }
    }
    iconv_close(toUtf8);
    iconv_close(toCp);
  });
  return tables;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string Cp932ToUtf8(std::string_view bytes, bool escapeInvalid) {
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  const auto& tables = Tables();
  for (size_t i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<uint8_t>(bytes[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      continue;
    }
    if (b >= 0xA1 && b <= 0xDF) {  // half-width katakana
      AppendUtf8(out, 0xFF61 + (b - 0xA1));
      continue;
    }
    // The lead byte joins the next byte only when the pair is in the table. Otherwise only the
    // lead is escaped and the next byte is read on its own. For example, a final 0x81 with nothing
    // after it becomes U+F781.
    if (IsLeadByte(b) && i + 1 < bytes.size()) {
      uint16_t code = static_cast<uint16_t>((b << 8) | static_cast<uint8_t>(bytes[i + 1]));
      auto it = tables.toUnicode.find(code);
      if (it != tables.toUnicode.end()) {
        AppendUtf8(out, it->second);
        ++i;
        continue;
      }
    }
    // With escaping, byte 0x85 becomes U+F785, which Utf8ToCp932 turns back into 0x85. U+FFFD
    // loses the byte.
    AppendUtf8(out, escapeInvalid ? kEscapeBase + b : 0xFFFD);
  }
  return out;
}

// Keyed by lead byte times 256 plus trail byte; for example, bytes 0x88 0x9F give key 0x889F.
std::string Utf8ToCp932(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  const auto& tables = Tables();
  for (size_t i = 0; i < utf8.size();) {
    auto b = static_cast<uint8_t>(utf8[i]);
    // The length comes from the lead byte: 0xC0..0xDF gives 2, 0xE0..0xEF gives 3 and 0xF0..0xF7
    // gives 4. A stray continuation byte, or 0xF8 and above, gives 0 and throws.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > utf8.size()) throw EKelvastError("Malformed UTF-8 text");
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<uint8_t>(utf8[i + k]) & 0xC0) != 0x80) throw EKelvastError("Malformed UTF-8 text");
    char32_t cp = DecodeOneUtf8(utf8.data() + i, n);
    std::string_view character = utf8.substr(i, n);
    i += n;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp >= kEscapeBase + 0x80 && cp <= kEscapeBase + 0xFF) {
      out += static_cast<char>(cp - kEscapeBase);
    } else if (cp >= 0xFF61 && cp <= 0xFF9F) {
      out += static_cast<char>(0xA1 + (cp - 0xFF61));
    } else if (auto it = tables.fromUnicode.find(cp); it != tables.fromUnicode.end()) {
      out += static_cast<char>(it->second >> 8);
      out += static_cast<char>(it->second & 0xFF);
    } else {
      throw EKelvastError("Text cannot be written in the game's code page: \"" + std::string(character) + "\"");
    }
  }
  return out;
}

}  // namespace kelvast
