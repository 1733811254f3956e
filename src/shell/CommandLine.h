// What the player is asked to do: the game's four command-line words and the player's own options.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvast {

// The four command-line words, compared whole and case-sensitively.
struct TCommandLine {
  std::array<std::string, 4> Words;
  bool BattleTest() const { return Words[0] == "BattleTest"; }
  bool TestPlay() const { return BattleTest() || Words[0] == "TestPlay"; }
  bool HideTitle() const { return Words[1] == "HideTitle"; }
  bool Windowed() const { return Words[2] == "Window"; }
  const std::string& TroopWord() const { return Words[3]; }
};

// What the player was asked to do beyond the game's own command line.
struct TPlayerOptions {
  std::string Project;
  bool Headless = false;
  int64_t Frames = 0;  // 0 = until the game ends
  std::string InputScript;
  std::vector<std::pair<int64_t, std::string>> Screenshots;
  std::string DumpState;
  std::optional<uint64_t> Seed;
  bool Bench = false;
  std::vector<std::pair<int64_t, int32_t>> SaveAt;
  int32_t LoadSlot = 0;
  TCommandLine CommandLine;
};

// Picks the project folder: the option, else the current folder when it holds
// the database, else the built demo game; "" when there is none.
std::string ChooseProjectFolder(const std::string& option, const std::string& demoFolder);

}  // namespace kelvast
