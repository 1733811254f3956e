// Tests of the profile file reader: names without case, first occurrence, trimming, comments, integers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

#include "data/IniFile.h"

namespace kelvast {
namespace {

TIniFile Parse(std::string_view text) {
  return TIniFile(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

struct TLookupCase {
  const char* file;
  const char* section;
  const char* key;
  std::optional<std::string> expected;
};

TEST(IniFile, FindsValuesByWindowsProfileRules) {
  const TLookupCase cases[] = {
      {"[Kelvast]\nGameTitle=Quest\n", "Kelvast", "GameTitle", "Quest"},
      {"[kelVAST]\ngametitle=Quest\n", "KELVAST", "GAMETITLE", "Quest"},
      {"[Kelvast]\r\nGameTitle=Quest\r\nFullPackageFlag=1\r\n", "Kelvast", "GameTitle", "Quest"},
      {"[Kelvast]\rGameTitle=Old Mac\rX=1", "Kelvast", "GameTitle", "Old Mac"},
      {"  [ Kelvast ]  \n\t GameTitle \t=  Quest of  Old \t\n", "Kelvast", "GameTitle", "Quest of  Old"},
      // The first occurrence wins, for a repeated key and across a repeated section.
      {"[Kelvast]\nGameTitle=First\nGameTitle=Second\n", "Kelvast", "GameTitle", "First"},
      {"[Kelvast]\nA=1\n[Other]\nGameTitle=Elsewhere\n[KELVAST]\nGameTitle=Later\n", "Kelvast", "GameTitle",
       "Later"},
      {"[Kelvast]\nGameTitle=First\n[Kelvast]\nGameTitle=Second\n", "Kelvast", "GameTitle", "First"},
      // Comments, keys outside any section and lines without "=" are not values.
      {";[Kelvast]\n;GameTitle=No\n", "Kelvast", "GameTitle", std::nullopt},
      {"[Kelvast]\n;GameTitle=Commented\nGameTitle=Real\n", "Kelvast", "GameTitle", "Real"},
      {"GameTitle=Loose\n[Kelvast]\n", "Kelvast", "GameTitle", std::nullopt},
      {"[Kelvast]\nGameTitle\n", "Kelvast", "GameTitle", std::nullopt},
      {"[Kelvast]\nGameTitle=A\n", "Other", "GameTitle", std::nullopt},
      // A ";" or "=" inside a value belongs to it; the split is at the first "=".
      {"[Kelvast]\nGameTitle=a;b=c\n", "Kelvast", "GameTitle", "a;b=c"},
      {"[Kelvast]\nGameTitle=\n", "Kelvast", "GameTitle", ""},
      // One pair of matching quotes is removed; unmatched ones stay.
      {"[Kelvast]\nGameTitle=\"  Spaced  \"\n", "Kelvast", "GameTitle", "  Spaced  "},
      {"[Kelvast]\nGameTitle='Single'\n", "Kelvast", "GameTitle", "Single"},
      {"[Kelvast]\nGameTitle=\"Open\n", "Kelvast", "GameTitle", "\"Open"},
      {"[Kelvast]\nGameTitle=\"Mixed'\n", "Kelvast", "GameTitle", "\"Mixed'"},
      // A UTF-8 byte order mark does not hide the first section.
      {"\xEF\xBB\xBF[Kelvast]\nGameTitle=Bom\n", "Kelvast", "GameTitle", "Bom"},
      // An unclosed bracket still names its section.
      {"[Kelvast\nGameTitle=Unclosed\n", "Kelvast", "GameTitle", "Unclosed"},
      // Values are the file's bytes: CP932 "勇者" and UTF-8 "勇者" come back unconverted.
      {"[Kelvast]\nGameTitle=\x97\x45\x8E\xD2\n", "Kelvast", "GameTitle", "\x97\x45\x8E\xD2"},
      {"[Kelvast]\nGameTitle=\xE5\x8B\x87\xE8\x80\x85\n", "Kelvast", "GameTitle", "\xE5\x8B\x87\xE8\x80\x85"},
      {"", "Kelvast", "GameTitle", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parse(c.file).Find(c.section, c.key), c.expected) << "file: " << c.file;
  }
}

TEST(IniFile, CaseFoldingLeavesTheSecondByteOfATwoByteNameAlone) {
  // "ア" is 83 41 and "ヂ" is 83 61: folding the second byte would make them one key.
  TIniFile ini = Parse("[S]\n\x83\x41=first\n\x83\x61=second\n");
  EXPECT_EQ(ini.Find("S", "\x83\x41"), "first");
  EXPECT_EQ(ini.Find("S", "\x83\x61"), "second");
}

TEST(IniFile, ReadsIntegersAndBooleansAsStoredNumbers) {
  struct TCase {
    const char* value;
    std::optional<int32_t> number;
  };
  const TCase cases[] = {
      {"0", 0},          {"1", 1},          {"-3", -3},
      {"+7", 7},         {" 12 ", 12},      {"0x1F", 31},
      {"0X1f", 31},      {"$10", 16},       {"0xFFFFFFFF", -1},
      {"2147483647", 2147483647},           {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},         {"99999999999999999999", std::nullopt},
      {"0x100000000", std::nullopt},        {"", std::nullopt},
      {"true", std::nullopt},               {"yes", std::nullopt},
      {"1.5", std::nullopt},                {"1 2", std::nullopt},
      {"0x", std::nullopt},                 {"$", std::nullopt},
      {"-", std::nullopt},                  {"12abc", std::nullopt},
  };
  for (const auto& c : cases) {
    TIniFile ini = Parse(std::string("[Kelvast]\nValue=") + c.value + "\n");
    EXPECT_EQ(ini.ReadInteger("Kelvast", "Value", 55), c.number.value_or(55)) << "value: " << c.value;
    bool expectedTrue = c.number ? *c.number != 0 : true;
    bool expectedFalse = c.number ? *c.number != 0 : false;
    EXPECT_EQ(ini.ReadBool("Kelvast", "Value", true), expectedTrue) << "value: " << c.value;
    EXPECT_EQ(ini.ReadBool("Kelvast", "Value", false), expectedFalse) << "value: " << c.value;
  }
}

TEST(IniFile, MissingKeysAndFilesGiveDefaults) {
  TIniFile ini = Parse("[Kelvast]\nGameTitle=Quest\n");
  EXPECT_EQ(ini.ReadString("Kelvast", "Missing", "Untitled"), "Untitled");
  EXPECT_EQ(ini.ReadInteger("Kelvast", "Missing", -9), -9);
  EXPECT_TRUE(ini.ReadBool("Kelvast", "Missing", true));
  EXPECT_FALSE(ini.ReadBool("Kelvast", "Missing", false));

  auto folder = std::filesystem::temp_directory_path() / ("kelvast-ini-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  EXPECT_EQ(TIniFile::Load((folder / "absent.ini").string()).ReadString("Kelvast", "GameTitle", "Untitled"),
            "Untitled");
  // A folder where the file should be reads as an empty file.
  EXPECT_EQ(TIniFile::Load(folder.string()).ReadString("Kelvast", "GameTitle", "Untitled"), "Untitled");
  std::ofstream((folder / "real.ini").string(), std::ios::binary) << "[Kelvast]\r\nGameTitle=From disk\r\n";
  EXPECT_EQ(TIniFile::Load((folder / "real.ini").string()).ReadString("Kelvast", "GameTitle", "Untitled"),
            "From disk");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kelvast
