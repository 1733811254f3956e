// A game for unit tests: the parts a game context owns, built in memory, with stand-ins for the scenes that record what the game asks of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/Project.h"
#include "game/Game.h"
#include "graphics/GR_System.h"
#include "platform/GlimraDraw.h"
#include "platform/MultiInput.h"
#include "platform/audio/Sonell.h"
#include "state/GameServices.h"
#include "state/Random.h"
#include "state/RunFlags.h"

namespace kelvast::test {

// The field scene as the world sees it, reduced to a record of what was asked.
class TRecordingView final : public TWorldView {
 public:
  struct TDraw {
    const TQelgCharacter* Character = nullptr;
    int32_t X = 0;
    int32_t Y = 0;
  };
  std::vector<TDraw> Draws;
  std::vector<int32_t> ShadowStrengths;
  std::vector<int32_t> Battles;
  std::vector<std::string> LoadedSheets;
  int32_t GameOverChecks = 0;

  void StartBattle(int32_t troopId, const std::string&) override { Battles.push_back(troopId); }
  void CheckGameOver() override { ++GameOverChecks; }
  void DrawCharacter(const TQelgCharacter& character, int32_t x, int32_t y) override {
    Draws.push_back({&character, x, y});
  }
  void DrawShadow(int32_t, int32_t, int32_t strength) override { ShadowStrengths.push_back(strength); }
  void LoadCharSet(const std::string& name) override { LoadedSheets.push_back(name); }
};

// The scenes as the interpreters see them, reduced to a record of what was asked.
class TRecordingScenes final : public TScriptScenes {
 public:
  struct TTeleport {
    int32_t MapId = 0;
    int32_t X = 0;
    int32_t Y = 0;
  };
  std::vector<int32_t> Erases;
  std::vector<int32_t> Shows;
  std::vector<TTeleport> Teleports;
  int32_t TeleportsProcessed = 0;
  std::vector<double> Fades;
  int32_t InnRests = 0;
  int32_t GameOverChecks = 0;
  int32_t TitleReturns = 0;

  void EraseScreen(int32_t type) override { Erases.push_back(type); }
  void ShowScreen(int32_t type) override { Shows.push_back(type); }
  void RequestTeleport(int32_t mapId, int32_t x, int32_t y) override { Teleports.push_back({mapId, x, y}); }
  void ProcessTeleport() override { ++TeleportsProcessed; }
  void FadeOutScene(double step) override { Fades.push_back(step); }
  void InnRest() override { ++InnRests; }
  void CheckGameOver() override { ++GameOverChecks; }
  void ReturnToTitle() override { ++TitleReturns; }
};

// The parts a game context owns, made in memory in its order: a project (the
// current folder unless named), an empty database, map tree and map the test
// fills, a headless display, the input, a silent audio engine, the window skin
// without fonts, and the game over them, connected to the recording stand-ins.
// After filling the database, Game.Reset() makes the game state follow it.
class TTestGame {
 public:
  explicit TTestGame(const std::string& projectFolder = "", uint64_t seed = 7);
  TTestGame(const TTestGame&) = delete;
  TTestGame& operator=(const TTestGame&) = delete;

  TProject Project;
  TRunFlags Flags;
  TRandom Random;
  TGlimraDraw Display;
  TSonell Audio;
  TMultiInput Input;
  TQelMapTree MapTree;
  TQelMap MapData;
  TQelDataBase DataBase;
  TQelSystemGraphic SystemGraphic;
  TGameServices Services;
  TGame Game;
  TRecordingView View;
  TRecordingScenes Scenes;

  TGameState& State() { return Game.State; }
  TQelgSystem& System() { return Game.State.System; }
  TWorld& World() { return Game.World; }
  TScripts& Scripts() { return Game.Scripts; }
};

}  // namespace kelvast::test
