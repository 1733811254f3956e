// The title scene: the start-up logos once per run, the title picture and music, and the new game, continue and shut-down commands.
#pragma once

#include <string_view>

#include "graphics/GameWindows.h"
#include "graphics/GlimraSheet.h"
#include "scenes/LS_Base.h"

namespace kelvast {

class TGame;
class TScenes;
struct TRunFlags;

class TQelTitleScene : public TQelScene {
 public:
  // The logos are shown once per run, which the run's flags remember.
  TQelTitleScene(TGame& game, const TScenes& scenes, TRunFlags& flags);

  TGlimraSheet Picture;
  TQelWindow CommandWindow;
  bool Started = false;
  bool FirstShow = true;
  bool SaveExists = false;

  void Reset() override;
  void Update() override;
  void Draw() override;

  // A new game: everything reset, the party at the map tree's start position
  // ("Create Start Party Position" when there is none), and the first map fading in.
  void StartNewGame();

 private:
  void Start();
  void ShowLogo(std::string_view name);
  void Leave();

  TGame& game_;
  const TScenes& scenes_;
  TRunFlags& flags_;
};

}  // namespace kelvast
