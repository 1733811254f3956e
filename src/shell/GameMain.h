// The top of the program: the start-up of the game context, the main loop, game reset, the test-run options and shut-down.
#pragma once

#include <cstdint>
#include <memory>

#include "shell/CommandLine.h"

namespace kelvast {

class TGameContext;

// The main form of the original: it owns the running game's context.
class TQelGameMain {
 public:
  explicit TQelGameMain(TPlayerOptions options);
  ~TQelGameMain();

  // Runs the game until it ends; returns the process exit status.
  int Run();

 private:
  // The context up to its display, then the rest of it (errors in the second
  // step are shown in the game's window).
  void CreateContext();
  void StartGame();
  // The main routine: the game reset, then one main-loop pass per frame.
  void MainLoop();
  void ResetGame();
  void SetUpBattleTest();
  // The screen goes black and the sound stops before the program ends.
  void CloseGame();
  // Scripted input, screenshots, saves, the frame limit and the audio clock of a run.
  void InstallRunHooks();
  void WriteStateDump();

  TPlayerOptions options_;
  std::unique_ptr<TGameContext> context_;
  bool closed_ = false;
};

}  // namespace kelvast
