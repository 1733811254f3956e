// The party: members, inventory rules, gold and timer clamps, turn tests, party figures and the saved record.
#include <gtest/gtest.h>

#include "BattleFixture.h"

namespace kelvast {
namespace {

// Each test works on the party of the fixture's new game, reached through party_.
class PartyInfoTest : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    // party_ is taken after the base SetUp, whose Reset has built the state it points into. It
    // stays valid for the test because it lives in game_.
    party_ = &Party();
  }
  // The ids are listed in slot order, one for each of the InventoryCount slots.
  std::vector<int32_t> Inventory() const {
    std::vector<int32_t> ids;
    for (int i = 0; i < party_->InventoryCount; ++i) ids.push_back(party_->ItemIdAt(i));
    return ids;
  }
  std::vector<int32_t> MemberIds() const {
    std::vector<int32_t> ids;
    for (int i = 0; i < party_->MemberCount; ++i) ids.push_back(party_->MemberId(i));
    return ids;
  }
  TQelgPartyInfo* party_ = nullptr;
};

TEST_F(PartyInfoTest, ANewGameStartsWithTheDatabasesStartParty) {
  auto& system = DataBase().System;
  system.StartPartyCount = 4;
  // StartParty holds each actor id followed by a 0 entry. NewGame keeps Cid and Alex, drops the
  // unknown actor 9 and the second Cid, and clears the gold and the potion gained before.
  system.StartParty = {3, 0, 1, 0, 9, 0, 3, 0};  // Cid, Alex, an actor that does not exist, Cid again
  party_->GainGold(50);
  party_->GainItem(kPotion, 1);
  party_->NewGame();
  EXPECT_EQ(MemberIds(), (std::vector<int32_t>{kCid, kAlex}));
  EXPECT_EQ(party_->Gold, 0);
  EXPECT_EQ(party_->InventoryCount, 0);
}

TEST_F(PartyInfoTest, MembersJoinUpToFourAndMoveUpWhenOneLeaves) {
  // Removing Alex empties the party, so the new game's party held Alex alone.
  party_->RemoveMember(kAlex);
  EXPECT_EQ(party_->MemberCount, 0);
  // The repeated Alex is not added twice. Once four members have joined, Eve, 0 and 99 are all
  // dropped.
  for (int32_t id : {kAlex, kBea, kAlex, kCid, kDee, kEve, 0, 99}) party_->AddMember(id);
  EXPECT_EQ(MemberIds(), (std::vector<int32_t>{kAlex, kBea, kCid, kDee}));
  // Removing Eve, who never joined, changes nothing. Removing Alex moves Bea, Cid and Dee up one
  // slot each.
  party_->RemoveMember(kEve);
  party_->RemoveMember(kAlex);
  EXPECT_EQ(MemberIds(), (std::vector<int32_t>{kBea, kCid, kDee}));
  EXPECT_EQ(party_->Member(0)->Id, kBea);
  // Member gives nullptr for an index at MemberCount or below 0.
  EXPECT_EQ(party_->Member(3), nullptr);
  EXPECT_EQ(party_->Member(-1), nullptr);
  EXPECT_TRUE(party_->IsMember(kDee));
  EXPECT_FALSE(party_->IsMember(kAlex));
}

