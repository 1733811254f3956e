// The built demo game: its data files load through the engine's readers, every media file
// the data names is in the project, its start and teleport targets are walkable, its scripts
// use only commands the interpreter carries out, and the player runs it headless from the
// title into a new game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DemoMedia.h"
#include "data/DataBaseObj.h"
#include "data/FileLookup.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/Project.h"
#include "scenario/Scenario.h"
#include "script/LGD_ScripterCommands.h"

namespace kelvast::demotest {
namespace {

namespace fs = std::filesystem;

class DemoGame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    project_ = new TProject(ProjectDir().string() + "/");
    database_ = new TQelDataBase;
    database_->Load(*project_);
    mapTree_ = new TQelMapTree;
    mapTree_->Load(*project_);
  }
  static void TearDownTestSuite() {
    delete database_;
    delete mapTree_;
    delete project_;
  }

  // Every map of the tree (the root, id 0, has no file).
  static std::vector<int32_t> MapIds() {
    std::vector<int32_t> ids;
    for (int i = 0; i < mapTree_->Count(); ++i)
      if (auto* item = mapTree_->Items(i); item->Id > 0 && item->ItemType != 2) ids.push_back(item->Id);
    return ids;
  }

  static TProject* project_;
  static TQelDataBase* database_;
  static TQelMapTree* mapTree_;
};
TProject* DemoGame::project_ = nullptr;
TQelDataBase* DemoGame::database_ = nullptr;
TQelMapTree* DemoGame::mapTree_ = nullptr;

TEST_F(DemoGame, EveryMapLoadsWithItsLayoutAndEvents) {
  auto ids = MapIds();
  ASSERT_GE(ids.size(), 5u);
  for (int32_t id : ids) {
    SCOPED_TRACE("map " + std::to_string(id));
    TQelMap map;
    map.LoadMap(*project_, id);
    EXPECT_EQ(map.Id, id);
    EXPECT_NE(database_->ChipSets.FindById(map.ChipSetId), nullptr);
    EXPECT_GE(map.Width, 12);
    EXPECT_GT(map.Events.Count(), 0);
    // A layout drawn on purpose, not a filled default: several kinds of tile on each layer.
    std::set<int32_t> lower, upper;
    for (int32_t y = 0; y < map.Height; ++y)
      for (int32_t x = 0; x < map.Width; ++x) {
        lower.insert(map.LowerLayer.TileAt(x, y));
        upper.insert(map.UpperLayer.TileAt(x, y));
      }
    EXPECT_GE(lower.size(), 5u);
    EXPECT_GE(upper.size(), 4u);
  }
}

// Collects (folder, name) for every picture, music and sound the game's data names.
struct TMediaUse {
  std::string Folder, Name, Where;
};

void AddMusic(std::vector<TMediaUse>& uses, const TQelMusic& music, const std::string& where) {
  if (music.FileName != "(OFF)") uses.push_back({"Music", music.FileName, where});
}
void AddSound(std::vector<TMediaUse>& uses, const TQelSound& sound, const std::string& where) {
  if (sound.FileName != "(OFF)") uses.push_back({"Sound", sound.FileName, where});
}

void AddScript(std::vector<TMediaUse>& uses, const TQelEventScriptList& script, const std::string& where) {
  for (const auto& line : script.Lines) {
    if (line.Text.empty()) continue;
    switch (line.Code) {
      case 10130: case 10640: uses.push_back({"FaceSet", line.Text, where}); break;
      case 10630: case 10650: uses.push_back({"CharSet", line.Text, where}); break;
      case 10680: uses.push_back({"System", line.Text, where}); break;
      case 11110: uses.push_back({"Picture", line.Text, where}); break;
      case 11720: uses.push_back({"Panorama", line.Text, where}); break;
      case 10660: case 11510: if (line.Text != "(OFF)") uses.push_back({"Music", line.Text, where}); break;
      case 10670: case 11550: if (line.Text != "(OFF)") uses.push_back({"Sound", line.Text, where}); break;
      default: break;
    }
  }
}

