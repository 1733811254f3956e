// The game-over scene: the game-over picture until a key, then a full game reset.
#pragma once

#include "graphics/GlimraSheet.h"
#include "shell/LS_Base.h"

namespace kelvast {

class TQelGameOverScene : public TQelScene {
 public:
  TQelGameOverScene(TGlimraDraw& display, TMultiInput& input);

  TGlimraSheet Picture;
  bool Loaded = false;

  void Reset() override;
  void Update() override;
  void Draw() override;
};

}  // namespace kelvast
