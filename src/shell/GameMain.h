// The top of the program: start-up checks, object creation order, the main loop, game reset and shut-down.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/GameObjects.h"

namespace kelvast {

class TGlimraDraw;
class TMultiInput;
class TSonell;
class TQelScene;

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

// The main form of the original: owns every long-lived object.
class TQelGameMain {
 public:
  explicit TQelGameMain(TPlayerOptions options);
  ~TQelGameMain();

  // Runs the game until it ends; returns the process exit status.
  int Run();

  // The scene objects by scene index (0 field .. 8 debug); null for a scene not built.
  TQelScene* SceneAt(int32_t index) const;

 private:
  void FormCreate();
  void FormShow();
  void GlimraDrawMain();
  void ResetGame();
  void SetUpBattleTest();
  void FormCloseQuery();
  void InstallRunHooks();
  void WriteStateDump();

  TPlayerOptions options_;
  std::unique_ptr<TGlimraDraw> display_;
  std::unique_ptr<TSonell> sonell_;
  std::unique_ptr<TMultiInput> input_;
  TGameObjects objects_;
  std::array<std::unique_ptr<TQelScene>, 9> scenes_;
  bool closed_ = false;
};

// Picks the project folder: the option, else the current folder when it holds
// the database, else the built demo game; "" when there is none.
std::string ChooseProjectFolder(const std::string& option, const std::string& demoFolder);

}  // namespace kelvast