TEST_F(PartyInfoTest, ItemsAreCappedAt99AndKeptInIdOrder) {
  // Gaining 150 clamps the count to 99, and a further gain stays at 99. Losing all 99 frees the
  // slot.
  party_->GainItem(7, 150);
  EXPECT_EQ(party_->ItemCount(7), 99);
  party_->GainItem(7, 1);
  EXPECT_EQ(party_->ItemCount(7), 99);
  party_->LoseItem(7, 99);
  EXPECT_EQ(party_->InventoryCount, 0);

  // Although gained in the order 9, 3, 5, the slots are kept sorted by id.
  for (int32_t id : {9, 3, 5}) party_->GainItem(id, 1);
  EXPECT_EQ(Inventory(), (std::vector<int32_t>{3, 5, 9}));

  // Ids outside the database, non-positive and huge amounts.
  for (int32_t id : {0, -1, kItemCount + 1, 70000}) party_->GainItem(id, 5);
  party_->GainItem(4, 0);
  party_->GainItem(4, -3);
  EXPECT_EQ(Inventory(), (std::vector<int32_t>{3, 5, 9}));
  // Amounts as large as 2^40 and INT64_MAX clamp to 99 without overflowing. A negative loss
  // changes nothing, while a loss of INT64_MAX empties the slot.
  party_->GainItem(4, int64_t{1} << 40);
  EXPECT_EQ(party_->ItemCount(4), 99);
  party_->GainItem(4, INT64_MAX);
  EXPECT_EQ(party_->ItemCount(4), 99);
  party_->LoseItem(4, -5);
  EXPECT_EQ(party_->ItemCount(4), 99);
  party_->LoseItem(4, INT64_MAX);
  EXPECT_EQ(party_->ItemCount(4), 0);
  party_->LoseItem(6, 1);  // not held
  EXPECT_EQ(Inventory(), (std::vector<int32_t>{3, 5, 9}));
  // ItemIdAt and ItemCountAt give 0 for a slot index past the count or below 0.
  EXPECT_EQ(party_->ItemIdAt(3), 0);
  EXPECT_EQ(party_->ItemCountAt(-1), 0);
}

TEST_F(PartyInfoTest, UsesAreSpentPieceByPiece) {
  // Two uses of the herb, 3 uses a piece, spend 2 uses of one piece. The count stays 2 and
  // ItemUsesAt records the 2 spent uses.
  party_->GainItem(kHerb, 2);  // 3 uses a piece
  party_->UseItem(kHerb);
  party_->UseItem(kHerb);
  EXPECT_EQ(party_->ItemCount(kHerb), 2);
  EXPECT_EQ(party_->ItemUsesAt(0), 2);
  party_->LoseItem(kHerb, 0);
  EXPECT_EQ(party_->ItemUsesAt(0), 2) << "an amount of 0 changes nothing";
  party_->GainItem(kHerb, 1);
  party_->LoseItem(kHerb, 1);
  // Gaining to 3 pieces and then losing one drops the spent uses back to 0.
  EXPECT_EQ(party_->ItemUsesAt(0), 0) << "losing a piece resets the spent uses";
  party_->LoseItem(kHerb, 1);
  // With one piece left, its three uses consume it and the slot disappears.
  for (int i = 0; i < 3; ++i) party_->UseItem(kHerb);
  EXPECT_EQ(party_->InventoryCount, 0) << "the third use spends the last piece";

  DataBase().Items.Obtain(kPotion).Uses = 0;  // unlimited: never consumed
  party_->GainItem(kPotion, 1);
  for (int i = 0; i < 5; ++i) party_->UseItem(kPotion);
  EXPECT_EQ(party_->ItemCount(kPotion), 1);
}

TEST_F(PartyInfoTest, GoldStaysBetween0And999999) {
  // Gold is clamped to [0, 999999]. A negative gain subtracts and a negative loss adds. Even
  // INT64_MIN works both ways: gaining it gives 0 and losing it gives 999999, with no overflow on
  // negation.
  struct Case {
    int32_t start;
    bool gain;
    int64_t n;
    int32_t gold;
  } cases[] = {
      {0, true, 500, 500},         {999000, true, 5000, 999999}, {100, true, -500, 0},
      {100, false, 30, 70},        {100, false, 500, 0},          {999000, false, -5000, 999999},
      {5, true, int64_t{1} << 40, 999999}, {5, false, int64_t{1} << 40, 0}, {5, false, -(int64_t{1} << 62), 999999},
      {5, true, INT64_MAX, 999999},        {5, true, INT64_MIN, 0},          {5, false, INT64_MIN, 999999},
      {5, false, INT64_MAX, 0},
  };
  for (const auto& c : cases) {
    party_->Gold = c.start;
    if (c.gain) party_->GainGold(c.n);
    else party_->LoseGold(c.n);
    EXPECT_EQ(party_->Gold, c.gold) << c.start << (c.gain ? " + " : " - ") << c.n;
  }
}

