// The actors and the party in the save file: chunks 108 and 109, the header filled from the party, JSON.
#include <gtest/gtest.h>

#include "BattleFixture.h"

namespace kelvast {
namespace {

// Every test here starts from the same game state that Play builds.
class PartySaveTest : public BattleFixture {
 protected:
  // Play changes the party, one actor's record and the actors so the state differs from a new
  // game. Adding Bea puts her at party position 1, after Alex from the start party.
  void Play() {
    Party().AddMember(kBea);
    DataBase().Actors.Obtain(kBea).FaceName = "Faces";
    DataBase().Actors.Obtain(kBea).FaceIndex = 6;
    Actors().Actor(kAlex).SetName("Zed");
    // Alex starts at level 1, so gaining 3 levels silently leaves him at level 4. Both the round
    // trip and the header expect that level.
    Actors().Actor(kAlex).GainLevels(3, false);
    Actors().Actor(kAlex).HP = 77;
    Actors().Actor(kEve).LearnSkill(kFire);
    Party().GainItem(kPotion, 3);
    Party().GainGold(500);
  }
};

TEST_F(PartySaveTest, TheGameStateRoundTripsThroughTheSaveFile) {
  Play();
  // The header is filled from the party before encoding, so its chunk carries the current leader
  // and faces.
  SaveData().FillHeader();
  auto bytes = SaveData().Encode();
  // Reset returns to new-game state. The gold check proves the decode below restores the gold
  // rather than it surviving in memory.
  SaveData().Reset();
  EXPECT_EQ(Party().Gold, 0);
  SaveData().Decode(bytes);
  EXPECT_EQ(Actors().Actor(kAlex).GetName(), "Zed");
  EXPECT_EQ(Actors().Actor(kAlex).Level, 4);
  EXPECT_TRUE(Actors().Actor(kEve).KnowsSkill(kFire));
  EXPECT_EQ(Party().MemberId(1), kBea);
  EXPECT_EQ(Party().ItemCount(kPotion), 3);
  EXPECT_EQ(Party().Gold, 500);
  // Encoding again after decoding must give identical bytes, so nothing is lost or reordered on
  // the way through.
  EXPECT_EQ(SaveData().Encode(), bytes) << "read and written again, the file is the same";

  auto json = SaveData().ToJson();
  ASSERT_TRUE(json.contains("TQelgPlayer"));
  ASSERT_TRUE(json.contains("TQelgPartyInfo"));
  EXPECT_EQ(json["TQelgPartyInfo"]["Members"], nlohmann::ordered_json::array({kAlex, kBea})) << "the start party shows";
  EXPECT_EQ(json["TQelgPlayer"][0]["Name"], "Zed") << "an actor shows what differs from its new-game state";
  // Bea's actor entry has no Level key because her level equals her new-game level.
  EXPECT_FALSE(json["TQelgPlayer"][1].contains("Level"));
  // Reading the JSON back must give the same bytes as the original encode.
  SaveData().FromJson(json);
  EXPECT_EQ(SaveData().Encode(), bytes);
}

TEST_F(PartySaveTest, TheHeaderDescribesTheLeaderAndTheFaces) {
  Play();
  SaveData().FillHeader();
  EXPECT_NE(State().Header.SaveTime, 0);
  EXPECT_EQ(State().Header.LeaderName, "Zed");
  EXPECT_EQ(State().Header.LeaderLevel, 4);
  EXPECT_EQ(State().Header.LeaderHP, 77);
  // The header's faces follow party positions: position 1 is Bea, whose record face was set in
  // Play. Position 2 is past the two-member party and stays empty.
  EXPECT_EQ(State().Header.FaceName(1), "Faces");
  EXPECT_EQ(State().Header.FaceIndex(1), 6);
  EXPECT_EQ(State().Header.FaceName(2), "");

  Party().RemoveMember(kAlex);
  Party().RemoveMember(kBea);
  // With no members left, refilling the header zeroes the leader fields and clears every face.
  SaveData().FillHeader();
  EXPECT_EQ(State().Header.LeaderName, "");
  EXPECT_EQ(State().Header.LeaderLevel, 0);
  EXPECT_EQ(State().Header.LeaderHP, 0);
  EXPECT_EQ(State().Header.FaceName(0), "");
  EXPECT_EQ(State().Header.FaceIndex(1), 0);
}

TEST_F(PartySaveTest, AHeaderReadLeavesThePartyAlone) {
  Play();
  SaveData().FillHeader();
  auto bytes = SaveData().Encode();
  SaveData().Reset();
  Party().GainGold(42);
  // DecodeHeader reads only the header chunk. The gold gained after Reset stays at 42, and Alex
  // stays at his new-game level of 1.
  SaveData().DecodeHeader(bytes);
  EXPECT_EQ(State().Header.LeaderName, "Zed");
  EXPECT_EQ(Party().Gold, 42);
  EXPECT_EQ(Actors().Actor(kAlex).Level, 1);
}

}  // namespace
}  // namespace kelvast
