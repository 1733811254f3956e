// Fuzz target of the profile file reader and of the name folding it shares with file lookup.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "data/IniFile.h"
#include "data/NameCase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvast;
  TIniFile ini(std::span(data, size));
  ini.ReadString("Kelvast", "GameTitle", "Untitled");
  ini.ReadBool("Kelvast", "FullPackageFlag", false);
  ini.ReadInteger("Kelvast", "RuntimePackagePath", 0);
  // The first line, read as "section=key", queries the file with names taken from the input itself.
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string_view line = text.substr(0, text.find('\n'));
  size_t equals = line.find('=');
  if (equals != std::string_view::npos) ini.ReadInteger(line.substr(0, equals), line.substr(equals + 1), -1);
  TIniFile::ParseInteger(line);
  FoldCp932Case(text);
  FoldUtf8Case(text);
  if (auto utf8 = Cp932NameToUtf8(line)) FoldUtf8Case(*utf8);
  return 0;
}
