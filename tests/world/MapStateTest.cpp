// The map state: scroll bounds and wrapping, tile substitution, the passage table and the saved state.
#include "WorldFixture.h"

namespace kelvast {
namespace {

using MapStateTest = WorldTest;

TEST_F(MapStateTest, ScrollFollowsThePartyWithinTheMapAndWrapsOnLoopingMaps) {
  struct Case {
    int32_t width, height;
    uint8_t scrollType;
    int32_t x, y;
    int32_t scrollX, scrollY;
  } cases[] = {
      {40, 30, 0, 30, 20, 5120, 3328},  // clamped to the last screen horizontally only
      {40, 30, 0, 2, 2, 0, 0},          // clamped at the top-left
      {20, 15, 0, 19, 14, 0, 0},        // one screen never scrolls
      {21, 15, 0, 20, 7, 256, 0},       // one column more scrolls by one tile at most
      {40, 30, 3, 2, 3, 40 * 256 + 512 - 2304, 30 * 256 + 768 - 1792},  // looping: wrapped into the map
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.x << "," << c.y);
    BuildMap(c.width, c.height, c.scrollType);
    Enter(c.x, c.y);
    EXPECT_EQ(gameMap_.ScrollX, c.scrollX);
    EXPECT_EQ(gameMap_.ScrollY, c.scrollY);
  }
}

TEST_F(MapStateTest, ScrollingByADeltaReportsWhetherTheViewMovedAndTellsTheFollowers) {
  BuildMap(40, 30);
  Enter(10, 10);
  // The weather layer follows every reported delta, against the map's direction.
  const int32_t weatherBefore = world_.Screen.WeatherScrollX;
  gameMap_.SetScrollX(5120);
  EXPECT_FALSE(gameMap_.ScrollRight(16));
  EXPECT_TRUE(gameMap_.ScrollLeft(16));
  EXPECT_EQ(gameMap_.ScrollX, 5104);
  EXPECT_EQ(world_.Screen.WeatherScrollX, (weatherBefore + 16) % 5120) << "told of -16 and nothing else";
  // Values far outside the map come back to its edges.
  gameMap_.SetScrollX(INT32_MIN);
  EXPECT_EQ(gameMap_.ScrollX, 0);
  EXPECT_FALSE(gameMap_.ScrollLeft(INT32_MAX));
}

TEST_F(MapStateTest, WrappingAndValidityFollowTheScrollType) {
  BuildMap(20, 15, 2);
  Enter(0, 0);
  EXPECT_TRUE(gameMap_.IsValid(-1, 3));
  EXPECT_FALSE(gameMap_.IsValid(3, -1));
  EXPECT_EQ(gameMap_.WrapX(-1), 19);
  EXPECT_EQ(gameMap_.WrapX(-41), 19);
  EXPECT_EQ(gameMap_.WrapX(int64_t{INT32_MAX} * 4), static_cast<int32_t>((int64_t{INT32_MAX} * 4) % 20));
  EXPECT_EQ(gameMap_.WrapY(-1), -1);
  SetLower(19, 0, kRock);
  EXPECT_EQ(gameMap_.LowerTileAt(-1, 0), kRock);
  EXPECT_EQ(gameMap_.LowerTileAt(0, 15), -1);
}

TEST_F(MapStateTest, SubstitutionsChainOnWhatIsShownAndIgnoreIdsOutsideTheirTables) {
  Enter(0, 0);
  SetLower(0, 0, 5003);
  SetLower(1, 0, 5007);
  SetLower(2, 0, 5200);  // past the ordinary tiles: no substitution entry
  SetLower(3, 0, 4050);  // autotile: never substituted
  SetUpper(4, 0, 10003);
  SetUpper(5, 0, 10150);
  gameMap_.SubstituteTile(0, 3, 7);
  gameMap_.SubstituteTile(0, 7, 9);
  gameMap_.SubstituteTile(0, 9, 200);  // target outside the table: nothing
  gameMap_.SubstituteTile(0, -1, 5);
  gameMap_.SubstituteTile(1, 3, 143);
  gameMap_.SubstituteTile(5, 3, 4);  // no such layer
  EXPECT_EQ(gameMap_.LowerTileAt(0, 0), 5009);
  EXPECT_EQ(gameMap_.LowerTileAt(1, 0), 5009);
  EXPECT_EQ(gameMap_.LowerTileAt(2, 0), 5200);
  EXPECT_EQ(gameMap_.LowerTileAt(3, 0), 4050);
  EXPECT_EQ(gameMap_.UpperTileAt(4, 0), 10143);
  EXPECT_EQ(gameMap_.UpperTileAt(5, 0), 10150);
  EXPECT_FALSE(gameMap_.IsPassable(2, 0, kBitNone, 0));  // no chipset entry: blocked, nothing read past it
}

TEST_F(MapStateTest, PassageTable) {
  auto& chipSet = DataBase().ChipSets.Obtain(1);
  constexpr int32_t kWallAuto = 4000;  // ground autotile entry 6, marked as wall
  chipSet.LowerPassability[6] = kPassWall;
  chipSet.UpperPassability[5] = kPassStar;  // a star tile with no passage of its own
  chipSet.UpperPassability[6] = kPassStar | kPassLeft | kPassRight;
  chipSet.UpperPassability[7] = kPassDown | kPassUp;  // one-way: enter or leave only vertically
  chipSet.LowerPassability[18 + 3] = kPassLeft;

  struct Case {
    const char* what;
    int32_t lower, upper, bit;
    bool passable;
  } cases[] = {
      {"grass under the empty upper tile", kGrass, kEmptyUpper, kBitUp, true},
      {"rock under the empty upper tile", kRock, kEmptyUpper, kBitLeft, false},
      {"blocking upper tile over grass", kGrass, kBlockUpper, kBitDown, false},
      {"upper tile without star decides alone", kRock, 10007, kBitDown, true},
      {"upper tile without star, bit missing", kGrass, 10007, kBitLeft, false},
      {"any direction with a vertical-only upper tile", kGrass, 10007, kBitNone, true},
      {"star tile: the lower tile's bit counts", 5003, 10006, kBitLeft, true},
      {"star tile: lower lacks the bit", 5003, 10006, kBitRight, false},
      {"star tile without the bit itself", kGrass, 10005, kBitDown, false},
      {"star over wall shape 20 stays open", kWallAuto + 20, 10006, kBitLeft, true},
      {"star over wall shape 46 stays open", kWallAuto + 46, 10006, kBitRight, true},
      {"star over wall shape 0 is closed", kWallAuto, 10006, kBitLeft, false},
      {"star over wall shape 44 is closed", kWallAuto + 44, 10006, kBitLeft, false},
      {"star over wall, any direction, shape 33", kWallAuto + 33, 10006, kBitNone, true},
      {"bit beyond the four directions", kGrass, kEmptyUpper, 9, false},
  };
  Enter(10, 10);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetLower(0, 0, c.lower);
    SetUpper(0, 0, c.upper);
    EXPECT_EQ(gameMap_.IsPassable(0, 0, c.bit, 0), c.passable);
  }
}

