// The game-over scene: the game-over picture until a key, then a full game reset.
#pragma once

#include "graphics/GlimraSheet.h"
#include "scenes/LS_Base.h"

namespace kelvast {

class TGame;

class TQelGameOverScene : public TQelScene {
 public:
  explicit TQelGameOverScene(TGame& game);

  TGlimraSheet Picture;
  bool Loaded = false;

  void Reset() override;
  void Update() override;
  void Draw() override;

 private:
  TGame& game_;
};

}  // namespace kelvast
