// The nine scenes of a running game by their index, and what the interpreters ask of them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "scenes/LS_Base.h"
#include "script/Scripts.h"
#include "state/RunFlags.h"
#include "state/SceneIds.h"

namespace kelvast {

class TGame;
class TQelFieldScene;
class TQelTitleScene;

class TScenes final : public TScriptScenes {
 public:
  // Builds the scenes there are and connects the game to them.
  TScenes(TGame& game, TRunFlags& flags);
  ~TScenes();
  TScenes(const TScenes&) = delete;
  TScenes& operator=(const TScenes&) = delete;

  // The scene of an index, or none for an index without a scene (yet).
  TQelScene* SceneAt(int32_t index) const;
  bool Has(TSceneId scene) const { return SceneAt(SceneIndex(scene)) != nullptr; }
  TQelFieldScene& Field() const { return *field_; }
  TQelTitleScene& Title() const { return *title_; }

  // The game reset: every scene but the debug scene back to its start.
  void Reset();

  // What the interpreters ask of the scenes.
  void EraseScreen(int32_t type) override;
  void ShowScreen(int32_t type) override;
  void RequestTeleport(int32_t mapId, int32_t x, int32_t y) override;
  void ProcessTeleport() override;
  void FadeOutScene(double step) override;
  void InnRest() override;
  void CheckGameOver() override;
  void ReturnToTitle() override;

 private:
  TGame& game_;
  std::array<std::unique_ptr<TQelScene>, kSceneCount> scenes_;
  TQelFieldScene* field_ = nullptr;
  TQelTitleScene* title_ = nullptr;
};

}  // namespace kelvast