TEST_F(MapStateTest, ATileEventBelowTheHeroActsAsTheUpperTileUnlessItIsThroughOrTheMover) {
  auto& page = AddEvent(1, 3, 3);
  page.SpriteName.clear();
  page.SpriteIndex = 2;  // the blocking upper tile
  page.Layer = 0;
  auto& star = AddEvent(2, 4, 3);
  star.SpriteName.clear();
  star.SpriteIndex = 0;  // a star tile: the map's own tiles decide
  star.Layer = 0;
  Enter(0, 0);
  EXPECT_FALSE(gameMap_.IsPassable(3, 3, kBitLeft, 0));
  EXPECT_TRUE(gameMap_.IsPassable(3, 3, kBitLeft, 1));   // the event itself is not blocked by its tile
  EXPECT_FALSE(gameMap_.IsPassable(3, 3, kBitLeft, -1));  // the boat's mover id is no event's id
  EXPECT_TRUE(gameMap_.IsPassable(4, 3, kBitLeft, 0));
  Event(1).Through = 1;
  EXPECT_TRUE(gameMap_.IsPassable(3, 3, kBitLeft, 0));
  Event(1).Through = 0;
  Event(1).Active = 0;  // erased
  EXPECT_TRUE(gameMap_.IsPassable(3, 3, kBitLeft, 0));
}

