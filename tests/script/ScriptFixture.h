// Test fixture of the interpreters: scripts built in code, run by the interpreters of a game made in memory, over a small map whose events the tests add.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "graphics/GameFont.h"
#include "platform/MultiInput.h"
#include "script/LGD_CmnEvent.h"
#include "script/LGD_Scripter.h"
#include "state/LGD_System.h"
#include "support/TestGame.h"
#include "world/LGD_Event.h"
#include "world/World.h"

namespace kelvast::test {

// One script line: code, depth, parameters, text.
struct TLine {
  TLine(int32_t code, int32_t indent, std::vector<int32_t> params = {}, std::string text = {})
      : Code(code), Indent(indent), Params(std::move(params)), Text(std::move(text)) {}
  int32_t Code;
  int32_t Indent;
  std::vector<int32_t> Params;
  std::string Text;
};

// The lines as they stand, without an end line added.
inline TQelEventScriptList RawScript(std::span<const TLine> lines) {
  TQelEventScriptList script;
  for (const TLine& l : lines) {
    TQelEventScriptLine& line = script.Add();
    line.Code = l.Code;
    line.Indent = l.Indent;
    line.Params = l.Params;
    line.Text = l.Text;
  }
  return script;
}

// A script from lines; an end line (code 0) is added unless the last line is one.
inline TQelEventScriptList Script(std::span<const TLine> lines) {
  TQelEventScriptList script = RawScript(lines);
  if (script.Lines.empty() || script.Lines.back().Code != 0) script.Add();
  return script;
}
inline TQelEventScriptList Script(std::initializer_list<TLine> lines) {
  return Script(std::span<const TLine>(lines.begin(), lines.size()));
}

// Line builders for the commands the tests use most.
inline TLine SetVar(int32_t id, int32_t op, int32_t kind, int32_t a, int32_t b = 0, int32_t indent = 0) {
  return {10220, indent, {0, id, 0, op, kind, a, b}};
}
inline TLine AddConst(int32_t id, int32_t value, int32_t indent = 0) { return SetVar(id, 1, 0, value, 0, indent); }
inline TLine SwitchOn(int32_t id, int32_t indent = 0) { return {10210, indent, {0, id, 0, 0}}; }
inline TLine IfSwitch(int32_t id, bool on, int32_t indent = 0) { return {12010, indent, {0, id, on ? 0 : 1}}; }
inline TLine Else(int32_t indent = 0) { return {22010, indent, {}}; }
// A line of no command (code 10): the editor closes every block with one.
inline TLine EndBlock(int32_t indent = 0) { return {10, indent, {}}; }
inline TLine Loop(int32_t indent = 0) { return {12210, indent, {}}; }
inline TLine EndLoop(int32_t indent = 0) { return {22210, indent, {}}; }
inline TLine Break(int32_t indent = 0) { return {12220, indent, {}}; }
inline TLine Wait(int32_t tenths, int32_t indent = 0) { return {11410, indent, {tenths}}; }

// Tile ids of the fixture's chipset: lower tile 5000 + i is chipset entry 18 + i,
// upper tile 10000 + i is upper entry i.
constexpr int32_t kGrass = 5000;        // passable everywhere
constexpr int32_t kWater = 5001;        // boat and ship terrain, not walkable
constexpr int32_t kRock = 5002;         // blocked
constexpr int32_t kEmptyUpper = 10000;  // star, passable: the lower tile decides
constexpr int32_t kTerrainWater = 2;

// Every character is solid ink over its whole cell, so the message window can type without a font file.
class TSolidFont final : public TGameFont {
 public:
  TGlyphMask RenderCharacter(std::string_view character, int32_t) const override {
    TGlyphMask mask;
    mask.Width = character.size() >= 2 ? 12 : 6;
    for (auto& row : mask.Rows) row = static_cast<uint16_t>((1u << mask.Width) - 1);
    return mask;
  }
};

// A game made in memory over the database, map tree and map the tests fill:
// chipset 1 of grass, water and rock, maps 1 to 3 in the tree that all load the
// one grass map in memory, and one field frame as far as the interpreters go.
// The party stands on no map until a test enters one.
class ScriptTest : public ::testing::Test {
 protected:
  explicit ScriptTest(const std::string& projectFolder = "")
      : game_(projectFolder),
        system_(game_.System()),
        input_(game_.Input),
        interpreter_(game_.Scripts().Interpreter),
        commonEvents_(game_.Scripts().CommonEvents),
        window_(game_.Game.MessageWindow),
        pool_(game_.Game.MessagePool),
        world_(game_.World()),
        party_(world_.PartyCharacter),
        map_(game_.MapData) {
    game_.SystemGraphic.SetFont(&font_);
  }

