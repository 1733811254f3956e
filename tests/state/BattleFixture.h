// A small database of actors, items, skills, conditions and attributes, with a test game's state built on it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "data/DataBaseObj.h"
#include "state/GameState.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_SaveData.h"
#include "support/TestGame.h"

namespace kelvast {

// Items by id: each a kind the tests need.
inline constexpr int32_t kSword = 1, kShield = 2, kArmor = 3, kHelmet = 4, kRing = 5, kAxe = 6, kPotion = 7,
                        kDagger = 8, kHerb = 9, kTonic = 10, kItemCount = 10;
// Actors: Alex (plain), Bea (two weapons), Cid, Dee, Eve.
inline constexpr int32_t kAlex = 1, kBea = 2, kCid = 3, kDee = 4, kEve = 5, kActorCount = 5;
// Skills.
inline constexpr int32_t kHeal = 1, kFire = 2, kSlash = 3, kSkillCount = 3;
// Attributes: a weapon attribute and a magic one.
inline constexpr int32_t kEdge = 1, kFlame = 2;

// The game's random streams are seeded 7.
class BattleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& db = DataBase();
    db.Vocabulary.LevelWord = "Level";
    db.Vocabulary.LevelUp = "up!";
    db.Vocabulary.SkillLearned = " learnt";
    db.Vocabulary.NormalState = "Normal";
    db.Vocabulary.CmdSkill = "Skill";

    const char* names[] = {"Alex", "Bea", "Cid", "Dee", "Eve"};
    for (int32_t id = 1; id <= kActorCount; ++id) {
      auto& actor = db.Actors.Obtain(id);
      actor.Name = names[id - 1];
      actor.Title = "Hero";
      actor.FaceName = "";
    }
    db.Actors.Obtain(kBea).TwoWeapons = 1;
    // Alex at level 1: 100 HP, 20 MP, attack 120, defense 40, mind 30, agility 20.
    SetLevelOne(kAlex, {100, 20, 120, 40, 30, 20});

    for (int32_t id = 1; id <= kItemCount; ++id) db.Items.Obtain(id).Name = "Item" + std::to_string(id);
    auto item = [&](int32_t id, uint8_t type) -> TQelItemItem& {
      auto& record = db.Items.Obtain(id);
      record.ItemType = type;
      return record;
    };
    item(kSword, TQelItemItem::kWeapon).AttackBonus = 10;
    item(kSword, TQelItemItem::kWeapon).HitRate = 95;
    item(kShield, TQelItemItem::kShield).DefenseBonus = 5;
    item(kArmor, TQelItemItem::kArmor).DefenseBonus = 7;
    item(kHelmet, TQelItemItem::kHelmet).DefenseBonus = 3;
    item(kRing, TQelItemItem::kAccessory).MindBonus = 2;
    item(kAxe, TQelItemItem::kWeapon).TwoHanded = 1;
    item(kAxe, TQelItemItem::kWeapon).HitRate = 80;
    item(kPotion, TQelItemItem::kMedicine);
    item(kDagger, TQelItemItem::kWeapon).HitRate = 99;
    item(kHerb, TQelItemItem::kMedicine).Uses = 3;
    item(kTonic, TQelItemItem::kSeed);

    for (int32_t id = 1; id <= kSkillCount; ++id) db.Skills.Obtain(id).Name = "Skill" + std::to_string(id);
    db.Skills.Obtain(kHeal).Name = "Heal";
    db.Skills.Obtain(kHeal).Scope = 3;
    db.Skills.Obtain(kHeal).AffectHP = 1;
    db.Skills.Obtain(kFire).Name = "Fire";
    db.Skills.Obtain(kFire).MPCost = 5;

    for (int32_t id = 1; id <= 9; ++id) db.Conditions.Obtain(id).Name = "Condition" + std::to_string(id);
    auto& edge = db.Attributes.Obtain(kEdge);
    edge.AttributeType = 0;
    SetRates(edge, {200, 150, 100, 50, 0});
    auto& flame = db.Attributes.Obtain(kFlame);
    flame.AttributeType = 1;
    SetRates(flame, {300, 200, 100, 50, 10});

    // A new game on this database: the actors and the start party follow it.
    game_.Game.Reset();
  }

  TQelDataBase& DataBase() { return game_.DataBase; }
  TGameState& State() { return game_.State(); }
  TQelgSystem& System() { return game_.System(); }
  TQelgPlayer& Actors() { return game_.State().Actors; }
  TQelgPartyInfo& Party() { return game_.State().Party; }
  TQelgSaveData& SaveData() { return game_.Game.SaveData; }

  void SetLevelOne(int32_t actorId, std::array<int, 6> values) {
    auto& actor = DataBase().Actors.Obtain(actorId);
    for (int p = 0; p < 6; ++p)
      actor.Curves[static_cast<size_t>(p * TQelPlayerItem::kMaxCurveLevel)] = static_cast<uint16_t>(values[p]);
  }
  static void SetRates(TQelAttribItem& attribute, std::array<int32_t, 5> rates) {
    attribute.RateA = rates[0];
    attribute.RateB = rates[1];
    attribute.RateC = rates[2];
    attribute.RateD = rates[3];
    attribute.RateE = rates[4];
  }
  TQelStatusItem& Condition(int32_t id) { return DataBase().Conditions.Obtain(id); }

  // A new-game actor after the database changes of a test.
  TQelgPlayerItem& Fresh(int32_t actorId) {
    auto& actor = Actors().Actor(actorId);
    actor.Reset();
    return actor;
  }

  test::TTestGame game_;
};

}  // namespace kelvast