TEST_F(MapStateTest, CharactersAreEventsThenThePartyThenVehiclesOnItsMap) {
  AddEvent(1, 1, 1);
  AddEvent(2, 2, 1);
  boat_.SetPosition(1, 5, 5);
  ship_.SetPosition(2, 5, 5);
  airship_.SetPosition(1, 6, 6);
  Enter(0, 0);
  ASSERT_EQ(gameMap_.CharacterCount(), 5);
  EXPECT_EQ(gameMap_.CharacterAt(0), &Event(1));
  EXPECT_EQ(gameMap_.CharacterAt(1), &Event(2));
  EXPECT_EQ(gameMap_.CharacterAt(2), &party_);
  EXPECT_EQ(gameMap_.CharacterAt(3), &boat_);
  EXPECT_EQ(gameMap_.CharacterAt(4), &airship_);
  EXPECT_EQ(gameMap_.CharacterAt(5), nullptr);
  EXPECT_EQ(gameMap_.CharacterAt(-1), nullptr);
  EXPECT_EQ(gameMap_.EventIdAt(2, 1), 2);
  EXPECT_EQ(gameMap_.EventIdAt(3, 1), 0);
}

TEST_F(MapStateTest, SetUpOfMapZeroIsAnError) {
  party_.MapId = 0;
  EXPECT_THROW(gameMap_.Setup(true), ELookupError);
}

TEST_F(MapStateTest, EncounterChanceGrowsWithTheCounter) {
  struct Case {
    int64_t counter, steps, rate;
    double perMille;
  } cases[] = {
      {100, 25, 100, 20.0},     // the first five steps on normal terrain: 20 in 1000
      {499, 25, 100, 20.0},
      {500, 25, 100, 1000.0 / 25 / 1.5},
      {1250, 25, 100, 1000.0 / 25 / 1.2},
      {2500, 25, 100, 1000.0 * 1.2 / 25},
      {5000, 25, 100, 1000.0 * 1.5 / 25},
      {100, 25, 50, 10.0},
      {100, 0, 100, 0.0},
  };
  for (const auto& c : cases) EXPECT_NEAR(EncounterChance(c.counter, c.steps, c.rate) * 1000, c.perMille, 1e-9);
}

TEST_F(MapStateTest, EncountersComeFromTheMapAndItsAreasAndAreSkippedWhileFlying) {
  tree_.Obtain(1).EncounterSteps = 1;  // every step rolls with a high chance
  tree_.Obtain(1).Encounters.Obtain(1).TroopId = 4;
  auto& area = tree_.Obtain(3);
  area.ParentId = 1;
  area.ItemType = TQelMapTreeItem::kArea;
  area.AreaRect = {0, 0, 5, 5};
  area.Encounters.Obtain(1).TroopId = 9;
  DataBase().Troops.Obtain(4);
  DataBase().Troops.Obtain(9);
  std::vector<int32_t>& troops = view_.Battles;
  Enter(10, 10);
  party_.EncounterCounter = 10000;  // the highest factor: 1.5 per step
  for (int i = 0; i < 50 && !party_.EncounterPending; ++i) gameMap_.EncounterStep();
  EXPECT_TRUE(party_.EncounterPending);
  EXPECT_EQ(party_.EncounterCounter, 0);
  for (int i = 0; i < 20; ++i) gameMap_.StartEncounter();
  EXPECT_EQ(troops, std::vector<int32_t>(20, 4));
  EXPECT_FALSE(party_.EncounterPending);
  party_.SetPosition(1, 2, 2);
  troops.clear();
  for (int i = 0; i < 200; ++i) gameMap_.StartEncounter();
  EXPECT_NE(std::count(troops.begin(), troops.end(), 9), 0);
  EXPECT_NE(std::count(troops.begin(), troops.end(), 4), 0);

  party_.Flying = 1;
  party_.EncounterCounter = 5;
  gameMap_.EncounterStep();
  EXPECT_EQ(party_.EncounterCounter, 5);
}

TEST_F(MapStateTest, HoldingCtrlSkipsTheEncounterRollOnlyInTestPlay) {
  tree_.Obtain(1).EncounterSteps = 25;
  DataBase().Terrains.Obtain(1).EncounterRate = 100;
  Enter(10, 10);
  input_.SetScriptedButtons(kButtonCtrl);
  input_.Update();
  for (const bool testPlay : {false, true}) {
    SCOPED_TRACE(testPlay);
    game_.Flags.TestPlayMode = testPlay;
    party_.EncounterCounter = 5;
    party_.EncounterPending = 0;
    gameMap_.EncounterStep();
    // A counted step adds the terrain's rate, or rolls an encounter and starts again at 0.
    EXPECT_EQ(party_.EncounterCounter == 5, testPlay);
  }
}

}  // namespace
}  // namespace kelvast
