// Map, teleport, vehicle and movement commands on a small real world, and the teleport's split between
// parallel and map interpreters through the real field scene.
#include <memory>

#include "ScriptFixture.h"
#include "data/Errors.h"
#include "scenes/LS_Field.h"
#include "scenes/Scenes.h"
#include "world/LGD_Party.h"
#include "world/LGD_Ship.h"
#include "world/LGD_Teleport.h"

namespace kelvast::test {
namespace {

// ---- On the world ----

class MapCommands : public ScriptTest {
 protected:
  // Starts a script on the map interpreter and runs one frame of it.
  void Start(std::initializer_list<TLine> lines, int32_t eventId = 0) {
    interpreter_.Start(eventId, Script(lines));
    interpreter_.Update();
  }
  // One frame: the world step, then the map interpreter.
  void Frame() {
    input_.Update();
    world_.Map.UpdateCharacters();
    interpreter_.Update();
  }

  TQelgMap& gameMap_ = world_.Map;
  TQelgShip& boat_ = world_.Boat;
  TQelgShip& airship_ = world_.Airship;
  TQelgTeleport& teleports_ = world_.Teleports;
};

TEST_F(MapCommands, WaitForAllMovementHoldsTheNextLineUntilTheRouteEnds) {
  AddEvent(1, 5, 5);
  Enter(10, 10);
  // Event 1: two steps down at frequency 8; the party waits, then the next line counts.
  Start({{11330, 0, {1, 8, 0, 0, 2, 2}}, {11340, 0, {}}, AddConst(1, 1)});
  ASSERT_TRUE(Event(1).ForcedRouteActive);
  int32_t frames = 0;
  while (Var(1) == 0 && frames < 200) {
    EXPECT_TRUE(Event(1).ForcedRouteActive && !Event(1).ForcedRouteDone) << "waited past the route's end";
    Frame();
    ++frames;
  }
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(Event(1).Y, 7);
  EXPECT_GT(frames, 8) << "two tiles take more than a few frames";
  // A halt of every route ends the wait at the next update.
  Start({{11330, 0, {1, 3, 1, 0, 0}}, {11340, 0, {}}, AddConst(2, 1)});
  Frame();
  EXPECT_EQ(Var(2), 0);
  TQelgScripter other(game_.Scripts());
  other.Start(0, Script({{11350, 0, {}}}));
  other.Update();
  interpreter_.Update();
  EXPECT_EQ(Var(2), 1);
  EXPECT_FALSE(Event(1).ForcedRouteActive);
}

TEST_F(MapCommands, EventsArePlacedSwappedAndFound) {
  AddEvent(1, 2, 2);
  AddEvent(2, 8, 3);
  AddEvent(3, 8, 3);
  Enter(10, 10);
  system_.SetVariable(11, 6);
  system_.SetVariable(12, 9);
  Start({{10860, 0, {10005, 0, 4, 5}},      // this event (1) to (4, 5)
         {10870, 0, {1, 2}},                 // swap 1 and 2
         {10870, 0, {2, 2}},                 // an event with itself
         {10920, 0, {0, 8, 3, 20}},          // two events there: the later in the list
         {10920, 0, {0, 0, 0, 21}},          // none
         {10860, 0, {3, 1, 11, 12}},         // event 3 to the variables' (6, 9)
         {10920, 0, {1, 11, 12, 22}}},
        1);
  EXPECT_EQ(Event(1).X, 8);
  EXPECT_EQ(Event(1).Y, 3);
  EXPECT_EQ(Event(2).X, 4);
  EXPECT_EQ(Event(2).Y, 5);
  EXPECT_EQ(Var(20), 3);
  EXPECT_EQ(Var(21), 0);
  EXPECT_EQ(Var(22), 3);
  EXPECT_EQ(Event(1).MapId, 0) << "map events keep map id 0";
  // The party and the vehicles are no events here.
  for (int32_t code : {10001, 10004}) {
    interpreter_.Start(1, Script({{10860, 0, {code, 0, 1, 1}}}));
    EXPECT_THROW(interpreter_.Update(), ELookupError) << code;
  }
  interpreter_.Start(0, Script({{10870, 0, {1, 44}}}));
  EXPECT_THROW(interpreter_.Update(), ELookupError) << "a missing event";
}

TEST_F(MapCommands, TerrainHeroVisibilityFlashAndMapSettings) {
  SetLower(3, 4, kWater);
  Enter(10, 10);
  Start({{10910, 0, {0, 3, 4, 1}}, {10910, 0, {0, 5, 5, 2}}, {11310, 0, {0}}, {11320, 0, {10001, 31, 10, 6, 20, 5, 0}},
         {11740, 0, {77}}, {11750, 0, {0, 0, 2}}, {11720, 0, {1, 0, 1, 4, 0, 0}, "Sky"},
         {11820, 0, {0}}, {11840, 0, {0}}, {11930, 0, {0}}, {11960, 0, {0}}});
  EXPECT_EQ(Var(1), kTerrainWater);
  EXPECT_EQ(Var(2), 1) << "grass is terrain 1";
  EXPECT_TRUE(party_.Hidden);
  EXPECT_EQ(party_.FlashRed, 31);
  EXPECT_EQ(party_.FlashFrames, 30) << "tenths of a second in frames";
  EXPECT_EQ(gameMap_.EncounterSteps(), 77);
  EXPECT_EQ(gameMap_.LowerTileAt(0, 0), kGrass + 2) << "plain tile 0 drawn as tile 2";
  EXPECT_EQ(gameMap_.PanoramaName(), "Sky");
  EXPECT_TRUE(gameMap_.PanoramaLoopsHorizontally());
  EXPECT_TRUE(gameMap_.PanoramaScrollsHorizontally());
  EXPECT_EQ(gameMap_.PanoramaSpeedX(), 4);
  EXPECT_EQ(system_.TeleportAllowed + system_.EscapeAllowed + system_.SaveAllowed + system_.MenuAllowed, 0);
  Start({{11310, 0, {1}}, {11930, 0, {1}}});
  EXPECT_FALSE(party_.Hidden);
  EXPECT_EQ(system_.SaveAllowed, 1);
  // A flash that waits holds the script for its frames.
  Start({{11320, 0, {10001, 31, 31, 31, 31, 2, 1}}, AddConst(3, 1)});
  EXPECT_EQ(Var(3), 0);
  for (int i = 0; i < 12; ++i) interpreter_.Update();
  EXPECT_EQ(Var(3), 1);
}

TEST_F(MapCommands, VehiclesAndThePartyRidingThem) {
  Enter(10, 10);
  boat_.SetPosition(1, 2, 2);
  // A vehicle number outside 0..2 moves nothing, not even the party on foot.
  Start({{10850, 0, {-1, 0, 1, 3, 3}}});
  EXPECT_EQ(party_.X, 10);
  EXPECT_EQ(party_.Y, 10);
  // The boat is placed where the party is not riding it.
  Start({{10850, 0, {0, 0, 1, 4, 4}}, {10650, 0, {2, 5}, "Zeppelin"}});
  EXPECT_EQ(boat_.X, 4);
  EXPECT_EQ(party_.X, 10);
  EXPECT_EQ(airship_.GraphicNameOverride, "Zeppelin");
  EXPECT_EQ(airship_.GraphicIndexOverride, 5);
  // Riding the boat: setting its location moves the party with it; a route given to it moves the party.
  party_.VehicleKind = kVehicleBoat;
  party_.Aboard = 1;
  Start({{10850, 0, {0, 0, 1, 6, 7}}, {11330, 0, {10002, 8, 0, 1, 1}}});
  EXPECT_EQ(party_.X, 6);
  EXPECT_EQ(party_.Y, 7);
  EXPECT_TRUE(party_.ForcedRouteActive);
  EXPECT_FALSE(boat_.ForcedRouteActive);
}

TEST_F(MapCommands, TeleportDestinationsAndEscapePoint) {
  Enter(10, 10);
  Start({{11810, 0, {0, 3, 4, 5, 1, 9}}, {11810, 0, {0, 6, 1, 1, 0, 0}}, {11810, 0, {1, 3}},
         {11830, 0, {2, 7, 8, 1, 12}}});
  ASSERT_EQ(teleports_.DestinationCount(), 1) << "one of two removed";
  EXPECT_EQ(teleports_.Destination(0).Id, 6);
  EXPECT_EQ(teleports_.EscapePoint().MapId, 2);
  EXPECT_EQ(teleports_.EscapePoint().X, 7);
  EXPECT_EQ(teleports_.EscapePoint().SwitchOn, 1);
  EXPECT_EQ(teleports_.EscapePoint().SwitchId, 12);
}

TEST_F(MapCommands, MemorizeLocationReadsTheParty) {
  Enter(10, 11);
  Start({{10820, 0, {1, 2, 3}}});
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(Var(2), 10);
  EXPECT_EQ(Var(3), 11);
}

// ---- Teleports by interpreter kind ----

// The real scenes, with a record of the teleports the interpreters ask of them.
class TTeleportScenes final : public TScriptScenes {
 public:
  explicit TTeleportScenes(TScenes& scenes) : scenes_(scenes) {}
  std::vector<std::string> Calls;
  void EraseScreen(int32_t type) override { scenes_.EraseScreen(type); }
  void ShowScreen(int32_t type) override { scenes_.ShowScreen(type); }
  void RequestTeleport(int32_t mapId, int32_t x, int32_t y) override {
    Calls.push_back("Request " + std::to_string(mapId) + " " + std::to_string(x) + " " + std::to_string(y));
    scenes_.RequestTeleport(mapId, x, y);
  }
  void ProcessTeleport() override {
    Calls.push_back("Process");
    scenes_.ProcessTeleport();
  }
  void FadeOutScene(double step) override { scenes_.FadeOutScene(step); }
  void InnRest() override { scenes_.InnRest(); }
  void CheckGameOver() override { scenes_.CheckGameOver(); }
  void ReturnToTitle() override { scenes_.ReturnToTitle(); }

