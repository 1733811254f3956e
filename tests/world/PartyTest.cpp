// The party character and vehicles: steering, the menu call, test-play pass-through, boarding, the airship's flight, pan and saved state.
#include "WorldFixture.h"

#include "data/Stream.h"

namespace kelvast {
namespace {

class PartyTest : public WorldTest {
 protected:
  // A lake: water from column 8 rightward.
  void Lake() {
    // Columns 8 to 19 of rows 0 to 14 become water.
    for (int32_t y = 0; y < 15; ++y)
      for (int32_t x = 8; x < 20; ++x) SetLower(x, y, kWater);
  }
};

TEST_F(PartyTest, HeldDirectionsWalkAndScrollTheCameraWithTheParty) {
  BuildMap(40, 30);
  Enter(15, 10);
  int32_t scroll = gameMap_.ScrollX;
  // One tile takes eight updates; the camera moves 256, one 16-pixel tile in 1/16 units.
  Steps(8, kButtonRight);
  EXPECT_EQ(party_.X, 16);
  EXPECT_EQ(party_.MoveRemaining, 0);
  EXPECT_EQ(gameMap_.ScrollX, scroll + 256);
  party_.CameraFollows = 0;  // a locked camera lets the party walk off
  Steps(8, kButtonRight);
  EXPECT_EQ(gameMap_.ScrollX, scroll + 256);
}

TEST_F(PartyTest, TheMenuKeyWaitsForTheStepAndIsForgottenWhileAScriptRuns) {
  Enter(5, 5);
  Step(kButtonRight);
  // Cancel mid-step only marks MenuCalling; the scene is still the field.
  Step(kButtonRight | kButtonCancel);
  EXPECT_TRUE(party_.MenuCalling);
  EXPECT_TRUE(system_.InScene(TSceneId::Field));
  // Two updates plus these six complete the eight-update step.
  Steps(6);  // the step ends here; the menu opens on the next standing update
  EXPECT_TRUE(system_.InScene(TSceneId::Field));
  Step();
  EXPECT_TRUE(system_.InScene(TSceneId::Menu));
  system_.ChangeScene(TSceneId::Field);
  TStubWorldScripts& scripts = UseStubScripts();
  scripts.Running = true;
  Step(kButtonCancel);
  Step();
  EXPECT_FALSE(party_.MenuCalling);
  scripts.Running = false;
  // The cancel press made while the script ran has no effect after it stops.
  Steps(2);
  EXPECT_TRUE(system_.InScene(TSceneId::Field));
}

TEST_F(PartyTest, CtrlWalksThroughWallsOnlyInTestPlay) {
  SetLower(6, 5, kRock);
  Enter(5, 5);
  Step(kButtonRight | kButtonCtrl);
  // Outside test play the rock blocks and no step starts.
  EXPECT_EQ(party_.MoveRemaining, 0);
  game_.Flags.TestPlayMode = true;
  Step(kButtonRight | kButtonCtrl);
  EXPECT_EQ(party_.X, 6);
  // The party passes the wall without its Through flag being set.
  EXPECT_FALSE(party_.Through);
}

TEST_F(PartyTest, TheDecisionKeyReachesAcrossACounter) {
  // The party faces up from 5,5 across the counter tiles at 5,4 and 5,3.
  AddEvent(1, 5, 2);  // the clerk, three tiles up behind the counter
  SetUpper(5, 4, kCounterUpper);
  SetUpper(5, 3, kCounterUpper);
  Enter(5, 5);
  party_.Direction = party_.Facing = kDirUp;
  Step(kButtonDecision);
  EXPECT_TRUE(Event(1).Started);
}

TEST_F(PartyTest, BoardingTheBoatSetsAboardAfterOneStepAndLeavingWalksOff) {
  Lake();
  boat_.SetPosition(1, 8, 5);
  // The ship is at 8,6, not ahead of the party, so the boat is boarded.
  ship_.SetPosition(1, 8, 6);
  Enter(7, 5);
  party_.Direction = party_.Facing = kDirRight;
  Step(kButtonDecision);
  EXPECT_EQ(party_.VehicleKind, kVehicleBoat);
  EXPECT_TRUE(party_.Boarding);
  EXPECT_FALSE(party_.Aboard);
  // Seven more updates after the press finish the eight-update boarding step.
  Steps(7);
  EXPECT_TRUE(party_.Aboard);
  EXPECT_EQ(party_.Facing, kDirLeft);
  EXPECT_EQ(party_.Speed, boat_.Speed);
  // On the water, the boat goes where walking cannot.
  Steps(8, kButtonRight);
  EXPECT_EQ(party_.X, 9);
  EXPECT_EQ(boat_.X, 9);
  // Back to the shore and off.
  Steps(8, kButtonLeft);
  party_.Direction = kDirLeft;
  Step(kButtonDecision);
  EXPECT_FALSE(party_.Aboard);
  EXPECT_TRUE(party_.Leaving);
  EXPECT_EQ(party_.VehicleKind, kOnFoot);
  // The party walks one tile to the shore at 7; the boat stays at 8, facing left.
  Steps(8);
  EXPECT_EQ(party_.X, 7);
  EXPECT_EQ(boat_.X, 8);
  EXPECT_EQ(boat_.Facing, kDirLeft);
}

TEST_F(PartyTest, TheShipWinsWhenBothVehiclesStandAhead) {
  Lake();
  boat_.SetPosition(1, 8, 5);
  // Both vehicles share the tile ahead; the ship is chosen.
  ship_.SetPosition(1, 8, 5);
  Enter(7, 5);
  party_.Direction = party_.Facing = kDirRight;
  Step(kButtonDecision);
  EXPECT_EQ(party_.VehicleKind, kVehicleShip);
}

TEST_F(PartyTest, AirshipTakeOffLastsThirtyTwoFramesAndARefusedLandingClimbsAgain) {
  airship_.SetPosition(1, 5, 5);
  Enter(5, 5);
  Step(kButtonDecision);
  EXPECT_EQ(party_.VehicleKind, kVehicleAirship);
  EXPECT_TRUE(party_.Flying);
  int frames = 0;
  // The frame cap stops the loop if the ascent never ends; 32 frames match 256 at 8 per frame.
  while (airship_.AscendCount > 0 && frames < 100) {
    Step(kButtonRight);
    ++frames;
    EXPECT_EQ(party_.X, 5);  // nothing else while taking off
  }
  EXPECT_EQ(frames, 32);
  // Speed 5 takes four updates per tile.
  Steps(4, kButtonRight);  // the airship flies at speed 5
  EXPECT_EQ(party_.X, 6);
  EXPECT_EQ(airship_.X, 6);
  // Flying over water, where landing is forbidden.
  SetLower(6, 5, kWater);
  Step(kButtonDecision);
  // Landing on water is refused after the full descent, and the airship climbs again.
  EXPECT_EQ(airship_.DescendCount, 256);
  Steps(32);
  EXPECT_EQ(airship_.DescendCount, 0);
  EXPECT_EQ(airship_.AscendCount, 256);
  EXPECT_TRUE(party_.Flying);
  // Lets the new climb finish before the landing over grass.
  Steps(32);
  // Over grass it lands.
  SetLower(6, 5, kGrass);
  Step(kButtonDecision);
  Steps(32);
  EXPECT_FALSE(party_.Flying);
  EXPECT_FALSE(airship_.Flying);
  EXPECT_EQ(party_.VehicleKind, kOnFoot);
  EXPECT_EQ(party_.Facing, kDirDown);
}

TEST_F(PartyTest, AirshipShadowAndRaiseFollowTheFlight) {
  airship_.SetPosition(1, 5, 5);
  Enter(5, 5);
  const std::vector<int32_t>& strengths = view_.ShadowStrengths;
  Step(kButtonDecision);
  for (int i = 0; i < 32; ++i) {
    airship_.Draw();
    Step();
  }
  view_.Draws.clear();
  airship_.Draw();
  ASSERT_GE(strengths.size(), 2u);
  EXPECT_EQ(strengths.front(), 0);
  // The shadow grows by 8 per drawn frame up to 256.
  EXPECT_EQ(strengths[1], 8);
  EXPECT_EQ(strengths.back(), 256);
  ASSERT_EQ(view_.Draws.size(), 1u);
  EXPECT_EQ(view_.Draws.back().Character, &airship_);
  EXPECT_EQ(airship_.ScreenY() - view_.Draws.back().Y, 16) << "raised sixteen pixels at full height";
}

TEST_F(PartyTest, PanMovesTheCameraAtItsSpeedAndCountsItsFrames) {
  BuildMap(60, 45);
  Enter(30, 22);
  party_.Pan(3, 2, 4);  // two tiles left at 32 per frame
  // Two tiles are 512 in 1/16; at 32 per frame that takes 16 frames.
  EXPECT_EQ(party_.PanFrames(), 16);
  int32_t scroll = gameMap_.ScrollX;
  Steps(16);
  EXPECT_EQ(party_.PanX, kPanCentreX + 512);
  // PanX and ScrollX move by the same 512 in opposite directions.
  EXPECT_EQ(gameMap_.ScrollX, scroll - 512);
  EXPECT_EQ(party_.PanFrames(), 0);
  // Both ends are clamped: 99 gives 128, and -5 gives 4.
  party_.ResetPan(99);  // speeds beyond the table saturate
  EXPECT_EQ(party_.PanSpeed, 128);
  party_.ResetPan(-5);
  EXPECT_EQ(party_.PanSpeed, 4);
}

TEST_F(PartyTest, EnteringAMapAppliesTheTreesMusicPermissionsAndBackground) {
  auto& item = tree_.Obtain(2);
  item.ParentId = 1;
  tree_.Obtain(1).SavePermission = 2;
  tree_.Obtain(1).BackdropType = 2;
  tree_.Obtain(1).BackdropName = "Forest";
  item.TeleportPermission = 1;
  system_.TeleportAllowed = 0;
  // Map 2's permissions and backdrop come from its own tree item or from parent 1.
  Enter(1, 1, 2);
  EXPECT_EQ(system_.SaveAllowed, 0);
  EXPECT_EQ(system_.TeleportAllowed, 1);
  EXPECT_EQ(system_.EscapeAllowed, 1);
  EXPECT_EQ(system_.BattleBackdrop, "Forest");
}

TEST_F(PartyTest, SavedPartyAndVehiclesRoundTripAndClampTheirValues) {
  Enter(5, 5);
  party_.PanSpeed = 0;
  party_.WalkSpeed = 17;
  party_.VehicleKind = 9;
  party_.EncounterCounter = 1234;
  auto bytes = party_.Encode();
  TQelgParty copy(world_);
  TByteReader reader(bytes);
  copy.ReadFromStream(reader);
  // Reading clamps out-of-range values: pan speed 0 to 1, walk speed 17 to 6, vehicle kind 9 to 3.
  EXPECT_EQ(copy.PanSpeed, 1);
  EXPECT_EQ(copy.WalkSpeed, 6);
  EXPECT_EQ(copy.VehicleKind, 3);
  EXPECT_EQ(copy.EncounterCounter, 1234);
  EXPECT_EQ(copy.X, 5);
  EXPECT_EQ(copy.MapSaveCount, map_.SaveCount);

  ship_.AscendCount = 999;
  ship_.GraphicNameOverride = "Galleon";
  auto shipBytes = ship_.Encode();
  TQelgShip shipCopy(world_, 2);
  TByteReader shipReader(shipBytes);
  shipCopy.ReadFromStream(shipReader);
  EXPECT_EQ(shipCopy.VehicleKind, 2);
  // The ascent count is clamped to 256, and the graphic override becomes the sprite name.
  EXPECT_EQ(shipCopy.AscendCount, 256);
  EXPECT_EQ(shipCopy.SpriteName, "Galleon");
}

}  // namespace
}  // namespace kelvast
