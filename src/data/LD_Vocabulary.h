// The vocabulary: every word and message the player shows, with the shop and inn texts.
#pragma once

#include <array>
#include <string>

#include "data/Catalog.h"

namespace kelvast {

// Chunk id and name of every single term, in chunk order.
#define KELVAST_VOCABULARY_TERMS(X) \
  X(1, EncounterSuffix) \
  X(2, FirstStrike) \
  X(3, EscapeSuccess) \
  X(4, EscapeFailure) \
  X(5, Victory) \
  X(6, Defeat) \
  X(7, ExpReceived) \
  X(8, GoldFoundPrefix) \
  X(9, GoldFoundSuffix) \
  X(10, ItemFound) \
  X(11, AttackSuffix) \
  X(12, CriticalOnEnemy) \
  X(13, CriticalOnActor) \
  X(14, DefendSuffix) \
  X(15, ObserveSuffix) \
  X(16, ChargeSuffix) \
  X(17, SelfDestructSuffix) \
  X(18, EnemyEscapeSuffix) \
  X(19, TransformSuffix) \
  X(20, EnemyDamaged) \
  X(21, EnemyUndamaged) \
  X(22, ActorDamaged) \
  X(23, ActorUndamaged) \
  X(24, SkillFailureA) \
  X(25, SkillFailureB) \
  X(26, SkillFailureC) \
  X(27, SkillFailureD) \
  X(28, ItemUseSuffix) \
  X(29, HPMPGained) \
  X(30, StatRaised) \
  X(31, StatLowered) \
  X(32, DrainFromEnemy) \
  X(33, DrainFromActor) \
  X(34, ResistanceRaised) \
  X(35, ResistanceLowered) \
  X(36, LevelUp) \
  X(37, SkillLearned) \
  X(92, Possessed) \
  X(93, EquippedLabel) \
  X(95, Currency) \
  X(101, CmdFight) \
  X(102, CmdAuto) \
  X(103, CmdEscape) \
  X(104, CmdAttack) \
  X(105, CmdDefend) \
  X(106, CmdItem) \
  X(107, CmdSkill) \
  X(108, CmdEquipment) \
  X(110, CmdSave) \
  X(112, CmdQuit) \
  X(114, CmdNewGame) \
  X(115, CmdContinue) \
  X(117, CmdShutdown) \
  X(123, LevelWord) \
  X(124, HPWord) \
  X(125, MPWord) \
  X(126, NormalState) \
  X(127, ExpShort) \
  X(128, LevelShort) \
  X(129, HPShort) \
  X(130, MPShort) \
  X(131, MPCostLabel) \
  X(132, AttackWord) \
  X(133, DefenseWord) \
  X(134, MindWord) \
  X(135, AgilityWord) \
  X(136, WeaponWord) \
  X(137, ShieldWord) \
  X(138, ArmorWord) \
  X(139, HelmetWord) \
  X(140, AccessoryWord) \
  X(146, SavePrompt) \
  X(147, LoadPrompt) \
  X(148, FileWord) \
  X(151, QuitQuestion) \
  X(152, QuitYes) \
  X(153, QuitNo)

// The texts of one kind of shop (the shop command's type 0, 1 or 2).
struct TQelVocabularyShop {
  std::string Greeting;     // first line on entering
  std::string Regreeting;   // first line after a deal
  std::string BuyChoice;
  std::string SellChoice;
  std::string LeaveChoice;
  std::string BuyWhat;
  std::string BuyHowMany;
  std::string BuyDone;
  std::string SellWhat;
  std::string SellHowMany;
  std::string SellDone;
};

// The texts of one kind of inn (the inn command's type 0 or 1).
struct TQelVocabularyInn {
  std::string GreetingA;    // before the price
  std::string GreetingB;    // after the price and the currency
  std::string GreetingC;    // second line
  std::string StayChoice;
  std::string CancelChoice;
};

class TQelVocabulary : public TCatalogBaseItem {
  KELVAST_RECORD(TQelVocabulary)
 public:
  static constexpr int kShopCount = 3;
  static constexpr int kInnCount = 2;

#define KELVAST_VOCABULARY_MEMBER(id, name) std::string name;
  KELVAST_VOCABULARY_TERMS(KELVAST_VOCABULARY_MEMBER)
#undef KELVAST_VOCABULARY_MEMBER

  std::array<TQelVocabularyShop, kShopCount> Shops;
  std::array<TQelVocabularyInn, kInnCount> Inns;

  TQelVocabulary() { Reset(); }

  // The texts of shop type 0..2 or inn type 0..1; none for any other type.
  const TQelVocabularyShop* ShopTexts(int type) const;
  const TQelVocabularyInn* InnTexts(int type) const;
};

}  // namespace kelvast