TEST_F(PartyInfoTest, TimerCountsDownAndStopsAtZero) {
  party_->SetTimer(1);
  party_->StartTimer(true, false);
  int ticks = 0, refreshes = 0;
  // SetTimer(1) stores 119 ticks. Sixty ticks bring it to 59, whose shown second is 0, and the
  // timer then turns inactive and hidden. TickTimer reports true only on that one change of the
  // shown second.
  while (party_->TimerActive && ticks < 1000) {
    if (party_->TickTimer()) ++refreshes;
    ++ticks;
  }
  EXPECT_EQ(ticks, 60);
  EXPECT_EQ(refreshes, 1) << "the events look again when the shown second changes";
  EXPECT_EQ(party_->TimerSeconds(), 0);
  EXPECT_EQ(party_->TimerVisible, 0);
  // A stopped timer's tick reports no change.
  EXPECT_FALSE(party_->TickTimer());

  struct Case {
    int64_t seconds;
    int32_t timer;
  } cases[] = {{0, 59}, {-1, 0}, {-100, 0}, {5999, 359999}, {6000, 359999}, {int64_t{1} << 40, 359999},
               {-(int64_t{1} << 62), 0}};
  for (const auto& c : cases) {
    party_->SetTimer(c.seconds);
    EXPECT_EQ(party_->Timer, c.timer) << c.seconds;
  }
  party_->SetTimer(6000);
  party_->StartTimer(false, true);
  party_->StopTimer();
  // StopTimer keeps the stored ticks and leaves TimerInBattle at 0.
  EXPECT_EQ(party_->Timer, 359999) << "stopping keeps the time";
  EXPECT_EQ(party_->TimerInBattle, 0);
}

TEST_F(PartyInfoTest, TurnTestsOfMonstersAndBattlePages) {
  struct Case {
    int64_t interval, start;
    std::vector<int32_t> trueOn;
  } cases[] = {
      {0, 3, {3}},
      {2, 1, {1, 3, 5, 7}},
      {2, 0, {0, 2, 4, 6}},
      {3, 2, {2, 5}},
  };
  for (const auto& c : cases) {
    std::vector<int32_t> on;
    for (int32_t turn = 0; turn <= 7; ++turn) {
      party_->Turns = turn;
      if (party_->IsTurn(c.interval, c.start)) on.push_back(turn);
    }
    EXPECT_EQ(on, c.trueOn) << c.interval << " " << c.start;
  }
  party_->Turns = 5;
  // ResetTurns sets the count to 0 and CountTurn raises it to 1.
  party_->ResetTurns();
  party_->CountTurn();
  EXPECT_EQ(party_->Turns, 1);
  // A negative interval with INT64_MIN as the start still matches every turn, and computing turn
  // minus start must not overflow.
  EXPECT_TRUE(party_->IsTurn(-1, INT64_MIN)) << "every turn, without overflowing the remainder";
  // Steps saturates at INT32_MAX instead of wrapping.
  party_->Steps = 2147483647;
  party_->CountStep();
  EXPECT_EQ(party_->Steps, 2147483647);
}

