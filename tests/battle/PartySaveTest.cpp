// The actors and the party in the save file: chunks 108 and 109, the header filled from the party, JSON.
#include <gtest/gtest.h>

#include "BattleFixture.h"

namespace kelvast {
namespace {

class PartySaveTest : public BattleFixture {
 protected:
  // Starts from the fixture's party, which the JSON check below shows as kAlex alone, and changes
  // one thing of each kind the save holds: a second member, a database face, an actor's name,
  // level and HP, a skill, an item and gold.
  void Play() {
    PartyInfo->AddMember(kBea);
    DataBase().Actors.Obtain(kBea).FaceName = "Faces";
    DataBase().Actors.Obtain(kBea).FaceIndex = 6;
    Actors->Actor(kAlex).SetName("Zed");
    // Three levels on top of the starting level 1 give the level 4 the tests check.
    Actors->Actor(kAlex).GainLevels(3, false);
    Actors->Actor(kAlex).HP = 77;
    Actors->Actor(kEve).LearnSkill(kFire);
    PartyInfo->GainItem(kPotion, 3);
    PartyInfo->GainGold(500);
  }
};

TEST_F(PartySaveTest, TheGameStateRoundTripsThroughTheSaveFile) {
  Play();
  // FillHeader copies the leader and faces into Header, so the encoded header matches the party.
  save_->FillHeader();
  auto bytes = save_->Encode();
  // Reset clears the game state, as the zero gold shows, so only Decode can bring the checked
  // values back.
  save_->Reset();
  EXPECT_EQ(PartyInfo->Gold, 0);
  save_->Decode(bytes);
  EXPECT_EQ(Actors->Actor(kAlex).GetName(), "Zed");
  EXPECT_EQ(Actors->Actor(kAlex).Level, 4);
  EXPECT_TRUE(Actors->Actor(kEve).KnowsSkill(kFire));
  EXPECT_EQ(PartyInfo->MemberId(1), kBea);
  EXPECT_EQ(PartyInfo->ItemCount(kPotion), 3);
  EXPECT_EQ(PartyInfo->Gold, 500);
  EXPECT_EQ(save_->Encode(), bytes) << "read and written again, the file is the same";

  auto json = save_->ToJson();
  ASSERT_TRUE(json.contains("TQelgPlayer"));
  ASSERT_TRUE(json.contains("TQelgPartyInfo"));
  EXPECT_EQ(json["TQelgPartyInfo"]["Members"], nlohmann::ordered_json::array({kAlex, kBea})) << "the start party shows";
  EXPECT_EQ(json["TQelgPlayer"][0]["Name"], "Zed") << "an actor shows what differs from its new-game state";
  // The second actor was never changed, so its JSON leaves Level out.
  EXPECT_FALSE(json["TQelgPlayer"][1].contains("Level"));
  save_->FromJson(json);
  EXPECT_EQ(save_->Encode(), bytes);
}

TEST_F(PartySaveTest, TheHeaderDescribesTheLeaderAndTheFaces) {
  Play();
  save_->FillHeader();
  EXPECT_NE(save_->Header.SaveTime, 0);
  EXPECT_EQ(save_->Header.LeaderName, "Zed");
  EXPECT_EQ(save_->Header.LeaderLevel, 4);
  EXPECT_EQ(save_->Header.LeaderHP, 77);
  // Slot 1 is the second member, kBea, whose face Play set in the database; slot 2 has no member
  // and stays empty.
  EXPECT_EQ(save_->Header.FaceName(1), "Faces");
  EXPECT_EQ(save_->Header.FaceIndex(1), 6);
  EXPECT_EQ(save_->Header.FaceName(2), "");

  // With both members gone, FillHeader must zero every leader and face field rather than keep the
  // earlier ones.
  PartyInfo->RemoveMember(kAlex);
  PartyInfo->RemoveMember(kBea);
  save_->FillHeader();
  EXPECT_EQ(save_->Header.LeaderName, "");
  EXPECT_EQ(save_->Header.LeaderLevel, 0);
  EXPECT_EQ(save_->Header.LeaderHP, 0);
  EXPECT_EQ(save_->Header.FaceName(0), "");
  EXPECT_EQ(save_->Header.FaceIndex(1), 0);
}

TEST_F(PartySaveTest, AHeaderReadLeavesThePartyAlone) {
  Play();
  save_->FillHeader();
  auto bytes = save_->Encode();
  save_->Reset();
  PartyInfo->GainGold(42);
  // HeaderOnly is a member of save_ and stays set until cleared, so it is turned off right after
  // the one decode that needs it.
  save_->HeaderOnly = true;
  save_->Decode(bytes);
  save_->HeaderOnly = false;
  EXPECT_EQ(save_->Header.LeaderName, "Zed");
  EXPECT_EQ(PartyInfo->Gold, 42);
  // Level 1 is the reset level: the header-only decode did not apply the saved level 4.
  EXPECT_EQ(Actors->Actor(kAlex).Level, 1);
}

}  // namespace
}  // namespace kelvast
