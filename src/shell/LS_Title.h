// The title scene: the start-up logos once per run, the title picture and music, and the new game, continue and shut-down commands.
#pragma once

#include <functional>
#include <string_view>

#include "graphics/GameWindows.h"
#include "graphics/GlimraSheet.h"
#include "shell/LS_Base.h"

namespace kelvast {

class TQelTitleScene : public TQelScene {
 public:
  TQelTitleScene(TGlimraDraw& display, TMultiInput& input, const TWindowEnvironment& windows);

  TGlimraSheet Picture;
  TQelWindow CommandWindow;
  bool Started = false;
  bool FirstShow = true;
  bool SaveExists = false;

  void Reset() override;
  void Update() override;
  void Draw() override;

  // What the program does when the game is to end (close the main form).
  std::function<void()> OnShutdown;
  // After a new game is set up: the field scene fades the first map in.
  std::function<void()> OnNewGameStarted;

 private:
  void Start();
  void ShowLogo(std::string_view name);
  void Leave();
};

}  // namespace kelvast
