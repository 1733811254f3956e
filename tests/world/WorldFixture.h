// A small world for the tests: a database chipset, a map tree, one map built in memory, the game system, the party and the vehicles.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "platform/MultiInput.h"
#include "shell/Globals.h"
#include "shell/LGD_System.h"
#include "shell/Random.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_Ship.h"
#include "world/LGD_WorldLinks.h"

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

class WorldTest : public ::testing::Test {
 protected:
  TQelMapTree tree_;
  TQelMap map_;
  TQelgSystem system_;
  TMultiInput input_;
  TQelgMap gameMap_;
  TQelgParty party_;
  TQelgShip boat_{1};
  TQelgShip ship_{2};
  TQelgShip airship_{3};

  void SetUp() override {
    DataBase().Reset();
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
    Globals(true);
    SeedRandom(7);
    gameMap_.MapLoader = [this](int32_t id) {
      // Map 2 is map 1 again, under another id.
      map_.Id = id;
    };
    BuildMap(20, 15);
  }

  void TearDown() override {
    Globals(false);
    WorldLinks = TWorldLinks();
    TestPlayMode = false;
    DataBase().Reset();
  }

  void Globals(bool on) {
    MapTree = on ? &tree_ : nullptr;
    MapData = on ? &map_ : nullptr;
    GameSystem = on ? &system_ : nullptr;
    Input = on ? &input_ : nullptr;
    GameMap = on ? &gameMap_ : nullptr;
    PartyCharacter = on ? &party_ : nullptr;
    Boat = on ? &boat_ : nullptr;
    Ship = on ? &ship_ : nullptr;
    Airship = on ? &airship_ : nullptr;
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