  void SetUp() override {
    TQelDataBase& db = game_.DataBase;
    auto& chipSet = db.ChipSets.Obtain(1);
    chipSet.LowerPassability[18 + 1] = 0;  // water
    chipSet.TerrainIds[18 + 1] = kTerrainWater;
    chipSet.LowerPassability[18 + 2] = 0;  // rock
    db.Terrains.Obtain(1).Name = "Grass";
    auto& water = db.Terrains.Obtain(kTerrainWater);
    water.BoatPass = water.ShipPass = 1;
    water.AirshipLand = 0;
    game_.MapTree.Obtain(0);
    for (int32_t id = 1; id <= 3; ++id) game_.MapTree.Obtain(id).EncounterSteps = 0;
    BuildMap(20, 15);
    FillDataBase(db);
    game_.Game.Reset();
    // Every map of the tree is the map in memory under its own id.
    world_.Map.MapLoader = [this](int32_t id) { map_.Id = id; };
  }

  // The test's own database records, before the game follows the database.
  virtual void FillDataBase(TQelDataBase& db) { (void)db; }

  // A grass map with the empty upper tile everywhere and no events.
  void BuildMap(int32_t width, int32_t height) {
    map_.Reset();
    map_.Width = width;
    map_.Height = height;
    map_.LowerLayer.Resize(width, height);
    map_.UpperLayer.Resize(width, height);
    std::fill(map_.LowerLayer.Tiles.begin(), map_.LowerLayer.Tiles.end(), kGrass);
    std::fill(map_.UpperLayer.Tiles.begin(), map_.UpperLayer.Tiles.end(), kEmptyUpper);
  }
  void SetLower(int32_t x, int32_t y, int32_t tile) { map_.LowerLayer.SetTileAt(x, y, static_cast<uint16_t>(tile)); }

  // A map event of the map file with one page on the hero's level; without a
  // script of its own the page runs one line of no command. The map must be
  // entered again for the world to take it up.
  TQelEventPageItem& AddEvent(int32_t id, int32_t x, int32_t y, const TQelEventScriptList& script = Script({{10, 0}})) {
    TQelEventItem& event = map_.Events.Obtain(id);
    event.X = x;
    event.Y = y;
    TQelEventPageItem& page = event.Pages.Obtain(1);
    page.Layer = 1;
    page.Script = script;
    return page;
  }
  // Puts the party on a map of the tree at a tile, setting the map up afresh.
  void Enter(int32_t x, int32_t y, int32_t mapId = 1) {
    party_.MapId = 0;
    party_.SetPosition(mapId, x, y);
  }
  TQelgEventItem& Event(int32_t id) { return world_.Map.Events.ById(id); }
  // The event starts as the action key (byKey) or a touch starts it; the map
  // interpreter takes it up in its next update.
  TQelgEventItem& StartEvent(int32_t id, bool byKey = false) {
    TQelgEventItem& event = Event(id);
    event.Start();
    event.StartedByKey = byKey ? 1 : 0;
    return event;
  }

  // A database common event; the game's states follow the database again.
  TQelCommonEventItem& AddCommonEvent(int32_t id, uint8_t trigger, const TQelEventScriptList& script,
                                      int32_t switchId = 0) {
    TQelCommonEventItem& record = game_.DataBase.CommonEvents.Obtain(id);
    record.Trigger = trigger;
    record.Script = script;
    record.SwitchCondition = switchId != 0;
    record.SwitchId = switchId;
    commonEvents_.Reset();
    return record;
  }

  // One field frame as far as the interpreters go: the input, the parallel
  // common events, the message window, then the map interpreter.
  void Frame(uint16_t buttons = 0) {
    input_.SetScriptedButtons(buttons);
    input_.Update();
    commonEvents_.ParallelStepAll();
    window_.Update();
    interpreter_.Update();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // The message window's own frames until its closing squash has ended.
  void CloseWindowFully() {
    for (int i = 0; i < 20 && window_.IsCreated(); ++i) window_.Update();
  }

  int32_t Var(int32_t id) const { return system_.Variable(id); }
  bool Sw(int32_t id) const { return system_.Switch(id) != 0; }

  TSolidFont font_;
  TTestGame game_;
  TQelgSystem& system_;
  TMultiInput& input_;
  TQelgScripter& interpreter_;
  TQelgCommonEvent& commonEvents_;
  TQelMessageWindow& window_;
  TQelMessagePool& pool_;
  TWorld& world_;
  TQelgParty& party_;
  TQelMap& map_;
};

}  // namespace kelvast::test
