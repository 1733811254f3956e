// The field scene: one frame of the world on the map, its drawing, teleports, the call of a battle, the inn and the game-over check.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/GR_CharSet.h"
#include "graphics/GR_ChipSet.h"
#include "graphics/GR_ChipSetLayers.h"
#include "scenes/LS_Base.h"
#include "world/World.h"

namespace kelvast {

class TGame;
class TQelgCharacter;
class TScenes;

class TQelFieldScene final : public TQelScene, public TWorldView {
 public:
  TQelFieldScene(TGame& game, const TScenes& scenes);
  ~TQelFieldScene() override;

  // Teleports carried out in one ProcessTeleport at most; one still pending waits for the next frame.
  static constexpr int32_t kMaxTeleportsPerFrame = 100;

  bool Entered = false;
  bool TeleportPending = false;
  int32_t TeleportMapId = 0;
  int32_t TeleportX = 0;
  int32_t TeleportY = 0;
  bool ForceDraw = false;

  // The screen was dark when a battle was called: the battle skips its fade-in.
  bool BattleCalledOnDarkScreen = false;

  void Reset() override;
  void Update() override;
  void Draw() override;
  // The world's part of Update without the fades, the teleport and the scene
  // change: common events, characters, message window, timer, screen effects,
  // pictures, the map interpreter and the panorama (tools drive it on their own).
  void StepWorld();

  void RequestTeleport(int32_t mapId, int32_t x, int32_t y);
  void ProcessTeleport();
  // One world step without input, right after a teleport.
  void UpdateMapObjects();
  void CallBattle();
  void InnRest();
  // The party's screen position while the field is the scene in force.
  TPoint ZoomCentre() const override;

  // What the world asks of the scene that shows it.
  void StartBattle(int32_t troopId, const std::string& backdrop) override;
  void CheckGameOver() override;
  void DrawCharacter(const TQelgCharacter& character, int32_t x, int32_t y) override;
  void DrawShadow(int32_t x, int32_t y, int32_t strength) override;
  void LoadCharSet(const std::string& name) override;

  // The renderers of the map view (the tools and tests reach them too).
  TQelChipSetGraphic ChipSetGraphic;
  TQelCharSetGraphic CharSetGraphic;

 private:
  void DrawMapView();

  TGame& game_;
  const TScenes& scenes_;
  TQelTileMapRenderer tiles_;
  TQelScreenColor screenColor_;
  int64_t preloadedMapId_ = -1;
};

}  // namespace kelvast
