// The game-over scene's fade in, wait for a key and reset.
#include "scenes/LS_GameOver.h"

#include "data/DataBaseObj.h"
#include "data/Project.h"
#include "game/Game.h"
#include "platform/GlimraDraw.h"
#include "platform/MultiInput.h"

namespace kelvast {

TQelGameOverScene::TQelGameOverScene(TGame& game)
    : TQelScene(game.Services.Display, game.Services.Input, game.Services.Random), game_(game) {
  Reset();
}

void TQelGameOverScene::Reset() {
  TQelScene::Reset();
  Loaded = false;
  Picture.Release();
}

void TQelGameOverScene::Update() {
  if (!Loaded) {
    Picture.SetSize(320, 240);
    const TGameServices& services = game_.Services;
    Picture.LoadFromFile(
        services.Project.FindFile(services.DataBase.System.GameOverGraphic, kGameOverFolder, kPictureExtensions),
        true);
    Loaded = true;
    FadeInBy(1);
  }
  if (Input.Trigger & (kButtonDecision | kButtonCancel)) {
    FadeOutBy(1);
    Reset();
    // Unwinds the main loop, which starts again from the game reset and the title.
    Display.SoftReset();
  }
}

void TQelGameOverScene::Draw() {
  if (!Loaded) return;
  Display.Board.FillRect(TRect(0, 0, 320, 240), 0);
  Display.Board.Draw(0, 0, Picture, Picture.BoundsRect());
}

}  // namespace kelvast