 private:
  TScenes& scenes_;
};

class TeleportCommands : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    scenes_ = std::make_unique<TScenes>(game_.Game, game_.Flags);
    recorder_ = std::make_unique<TTeleportScenes>(*scenes_);
    game_.Game.Connect(scenes_->Field(), *recorder_);
    Enter(10, 10);
  }
  void TearDown() override { game_.Game.Connect(game_.View, game_.Scenes); }
  std::unique_ptr<TScenes> scenes_;
  std::unique_ptr<TTeleportScenes> recorder_;
};

TEST_F(TeleportCommands, TheMapInterpreterTeleportsAtOnceAndDetachesItsFrames) {
  system_.SetVariable(4, 2);
  system_.SetVariable(5, 8);
  system_.SetVariable(6, 9);
  interpreter_.Start(7, Script({{10830, 0, {4, 5, 6}}, {10820, 0, {1, 2, 3}}}));
  interpreter_.PushFrame(Script({{10830, 0, {4, 5, 6}}, {10820, 0, {1, 2, 3}}}), 7);
  interpreter_.ExecuteLine();
  EXPECT_EQ((std::vector<std::string>{"Request 2 8 9", "Process"}), recorder_->Calls);
  for (auto& frame : interpreter_.Frames) EXPECT_EQ(frame.EventId, 0) << "frames left their event behind";
  interpreter_.ExecuteLine();
  EXPECT_EQ(Var(1), 2) << "the new place in the same frame";
  EXPECT_EQ(Var(2), 8);
  EXPECT_EQ(Var(3), 9);
  // A teleport on the same map keeps the frames on their event.
  recorder_->Calls.clear();
  interpreter_.Start(7, Script({{10810, 0, {2, 1, 1}}}));
  interpreter_.ExecuteLine();
  EXPECT_EQ(recorder_->Calls.size(), 2u);
  EXPECT_EQ(interpreter_.TopFrame()->EventId, 7);
}

TEST_F(TeleportCommands, AParallelScriptOnlyAsksForTheTeleport) {
  TQelgRegularScripter parallel(game_.Scripts());
  parallel.Start(7, Script({{10810, 0, {3, 4, 5}}, {10820, 0, {1, 2, 3}}}));
  parallel.ExecuteLine();
  parallel.ExecuteLine();
  EXPECT_EQ((std::vector<std::string>{"Request 3 4 5"}), recorder_->Calls);
  EXPECT_EQ(Var(1), 1) << "still on the old map until the field scene ends its frame";
  EXPECT_EQ(parallel.TopFrame()->EventId, 7);
}

TEST_F(TeleportCommands, TeleportWaitsForTheMessageWindow) {
  window_.Begin();
  ASSERT_TRUE(window_.IsCreated());
  interpreter_.Start(0, Script({{10810, 0, {2, 1, 1}}}));
  EXPECT_FALSE(interpreter_.ExecuteLine());
  EXPECT_TRUE(recorder_->Calls.empty());
}

}  // namespace
}  // namespace kelvast::test
