// Key rebinding from the user's config file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "data/FileLookup.h"
#include "data/IniFile.h"
#include "platform/KeyCodes.h"
#include "platform/KeyConfig.h"

namespace kelvast {
namespace {

// Builds an ini file from inline text by viewing the string's bytes as uint8_t, so no file is
// needed.
TIniFile Ini(std::string_view text) {
  return TIniFile(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// Names match regardless of case and surrounding spaces, and several names can share a key (Enter
// and Return, Esc and Escape). Unknown or empty names give 0.
TEST(KeyConfigTest, KeyNames) {
  struct TCase {
    const char* name;
    int32_t key;
  };
  for (TCase c : {TCase{"Down", kKeyDown}, {"keypad 2", kKeyKeypad2}, {"J", kKeyJ}, {"j", kKeyJ},
                  {"Space", kKeySpace}, {"Return", kKeyReturn}, {"Enter", kKeyReturn}, {"Escape", kKeyEscape},
                  {"Esc", kKeyEscape}, {"Insert", kKeyInsert}, {"F12", kKeyF12}, {"Comma", kKeyComma},
                  {" Left Shift ", kKeyLeftShift}, {"Nonsense", 0}, {"", 0}}) {
    EXPECT_EQ(KeyFromName(c.name), c.key) << c.name;
  }
}

TEST(KeyConfigTest, KeysSectionRebindsButtons) {
  auto keys = TMultiInput::DefaultKeys();
  // The [Kelvast] entry Decision = Q has no effect, because only the keys section counts. That
  // section and its entries match whatever their case, and a CRLF line ending is handled.
  auto warnings = ApplyKeyBindings(Ini("[Kelvast]\n"
                                       "RuntimePackagePath=/opt/rtp\n"
                                       "Decision = Q\n"
                                       "[keys]\n"
                                       "; comment\n"
                                       "decision = Space, Return, A\r\n"
                                       "Cancel=\n"
                                       "Shift = Tab\n"
                                       "Up = Up, Spcae\n"
                                       "Left = Flarp\n"
                                       "Down = A, B, C, D, E, F, G, H, I\n"),
                                   keys);
  // Button slots used here: 0 down, 1 left, 3 up, 4 decision, 5 cancel, 8 shift; slot 2 is not in
  // the file. Letters are stored in lower case, and unused entries are zero.
  EXPECT_EQ(keys[4], (std::array<int32_t, 8>{kKeySpace, kKeyReturn, 'a'}));
  EXPECT_EQ(keys[5], (std::array<int32_t, 8>{}));  // an empty value unbinds on purpose
  EXPECT_EQ(keys[8], (std::array<int32_t, 8>{'\t'}));
  // A partly known value keeps the known keys and warns about the rest.
  EXPECT_EQ(keys[3], (std::array<int32_t, 8>{kKeyUp}));
  EXPECT_EQ(keys[1], TMultiInput::DefaultKeys()[1]);  // nothing usable: kept
  // Only the first eight keys are kept.
  EXPECT_EQ(keys[0], (std::array<int32_t, 8>{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}));
  EXPECT_EQ(keys[2], TMultiInput::DefaultKeys()[2]);
  // The warnings are expected in the order Down, Left, Up, not in the file's order Up, Left, Down.
  std::vector<std::string> expected = {
      "[Keys] Down: more than 8 keys; 'I' left out",
      "[Keys] Left: unknown key 'Flarp'",
      "[Keys] Left: no usable key, the button keeps its keys",
      "[Keys] Up: unknown key 'Spcae'",
  };
  EXPECT_EQ(warnings, expected);
}

TEST(KeyConfigTest, BindingsComeFromTheUserConfigFile) {
  // A string from getenv can change once setenv runs, so the old value is copied here and restored
  // at the end.
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  std::string saved = oldConfig != nullptr ? oldConfig : "";
  // The process id keeps concurrent runs of this test apart.
  auto dir = std::filesystem::temp_directory_path() / ("kelvast-keys-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "kelvast");
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  std::string configFile = UserConfigFile();
  EXPECT_EQ(configFile, (dir / "kelvast" / "kelvast.ini").string());
  {
    // The stream closes at the end of this block, so the file is complete before it is read.
    std::ofstream file(configFile);
    file << "[Keys]\nCancel = Backspace, Left Alt\nDown = Nope\n";
  }
  auto keys = TMultiInput::DefaultKeys();
  // Down = Nope keeps its defaults and yields two warnings, an unknown key and a kept button, each
  // beginning with the file's path.
  auto warnings = LoadKeyBindings(configFile, keys);
  EXPECT_EQ(keys[5][0], '\b');
  EXPECT_EQ(keys[5][1], kKeyLeftAlt);
  EXPECT_EQ(keys[0], TMultiInput::DefaultKeys()[0]);
  ASSERT_EQ(warnings.size(), 2u);
  // rfind from position 0 tests for a prefix.
  EXPECT_EQ(warnings[0].rfind(configFile, 0), 0u);
  // No file: the defaults stay and nobody is told about it.
  std::filesystem::remove_all(dir);
  keys = TMultiInput::DefaultKeys();
  EXPECT_TRUE(LoadKeyBindings(configFile, keys).empty());
  EXPECT_EQ(keys, TMultiInput::DefaultKeys());
  if (oldConfig != nullptr) {
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace
}  // namespace kelvast