TEST_F(PartyInfoTest, FatigueOfFivePartyStates) {
  // Alex: 100 HP / 20 MP. Cid: 40 HP / 40 MP (default curve at level 1).
  struct Case {
    const char* state;
    std::vector<int32_t> members;
    int32_t alexHP, alexMP, cidHP, cidMP;
    bool noMP;
    int32_t fatigue;
  } cases[] = {
      {"full HP and MP", {kAlex, kCid}, 100, 20, 40, 40, false, 0},
      {"no HP and MP left", {kAlex, kCid}, 0, 0, 0, 0, false, 100},
      {"half HP and half MP", {kAlex, kCid}, 50, 10, 20, 20, false, 50},
      {"no MP at all, full HP", {kAlex}, 100, 0, 0, 0, true, 34},
      {"empty party", {}, 0, 0, 0, 0, false, 0},
  };
  for (const auto& c : cases) {
    // Each case rebuilds the party from its own member list and sets HP and MP directly on the
    // actors.
    party_->RemoveMember(kAlex);
    party_->RemoveMember(kCid);
    for (int32_t id : c.members) party_->AddMember(id);
    auto& alex = Actors().Actor(kAlex);
    auto& cid = Actors().Actor(kCid);
    alex.MaxMPBonus = c.noMP ? -20 : 0;
    alex.HP = c.alexHP;
    alex.MP = c.alexMP;
    cid.HP = c.cidHP;
    cid.MP = c.cidMP;
    EXPECT_EQ(party_->Fatigue(), c.fatigue) << c.state;
  }
  // With no members, both averages fall back to 1 and no one can be commanded.
  EXPECT_EQ(party_->AverageLevel(), 1) << "an empty party";
  EXPECT_EQ(party_->AverageAgility(), 1);
  EXPECT_FALSE(party_->AnyCommandable());
}

TEST_F(PartyInfoTest, AveragesOfTheMembers) {
  party_->AddMember(kCid);
  Actors().Actor(kAlex).GainLevels(4, false);  // level 5
  Actors().Actor(kCid).GainLevels(1, false);   // level 2
  // Levels 5 and 2 average to 3, since 7 / 2 truncates. The agility average is the truncated mean
  // of the default curve at each member's level.
  EXPECT_EQ(party_->AverageLevel(), 3);
  EXPECT_EQ(party_->AverageAgility(), (TQelPlayerItem::DefaultCurve(5, 5) + TQelPlayerItem::DefaultCurve(5, 2)) / 2);
  EXPECT_TRUE(party_->AnyCommandable());
  // Once Alex is AI-controlled and Cid carries a condition with Restriction 1, no member can be
  // commanded.
  DataBase().Actors.Obtain(kAlex).AIControlled = 1;
  Condition(3).Restriction = 1;
  Actors().Actor(kCid).AddCondition(3);
  EXPECT_FALSE(party_->AnyCommandable());
}

TEST_F(PartyInfoTest, ItemUseDependsOnTheScene) {
  auto& db = DataBase();
  auto& special = db.Items.Obtain(kTonic);
  special.ItemType = TQelItemItem::kSpecial;
  special.SkillId = kHeal;
  auto& book = db.Items.Obtain(kDagger);  // a switch item for this test
  book.ItemType = TQelItemItem::kSwitch;
  book.UsableOnField = 1;
  db.Items.Obtain(kHerb).MapOnly = 1;

  struct Case {
    uint8_t scene;
    int32_t item;
    bool usable;
  } cases[] = {
      {1, kPotion, true},  {1, kTonic, true},   {1, kDagger, true}, {1, kSword, false}, {1, 0, false},
      {2, kPotion, true},  {2, kHerb, false},   {2, kTonic, true},  {2, kDagger, false}, {2, kArmor, false},
      {0, kPotion, false}, {3, kPotion, false},
  };
  for (const auto& c : cases) {
    System().Scene = c.scene;
    EXPECT_EQ(party_->ItemUsableNow(c.item), c.usable) << int(c.scene) << " " << c.item;
  }

  // A healing special item in the menu needs a member who may use it and can act.
  System().ChangeScene(TSceneId::Menu);
  special.ActorSetCount = 1;
  // An actor set that does not admit Alex makes the healing special item unusable in the menu. The
  // potion, a medicine, stays usable for him.
  special.ActorSet = {0};
  EXPECT_FALSE(party_->ItemUsableNow(kTonic));
  EXPECT_FALSE(Actors().Actor(kAlex).CanUseItem(kTonic));
  EXPECT_TRUE(Actors().Actor(kAlex).CanUseItem(kPotion)) << "medicine ignores the actor set";
  EXPECT_FALSE(Actors().Actor(kAlex).CanUseItem(0));
}

