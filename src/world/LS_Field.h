// The field scene: one frame of the world on the map, its drawing, teleports, the call of a battle, the inn and the game-over check.
#pragma once

#include <cstdint>
#include <functional>

#include "graphics/GR_CharSet.h"
#include "graphics/GR_ChipSet.h"
#include "graphics/GR_ChipSetLayers.h"
#include "shell/LS_Base.h"

namespace kelvast {

class TQelgCharacter;

// The parts of the world step and of the picture that live in other units
// (common events, the map interpreter, the screen effects, the pictures, the
// panorama); the program connects each as it exists. An unconnected part does
// nothing and draws nothing.
struct TFieldParts {
  std::function<void()> UpdateCommonEvents;  // each common event's parallel step
  std::function<void()> UpdateInterpreter;   // the map interpreter
  std::function<void()> UpdateScreen;        // tint, flash, shake, weather, map animation
  std::function<void()> UpdatePictures;
  std::function<void()> UpdatePanorama;
  // The screen's tone and flash as the chipset, the panorama and the sprites take them.
  std::function<TQelScreenColor()> ScreenColor;
  // Once a frame before the panorama's pieces: it takes the screen's tone and flash.
  std::function<void(const TQelScreenColor& color)> PreparePanorama;
  // The panorama's 16 x 16 piece behind the screen cell at (x, y), shaken by the frame's shake.
  std::function<void(TGlimraBoard& board, int32_t x, int32_t y, int32_t shakeX, int32_t shakeY)> DrawPanoramaCell;
  std::function<void(TGlimraBoard& board)> DrawWeather;
  std::function<void(TGlimraBoard& board)> DrawMapAnimation;
  std::function<void(TGlimraBoard& board)> DrawPictures;
  // A map change: flash stopped, pictures erased, map animation stopped.
  std::function<void()> ClearScreenForNewMap;
  // The debug scene exists (F9 in test play opens it).
  bool DebugScene = false;
  // The battle scene exists (encounters and the battle command switch to it).
  bool BattleScene = false;
};

class TQelFieldScene : public TQelScene {
 public:
  TQelFieldScene(TGlimraDraw& display, TMultiInput& input);
  ~TQelFieldScene() override;

  // Teleports carried out in one ProcessTeleport at most; one still pending waits for the next frame.
  static constexpr int32_t kMaxTeleportsPerFrame = 100;

  bool Entered = false;
  bool TeleportPending = false;
  int32_t TeleportMapId = 0;
  int32_t TeleportX = 0;
  int32_t TeleportY = 0;
  bool ForceDraw = false;

  TFieldParts Parts;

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
  void CheckGameOver();

  // The renderers of the map view (the tools and tests reach them too).
  TQelChipSetGraphic ChipSetGraphic;
  TQelCharSetGraphic CharSetGraphic;

 private:
  void DrawCharacter(const TQelgCharacter& character, int32_t x, int32_t y);
  void DrawMapView();
  TQelTileMapRenderer tiles_;
  TQelScreenColor screenColor_;
  int64_t preloadedMapId_ = -1;
};

extern TQelFieldScene* FieldScene;

}  // namespace kelvast