TEST_F(DemoGame, EveryMediaNameTheDataUsesIsInTheProject) {
  std::vector<TMediaUse> uses;
  const TQelSystem& system = database_->System;
  for (const auto& [folder, name] : std::vector<std::pair<std::string, std::string>>{
           {"Title", system.TitleGraphic}, {"GameOver", system.GameOverGraphic}, {"System", system.SystemGraphic},
           {"CharSet", system.BoatGraphic}, {"CharSet", system.ShipGraphic}, {"CharSet", system.AirshipGraphic}}) {
    ASSERT_FALSE(name.empty()) << folder;
    uses.push_back({folder, name, "system"});
  }
  for (const TQelMusic* music : {&system.TitleMusic, &system.BattleMusic, &system.VictoryMusic, &system.InnMusic,
                                 &system.BoatMusic, &system.ShipMusic, &system.AirshipMusic, &system.GameOverMusic})
    AddMusic(uses, *music, "system");
  for (const TQelSound* sound : {&system.CursorSound, &system.DecisionSound, &system.CancelSound, &system.BuzzerSound,
                                 &system.BattleStartSound, &system.EscapeSound, &system.EnemyAttackSound,
                                 &system.EnemyDamageSound, &system.ActorDamageSound, &system.EvasionSound,
                                 &system.EnemyDefeatSound, &system.ItemSound}) {
    ASSERT_NE(sound->FileName, "(OFF)");
    AddSound(uses, *sound, "system");
  }
  for (int i = 0; i < database_->Actors.Count(); ++i) {
    auto* actor = database_->Actors.Items(i);
    uses.push_back({"CharSet", actor->CharsetName, actor->Name});
    uses.push_back({"FaceSet", actor->FaceName, actor->Name});
  }
  for (int i = 0; i < database_->Skills.Count(); ++i) AddSound(uses, database_->Skills.Items(i)->Sound, "skill");
  for (int i = 0; i < database_->ChipSets.Count(); ++i)
    uses.push_back({"ChipSet", database_->ChipSets.Items(i)->GraphicName, "chipset"});
  for (int i = 0; i < database_->CommonEvents.Count(); ++i)
    AddScript(uses, database_->CommonEvents.Items(i)->Script, "common event");
  for (int i = 0; i < mapTree_->Count(); ++i) AddMusic(uses, mapTree_->Items(i)->Music, mapTree_->Items(i)->Name);
  for (int32_t id : MapIds()) {
    TQelMap map;
    map.LoadMap(*project_, id);
    for (int e = 0; e < map.Events.Count(); ++e) {
      auto* event = map.Events.Items(e);
      for (int p = 0; p < event->Pages.Count(); ++p) {
        auto* page = event->Pages.Items(p);
        std::string where = "map " + std::to_string(id) + " event " + event->Name;
        if (!page->SpriteName.empty()) uses.push_back({"CharSet", page->SpriteName, where});
        AddScript(uses, page->Script, where);
        for (const auto& step : page->MoveRoute.Items) {
          if (!step.GraphicName.empty()) uses.push_back({"CharSet", step.GraphicName, where});
          if (!step.SoundName.empty()) uses.push_back({"Sound", step.SoundName, where});
        }
      }
    }
  }
  ASSERT_GT(uses.size(), 60u);
  for (const auto& use : uses) {
    TExtensionList extensions = use.Folder == "Music"   ? TExtensionList(kMusicExtensions)
                                : use.Folder == "Sound" ? TExtensionList(kSoundExtensions)
                                                        : TExtensionList(kPictureExtensions);
    EXPECT_TRUE(fs::is_regular_file(project_->FindFile(use.Name, use.Folder, extensions)))
        << use.Folder << "/" << use.Name << " named by " << use.Where;
  }
}

// Whether the party may stand on a tile: an upper tile drawn above characters leaves
// the decision to the lower tile, as the map's passability rules do.
bool Walkable(const TQelChipSetItem& chipset, const TQelMap& map, int32_t x, int32_t y) {
  int32_t lower = map.LowerLayer.TileAt(x, y), upper = map.UpperLayer.TileAt(x, y);
  if (lower < 0 || upper < 0) return false;
  uint8_t upperFlags = chipset.UpperFlags(upper);
  if ((upperFlags & 16) == 0) return (upperFlags & 15) != 0;
  return (chipset.LowerFlags(lower) & 15) != 0;
}

TEST_F(DemoGame, StartAndTeleportTargetsAreWalkable) {
  const auto& start = mapTree_->StartPosition;
  struct TTarget {
    int32_t Map, X, Y;
    std::string Where;
  };
  std::vector<TTarget> targets{{start.PartyMapId, start.PartyX, start.PartyY, "start position"}};
  for (int32_t id : MapIds()) {
    TQelMap map;
    map.LoadMap(*project_, id);
    for (int e = 0; e < map.Events.Count(); ++e)
      for (int p = 0; p < map.Events.Items(e)->Pages.Count(); ++p)
        for (const auto& line : map.Events.Items(e)->Pages.Items(p)->Script.Lines)
          if (line.Code == 10810)
            targets.push_back({line.Param(0), line.Param(1), line.Param(2),
                               "teleport in map " + std::to_string(id) + " event " + map.Events.Items(e)->Name});
  }
  ASSERT_GT(targets.size(), 8u);
  for (const auto& target : targets) {
    SCOPED_TRACE(target.Where);
    TQelMap map;
    map.LoadMap(*project_, target.Map);
    ASSERT_TRUE(target.X >= 0 && target.Y >= 0 && target.X < map.Width && target.Y < map.Height);
    EXPECT_TRUE(Walkable(*database_->ChipSets.FindById(map.ChipSetId), map, target.X, target.Y))
        << "(" << target.X << ", " << target.Y << ")";
  }
  // The boat waits on water it can sail.
  TQelMap field;
  field.LoadMap(*project_, start.BoatMapId);
  auto* chipset = database_->ChipSets.FindById(field.ChipSetId);
  int32_t terrain = chipset->TerrainOf(field.LowerLayer.TileAt(start.BoatX, start.BoatY));
  ASSERT_NE(database_->Terrains.FindById(terrain), nullptr);
  EXPECT_TRUE(database_->Terrains.FindById(terrain)->BoatPass);
}