TEST_F(PartyInfoTest, SavedRecordRoundTrips) {
  party_->AddMember(kDee);
  party_->GainItem(kHerb, 4);
  party_->UseItem(kHerb);
  party_->GainItem(kSword, 2);
  party_->GainGold(1234);
  party_->SetTimer(10);
  party_->StartTimer(true, true);
  party_->CountBattle();
  party_->CountVictory();
  party_->CountEscape();
  party_->CountStep();
  auto bytes = party_->Encode();

  TQelgPartyInfo copy(State());
  TByteReader reader(bytes);
  copy.ReadFromStream(reader);
  // Re-encoding the loaded copy must reproduce the exact bytes.
  EXPECT_EQ(copy.Encode(), bytes);
  EXPECT_EQ(copy.MemberId(1), kDee);
  EXPECT_EQ(copy.ItemCount(kHerb), 4);
  // The sword, id 1, sorts before the herb, id 9, so the herb is slot 1 and carries its one spent
  // use.
  EXPECT_EQ(copy.ItemUsesAt(1), 1);
  EXPECT_EQ(copy.Gold, 1234);
  // 10 seconds are stored as 10 × 60 + 59 = 659 ticks.
  EXPECT_EQ(copy.Timer, 659);
  EXPECT_EQ(copy.Battles, 1);
  EXPECT_EQ(copy.Victories, 0) << "victories are never saved";
}

TEST_F(PartyInfoTest, ADamagedSaveCannotBreakTheInventoryRules) {
  // Six members with a duplicate and an actor the game lacks; items out of order, duplicated, empty and over 99; gold and timer out of range.
  TQelgPartyInfo hostile(State());
  hostile.MemberCount = 6;
  // Member ids each have a 0 entry after them. Loading drops the repeated 1 and the unknown 77,
  // which leaves 1, 2, 3 and 4.
  hostile.Members = {1, 0, 2, 0, 1, 0, 77, 0, 3, 0, 4, 0};
  hostile.InventoryCount = 5;
  hostile.ItemIds = {9, 0, 3, 0, 9, 0, 0, 0, 5, 0};
  // The loader sorts the slots and merges them. Item 3 with 250 caps at 99, and the two item-9
  // slots of 60 and 50 merge to 110, which also caps at 99. Id 0 and the empty item-5 slot are
  // dropped, leaving two slots.
  hostile.ItemCounts = {60, 250, 50, 7, 0};
  hostile.ItemUses = {0, 0, 0, 0, 0};
  hostile.Gold = -5;
  hostile.Timer = 5000000;
  auto bytes = hostile.Encode();
  TQelgPartyInfo loaded(State());
  TByteReader reader(bytes);
  loaded.ReadFromStream(reader);
  std::vector<int32_t> members;
  for (int i = 0; i < loaded.MemberCount; ++i) members.push_back(loaded.MemberId(i));
  EXPECT_EQ(members, (std::vector<int32_t>{1, 2, 3, 4}));
  ASSERT_EQ(loaded.InventoryCount, 2);
  EXPECT_EQ(loaded.ItemIdAt(0), 3);
  EXPECT_EQ(loaded.ItemCountAt(0), 99);
  EXPECT_EQ(loaded.ItemIdAt(1), 9);
  EXPECT_EQ(loaded.ItemCountAt(1), 99);
  // Gold of -5 is raised to 0, and the timer is capped at 359999.
  EXPECT_EQ(loaded.Gold, 0);
  EXPECT_EQ(loaded.Timer, 359999);
}

}  // namespace
}  // namespace kelvast
