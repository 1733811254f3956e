// A small world for the tests: a database chipset, a map tree, one map built in memory, the game system, the party and the vehicles of a test game.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "platform/MultiInput.h"
#include "state/LGD_System.h"
#include "state/Random.h"
#include "support/TestGame.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_Ship.h"
#include "world/World.h"

namespace kelvast {

// Tile ids used by the fixtures: lower tile 5000 + i is chipset entry 18 + i,
// upper tile 10000 + i is upper entry i.
constexpr int32_t kGrass = 5000;       // passable everywhere
constexpr int32_t kWater = 5001;       // boat and ship terrain, not walkable
constexpr int32_t kRock = 5002;        // blocked
constexpr int32_t kEmptyUpper = 10000;  // star, passable: the lower tile decides
constexpr int32_t kCounterUpper = 10001;
constexpr int32_t kBlockUpper = 10002;  // blocked
constexpr int32_t kTerrainWater = 2;
constexpr int32_t kTerrainNoLanding = 3;

// The interpreters as the world sees them, for the tests that must say what
// they answer at a given moment (a script running, a parallel step's effect).
class TStubWorldScripts final : public TWorldScripts {
 public:
  bool Running = false;
  bool Showing = false;
  bool CommonReady = false;
  std::function<void(const TQelgEventItem&)> OnParallel;

  bool InterpreterRunning() const override { return Running; }
  bool MessageShowing() const override { return Showing; }
  bool CommonEventReady() const override { return CommonReady; }
  void RunParallel(const TQelgEventItem& event) override {
    if (OnParallel) OnParallel(event);
  }
  void ResetParallel(const TQelgEventItem&) override {}
};

class WorldTest : public ::testing::Test {
 protected:
  // The project folder is where the world's pictures are read ("" is the current folder).
  explicit WorldTest(const std::string& projectFolder = "") : game_(projectFolder) {}

  // Declared before the game, so it outlives every use the world makes of it.
  TStubWorldScripts stubScripts_;
  test::TTestGame game_;
  TQelMapTree& tree_ = game_.MapTree;
  TQelMap& map_ = game_.MapData;
  TWorld& world_ = game_.World();
  TQelgSystem& system_ = game_.System();
  TMultiInput& input_ = game_.Input;
  TQelgMap& gameMap_ = world_.Map;
  TQelgParty& party_ = world_.PartyCharacter;
  TQelgShip& boat_ = world_.Boat;
  TQelgShip& ship_ = world_.Ship;
  TQelgShip& airship_ = world_.Airship;
  test::TRecordingView& view_ = game_.View;

  TQelDataBase& DataBase() { return game_.DataBase; }

  void SetUp() override {
    auto& chipSet = DataBase().ChipSets.Obtain(1);
    chipSet.LowerPassability[18 + 1] = 0;  // water
    chipSet.TerrainIds[18 + 1] = kTerrainWater;
    chipSet.LowerPassability[18 + 2] = 0;  // rock
    chipSet.UpperPassability[1] = 15 | 0x40;
    chipSet.UpperPassability[2] = 0;
    auto& grass = DataBase().Terrains.Obtain(1);
    grass.Name = "Grass";
    auto& water = DataBase().Terrains.Obtain(kTerrainWater);
    water.BoatPass = water.ShipPass = 1;
    water.AirshipLand = 0;
    DataBase().Terrains.Obtain(kTerrainNoLanding).AirshipLand = 0;

    tree_.Reset();
    tree_.Obtain(0);
    tree_.Obtain(1).EncounterSteps = 0;
    tree_.Obtain(2).EncounterSteps = 0;
    game_.Game.Reset();
    game_.Random.Seed(7);
    gameMap_.MapLoader = [this](int32_t id) {
      // Map 2 is map 1 again, under another id.
      map_.Id = id;
    };
    BuildMap(20, 15);
  }

  // The world asks the stand-in instead of the game's interpreters from here on.
  TStubWorldScripts& UseStubScripts() {
    world_.Connect(stubScripts_);
    return stubScripts_;
  }

  // A grass map with the empty upper tile everywhere, no events.
  void BuildMap(int32_t width, int32_t height, uint8_t scrollType = 0) {
    map_.Reset();
    map_.Width = width;
    map_.Height = height;
    map_.ScrollType = scrollType;
    map_.LowerLayer.Resize(width, height);
    map_.UpperLayer.Resize(width, height);
    map_.LowerLayer.WrapH = map_.UpperLayer.WrapH = map_.IsWrapH();
    map_.LowerLayer.WrapV = map_.UpperLayer.WrapV = map_.IsWrapV();
    std::fill(map_.LowerLayer.Tiles.begin(), map_.LowerLayer.Tiles.end(), kGrass);
    std::fill(map_.UpperLayer.Tiles.begin(), map_.UpperLayer.Tiles.end(), kEmptyUpper);
  }

  void SetLower(int32_t x, int32_t y, int32_t tile) { map_.LowerLayer.SetTileAt(x, y, static_cast<uint16_t>(tile)); }
  void SetUpper(int32_t x, int32_t y, int32_t tile) { map_.UpperLayer.SetTileAt(x, y, static_cast<uint16_t>(tile)); }

  // A map event with one page whose script is one line of code 10 (something to run).
  TQelEventPageItem& AddEvent(int32_t id, int32_t x, int32_t y) {
    auto& event = map_.Events.Obtain(id);
    event.X = x;
    event.Y = y;
    auto& page = event.Pages.Obtain(1);
    page.Layer = 1;
    page.SpriteName = "Villager";
    GiveScript(page);
    return page;
  }
  static void GiveScript(TQelEventPageItem& page) {
    page.Script.Clear();
    page.Script.Add().Code = 10;
    page.Script.Add().Code = 0;
  }

  // Puts the party on map 1 (setting the map up) at a tile.
  void Enter(int32_t x, int32_t y, int32_t mapId = 1) {
    party_.MapId = 0;
    party_.SetPosition(mapId, x, y);
  }

  TQelgEventItem& Event(int32_t id) { return gameMap_.Events.ById(id); }

  // One world step with these buttons held (pressed this frame when newly held).
  void Step(uint16_t buttons = 0) {
    input_.SetScriptedButtons(buttons);
    input_.Update();
    gameMap_.UpdateCharacters();
  }
  void Steps(int32_t count, uint16_t buttons = 0) {
    for (int32_t i = 0; i < count; ++i) Step(buttons);
  }
};

}  // namespace kelvast