TEST_F(DemoGame, MessageLinesFitTheWindowBesideAFace) {
  // With a face the window has room for 38 characters a line, and four lines a page.
  for (int32_t id : MapIds()) {
    TQelMap map;
    map.LoadMap(*project_, id);
    for (int e = 0; e < map.Events.Count(); ++e)
      for (int p = 0; p < map.Events.Items(e)->Pages.Count(); ++p) {
        const auto& lines = map.Events.Items(e)->Pages.Items(p)->Script.Lines;
        for (size_t i = 0; i < lines.size(); ++i) {
          if (lines[i].Code != 10110 && lines[i].Code != 20110) continue;
          EXPECT_LE(lines[i].Text.size(), 38u) << "map " << id << ": " << lines[i].Text;
        }
      }
  }
}

// Every line the game's scripts hold is one the interpreter carries out: none of the
// commands it still passes over (battles, shops, inns, menus ...), whose branch lines would
// then run a branch nobody chose. Lines without a command of their own are the ends of
// blocks and the continuation lines of messages, which the command before them reads.
TEST_F(DemoGame, EveryScriptLineIsACommandThePlayerCarriesOut) {
  const std::set<int32_t> kWithoutCommand{0, 20110, 20141, 22011, 20713, 20722, 20732};
  std::vector<std::pair<const TQelEventScriptList*, std::string>> scripts;
  std::vector<std::unique_ptr<TQelMap>> maps;
  for (int32_t id : MapIds()) {
    maps.push_back(std::make_unique<TQelMap>());
    maps.back()->LoadMap(*project_, id);
  }
  for (const auto& map : maps)
    for (int e = 0; e < map->Events.Count(); ++e)
      for (int p = 0; p < map->Events.Items(e)->Pages.Count(); ++p)
        scripts.emplace_back(&map->Events.Items(e)->Pages.Items(p)->Script,
                             "map " + std::to_string(map->Id) + " event " + map->Events.Items(e)->Name);
  for (int i = 0; i < database_->CommonEvents.Count(); ++i)
    scripts.emplace_back(&database_->CommonEvents.Items(i)->Script, "common event " + database_->CommonEvents.Items(i)->Name);
  size_t lines = 0;
  for (const auto& [script, where] : scripts)
    for (const auto& line : script->Lines) {
      ++lines;
      const TCommandEntry* entry = FindCommand(line.Code);
      if (!entry) {
        EXPECT_TRUE(kWithoutCommand.count(line.Code)) << where << ": unknown command " << line.Code;
        continue;
      }
      EXPECT_TRUE(CarriedOut(*entry)) << where << ": " << entry->Name << " is not carried out yet";
    }
  EXPECT_GT(lines, 200u);
}

// The player on the built game: the logos, the title, and with the decision key a new
// game on the first map, with the opening scene's switch still off while it plays.
TEST_F(DemoGame, PlayerReachesTheTitleAndStartsANewGame) {
  fs::path work = fs::path(::testing::TempDir()) / ("demo_game_run_" + std::to_string(::getpid()));
  fs::create_directories(work);
  std::ofstream(work / "input.txt") << "# the title's command window takes keys from about tick 440\n450 decision\n";
  const std::string player = scenario::PlayerPath();
  auto run = [&](int frames, const std::string& extra) {
    std::string output;
    std::string command = scenario::Quote(player) + " --project " + scenario::Quote(ProjectDir().string()) +
                          " --headless --seed 1 --frames " + std::to_string(frames) + " --dump-state " +
                          scenario::Quote((work / "state.json").string()) + " " + extra;
    int status = scenario::RunCommand(command, output);
    EXPECT_EQ(status, 0) << output;
    std::ifstream in(work / "state.json");
    return nlohmann::json::parse(in);
  };
  std::string title = (work / "title.png").string();
  auto atTitle = run(445, "--screenshot 440:" + scenario::Quote(title));
  EXPECT_EQ(atTitle["Scene"], 6);
  EXPECT_TRUE(fs::exists(title));

  auto started = run(520, "--input " + scenario::Quote((work / "input.txt").string()));
  EXPECT_EQ(started["Scene"], 0) << "the new game did not reach the field";
  fs::remove_all(work);
}

}  // namespace
}  // namespace kelvast::demotest
