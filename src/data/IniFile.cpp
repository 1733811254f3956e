// Parsing of Windows profile files and the integer and boolean reading rules of their values.
#include "data/IniFile.h"

#include <sys/stat.h>

#include "data/NameCase.h"
#include "data/Stream.h"

namespace kelvast {

namespace {

// Only spaces and tabs are stripped; a line of blanks becomes empty and is then skipped.
std::string_view Trim(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return text.substr(begin, end - begin);
}

// One pair only, and both ends must be the same quote: 'a' gives a, while "a' is kept as it is,
// and so is a lone quote character, since it needs two.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

TIniFile::TIniFile(std::span<const uint8_t> bytes) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Skipping the BOM lets a "[" on the first line be seen as a section.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::optional<std::string> section;
  size_t pos = 0;
  while (pos < text.size()) {
    // With CR LF the LF starts an empty line, which the empty test drops.
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(pos, end - pos));
    // On the last line end equals the size, so pos passes it and the loop ends.
    pos = end + 1;
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      // An unclosed bracket still names the section, up to the end of the line.
      size_t close = line.rfind(']');
      // The last "]" closes the name: "[Main]" has close 5 and yields "Main", "[a]b]" yields
      // "a]b"; with no "]" the length is npos and the rest is taken.
      std::string_view name = line.substr(1, close == std::string_view::npos ? close : close - 1);
      section = FoldCp932Case(Trim(name));
      continue;
    }
    size_t equals = line.find('=');
    if (!section || equals == std::string_view::npos) continue;
    std::string key = FoldCp932Case(Trim(line.substr(0, equals)));
    std::string_view value = Unquote(Trim(line.substr(equals + 1)));
    // try_emplace leaves an existing pair alone, which is how the first occurrence wins.
    values_.try_emplace({*section, std::move(key)}, value);
  }
}

TIniFile TIniFile::Load(const std::string& path) {
  struct stat st;
  // A folder or missing path reads as empty without being opened; a read error does likewise
  // through the catch.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return TIniFile();
  try {
    auto bytes = ReadWholeFile(path);
    return TIniFile(bytes);
  } catch (const EKelvastError&) {
    return TIniFile();
  }
}

std::optional<std::string> TIniFile::Find(std::string_view section, std::string_view key) const {
  // The lookup key is trimmed and folded as the stored names were, so a "[MAIN]" section is found
  // by Find("main", ...).
  auto it = values_.find({FoldCp932Case(Trim(section)), FoldCp932Case(Trim(key))});
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const {
  auto value = Find(section, key);
  return value ? *value : std::string(defaultValue);
}

std::optional<int32_t> TIniFile::ParseInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  uint32_t base = 10;
  // "0x" alone fails the size test, so its "x" is later rejected as a digit; "$" alone leaves the
  // text empty.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  } else if (!text.empty() && text.front() == '$') {
    base = 16;
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // Hexadecimal covers the whole 32-bit pattern; decimal must fit a signed 32-bit value.
  const uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  uint64_t value = 0;
  for (char c : text) {
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    value = value * base + digit;
    // Checking after every digit keeps value under 2^36, so it cannot overflow; "-2147483648"
    // reaches exactly the negative limit 0x80000000.
    if (value > limit) return std::nullopt;
  }
  uint32_t bits = static_cast<uint32_t>(value);
  // Negation wraps in unsigned arithmetic: "-0x10" gives 0 - 16 = 0xFFFFFFF0, read as -16, and
  // "0xFFFFFFFF" gives -1 without a sign.
  if (negative) bits = 0u - bits;
  return static_cast<int32_t>(bits);
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key, int32_t defaultValue) const {
  auto value = Find(section, key);
  if (!value) return defaultValue;
  return ParseInteger(*value).value_or(defaultValue);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  // The default becomes 1 or 0 so that a value that is not an integer returns it unchanged.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

}  // namespace kelvast
