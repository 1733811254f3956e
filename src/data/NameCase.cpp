// Case folding of CP932 and UTF-8 names, and their CP932 to UTF-8 conversion through iconv.
#include "data/NameCase.h"

#include <cerrno>
#include <iconv.h>

namespace kelvast {

std::string FoldCp932Case(std::string_view bytes) {
  std::string out(bytes);
  for (size_t i = 0; i < out.size(); ++i) {
    auto b = static_cast<uint8_t>(out[i]);
    // After a lead byte the loop also skips the next byte, so a trail byte in 0x41..0x5A is not
    // taken for an ASCII capital. A lead byte as the last byte just ends the loop.
    if (IsCp932LeadByte(b)) {
      ++i;
    } else if (b >= 'A' && b <= 'Z') {
      out[i] = static_cast<char>(b + ('a' - 'A'));
    }
  }
  return out;
}

namespace {

// One converter per thread, opened on first use and reset before each call.
class TCp932Converter {
 public:
  // iconv_open returns (iconv_t)-1 when it cannot open. The object stays usable, and every Convert
  // then gives nothing.
  TCp932Converter() : cd_(iconv_open("UTF-8", "CP932")) {}
  ~TCp932Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  TCp932Converter(const TCp932Converter&) = delete;
  TCp932Converter& operator=(const TCp932Converter&) = delete;

  std::optional<std::string> Convert(std::string_view bytes) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    // Calling iconv with all-null arguments resets the descriptor to its initial state, so nothing
    // left by an earlier failed call carries over.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    // A CP932 character of one or two bytes becomes at most three UTF-8 bytes.
    out.resize(bytes.size() * 3 + 4);
    // iconv takes a non-const input pointer but only reads through it.
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    // Any error, or input left unconverted, gives nothing rather than a partial name.
    if (iconv(cd_, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) {
      return std::nullopt;
    }
    // outLeft counts the unused bytes, so the string shrinks to exactly the bytes produced.
    out.resize(out.size() - outLeft);
    return out;
  }

 private:
  iconv_t cd_;
};

// Decodes one UTF-8 sequence at pos; returns its length, 0 when it is not valid.
size_t DecodeUtf8(std::string_view s, size_t pos, uint32_t& code) {
  auto b = [&](size_t k) { return static_cast<uint8_t>(s[pos + k]); };
  uint8_t first = b(0);
  size_t length;
  uint32_t min;
  if (first < 0x80) {
    code = first;
    return 1;
  } else if (first >= 0xC2 && first <= 0xDF) {
    length = 2, code = first & 0x1F, min = 0x80;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3, code = first & 0x0F, min = 0x800;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4, code = first & 0x07, min = 0x10000;
  } else {
    // Lead bytes 0x80..0xC1 and 0xF5..0xFF land here: lone continuation bytes and the starts of
    // overlong or out-of-range forms.
    return 0;
  }
  // A sequence cut off by the end of the string is invalid.
  if (pos + length > s.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (b(k) & 0x3F);
  }
  // min rejects overlong forms. For example, E0 80 80 decodes to 0, which is below 0x800.
  // Surrogates and values above 0x10FFFF are refused as well.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// Codes come only from DecodeUtf8 or LowerCode, so they never exceed 0x10FFFF. For example, 0xFF41
// becomes EF BD 81.
void EncodeUtf8(uint32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

uint32_t LowerCode(uint32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c >= 0xFF21 && c <= 0xFF3A) return c + 0x20;                  // full-width Latin
  // 0x03A2 is left out because no capital is assigned there, which keeps the Greek mapping one to
  // one.
  if (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) return c + 0x20;  // Greek
  if (c >= 0x0410 && c <= 0x042F) return c + 0x20;                  // Cyrillic
  // Io lies outside 0x0410..0x042F, and its small form is 0x50 higher, not 0x20.
  if (c == 0x0401) return 0x0451;                                   // Cyrillic Io
  if (c >= 0x2160 && c <= 0x216F) return c + 0x10;                  // Roman numerals
  return c;
}

}  // namespace

std::optional<std::string> Cp932NameToUtf8(std::string_view bytes) {
  // Each thread gets its own converter, because an iconv descriptor carries conversion state. The
  // converter is opened on the thread's first call and closed when the thread ends.
  thread_local TCp932Converter converter;
  return converter.Convert(bytes);
}

bool IsValidUtf8(std::string_view bytes) {
  uint32_t code;
  for (size_t pos = 0; pos < bytes.size();) {
    size_t length = DecodeUtf8(bytes, pos, code);
    // An empty string passes, since the loop never runs.
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

std::string FoldUtf8Case(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  uint32_t code;
  for (size_t pos = 0; pos < utf8.size();) {
    size_t length = DecodeUtf8(utf8, pos, code);
    if (length == 0) {
      // An invalid byte is copied unchanged and decoding resumes at the next byte, so valid text
      // after it is still folded.
      out += utf8[pos++];
      continue;
    }
    EncodeUtf8(LowerCode(code), out);
    pos += length;
  }
  return out;
}

}  // namespace kelvast
