// The scenes of a running game: building them in index order, the game reset of each, and the interpreters' requests.
#include "scenes/Scenes.h"

#include "game/Game.h"
#include "platform/GlimraDraw.h"
#include "platform/audio/Sonell.h"
#include "scenes/LS_Field.h"
#include "scenes/LS_GameOver.h"
#include "scenes/LS_Title.h"

namespace kelvast {

TScenes::TScenes(TGame& game, TRunFlags& flags) : game_(game) {
  auto field = std::make_unique<TQelFieldScene>(game, *this);
  field_ = field.get();
  scenes_[SceneIndex(TSceneId::Field)] = std::move(field);
  // The other scenes join here as they are built.
  auto title = std::make_unique<TQelTitleScene>(game, *this, flags);
  title_ = title.get();
  scenes_[SceneIndex(TSceneId::Title)] = std::move(title);
  scenes_[SceneIndex(TSceneId::GameOver)] = std::make_unique<TQelGameOverScene>(game);
  game.Connect(*field_, *this);
}

TScenes::~TScenes() = default;

TQelScene* TScenes::SceneAt(int32_t index) const {
  return index >= 0 && index < kSceneCount ? scenes_[static_cast<size_t>(index)].get() : nullptr;
}

void TScenes::Reset() {
  for (int32_t index = 0; index < kSceneCount; ++index) {
    if (index == SceneIndex(TSceneId::Debug)) continue;
    if (TQelScene* scene = SceneAt(index)) scene->Reset();
  }
}

void TScenes::EraseScreen(int32_t type) {
  // A screen already dark is not erased again (and no transition is waited for).
  if (game_.Services.Display.Board.Brightness <= 0) return;
  if (type < 0) type = game_.State.System.Transition(TTransitionKind::TeleportErase);
  field_->EraseScreen(type);
}

void TScenes::ShowScreen(int32_t type) {
  if (type < 0) type = game_.State.System.Transition(TTransitionKind::TeleportShow);
  field_->ShowScreen(type);
}

void TScenes::RequestTeleport(int32_t mapId, int32_t x, int32_t y) { field_->RequestTeleport(mapId, x, y); }

void TScenes::ProcessTeleport() { field_->ProcessTeleport(); }

// The field's fade: the battle scene, which would fade in battle, is not built yet.
void TScenes::FadeOutScene(double step) { field_->FadeOutBy(step); }

void TScenes::InnRest() { field_->InnRest(); }

void TScenes::CheckGameOver() { field_->CheckGameOver(); }

void TScenes::ReturnToTitle() {
  game_.Services.Audio.StopMusic();
  game_.Services.Audio.StopSound();
  // Unwinds the main loop, which starts again from the game reset and the title.
  game_.Services.Display.SoftReset();
}

}  // namespace kelvast
