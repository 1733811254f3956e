// Field tables and helpers of the system, music, sound and battle-test party records.
#include "data/LD_System.h"

#include <limits>

namespace kelvast {

// ---- TQelMusic ----

const TFieldTable& TQelMusic::Fields() const {
  // The table is built once, on first use, and shared by every TQelMusic. Each entry ties a chunk
  // id to a member, a name and a default, so a new piece of music is silence with no fade-in, at
  // volume 100, tempo 100 and balance 50.
  static const TFieldTable table("TQelMusic", {
      Str<&TQelMusic::FileName>(1, "FileName", false, kSilentFileName),
      Int<&TQelMusic::FadeIn>(2, "FadeIn", 0),
      Int<&TQelMusic::Volume>(3, "Volume", 100),
      Int<&TQelMusic::Tempo>(4, "Tempo", 100),
      Int<&TQelMusic::Balance>(5, "Balance", 50),
  });
  return table;
}

void TQelMusic::Assign(const TCatalogBaseItem& source) {
  auto* music = dynamic_cast<const TQelMusic*>(&source);
  // A source of any other type falls back to the base class's Assign. A music source has its five
  // fields copied here.
  if (!music) return TCatalogBaseItem::Assign(source);
  FileName = music->FileName;
  FadeIn = music->FadeIn;
  Volume = music->Volume;
  Tempo = music->Tempo;
  Balance = music->Balance;
}

// Only the five music fields are compared. Nothing the base class holds takes part, so two records
// kept in different places can still be equal.
bool TQelMusic::Equals(const TQelMusic& other) const {
  return FileName == other.FileName && FadeIn == other.FadeIn && Volume == other.Volume &&
         Tempo == other.Tempo && Balance == other.Balance;
}

// ---- TQelSound ----

const TFieldTable& TQelSound::Fields() const {
  // Chunk 2 is skipped because a sound has no fade-in. The remaining ids match those of TQelMusic.
  static const TFieldTable table("TQelSound", {
      Str<&TQelSound::FileName>(1, "FileName", false, kSilentFileName),
      Int<&TQelSound::Volume>(3, "Volume", 100),
      Int<&TQelSound::Tempo>(4, "Tempo", 100),
      Int<&TQelSound::Balance>(5, "Balance", 50),
  });
  return table;
}

void TQelSound::Assign(const TCatalogBaseItem& source) {
  auto* sound = dynamic_cast<const TQelSound*>(&source);
  // Same fallback as TQelMusic::Assign. Only the four sound fields are copied.
  if (!sound) return TCatalogBaseItem::Assign(source);
  FileName = sound->FileName;
  Volume = sound->Volume;
  Tempo = sound->Tempo;
  Balance = sound->Balance;
}

// Like TQelMusic::Equals, this compares only the sound's own fields.
bool TQelSound::Equals(const TQelSound& other) const {
  return FileName == other.FileName && Volume == other.Volume && Tempo == other.Tempo &&
         Balance == other.Balance;
}

// ---- TQelTestPlayerItem ----

const TFieldTable& TQelTestPlayerItem::Fields() const {
  using T = TQelTestPlayerItem;
  // The five equipment slots are chunks 11 to 15. They share one name, and each is bound to its
  // own index of Equipment. A new member is actor 1 at level 1 with every slot 0.
  static const TFieldTable table("TQelTestPlayerItem", {
      Int<&T::ActorId>(1, "ActorId", 1),
      Int<&T::Level>(2, "Level", 1),
      IntAt<&T::Equipment, 0>(11, "Equipment", 0),
      IntAt<&T::Equipment, 1>(12, "Equipment", 0),
      IntAt<&T::Equipment, 2>(13, "Equipment", 0),
      IntAt<&T::Equipment, 3>(14, "Equipment", 0),
      IntAt<&T::Equipment, 4>(15, "Equipment", 0),
  });
  return table;
}

int32_t TQelTestPlayerItem::EquipmentOf(int slot) const {
  // Both ends are checked, so slot -1 or 5 gives 0, the same value as an empty slot.
  return slot >= 0 && slot < kSlotCount ? Equipment[static_cast<size_t>(slot)] : 0;
}

// ---- TQelSystem ----

const TFieldTable& TQelSystem::Fields() const {
  using T = TQelSystem;
  // Nested music and sound records are stored through their own field tables, and TestPlayers as a
  // list of TQelTestPlayerItem. The chunk ids skip whole ranges between groups, so new fields must
  // take ids that are not already used here.
  static const TFieldTable table("TQelSystem", {
      Str<&T::BoatGraphic>(11, "BoatGraphic", true),
      Str<&T::ShipGraphic>(12, "ShipGraphic", true),
      Str<&T::AirshipGraphic>(13, "AirshipGraphic", true),
      Int<&T::BoatIndex>(14, "BoatIndex", 0),
      Int<&T::ShipIndex>(15, "ShipIndex", 0),
      Int<&T::AirshipIndex>(16, "AirshipIndex", 0),
      Str<&T::TitleGraphic>(17, "TitleGraphic", true),
      Str<&T::GameOverGraphic>(18, "GameOverGraphic", true),
      Str<&T::SystemGraphic>(19, "SystemGraphic", true),
      Count<&T::StartPartyCount>(21, "StartPartyCount", 1),
      // A new game starts with actor 1 alone.
      Buffer<&T::StartParty>(22, "StartParty", 21, TElem::U16).WithReset([](TCatalogBaseItem& o) {
        // The bytes {1, 0} form one 16-bit element of value 1, which agrees with the
        // StartPartyCount default of 1. The 21 given to Buffer is the same id as the
        // StartPartyCount chunk.
        static_cast<T&>(o).StartParty = {1, 0};
      }),
      Record<&T::TitleMusic>(31, "TitleMusic"),
      Record<&T::BattleMusic>(32, "BattleMusic"),
      Record<&T::VictoryMusic>(33, "VictoryMusic"),
      Record<&T::InnMusic>(34, "InnMusic"),
      Record<&T::BoatMusic>(35, "BoatMusic"),
      Record<&T::ShipMusic>(36, "ShipMusic"),
      Record<&T::AirshipMusic>(37, "AirshipMusic"),
      Record<&T::GameOverMusic>(38, "GameOverMusic"),
      Record<&T::CursorSound>(41, "CursorSound"),
      Record<&T::DecisionSound>(42, "DecisionSound"),
      Record<&T::CancelSound>(43, "CancelSound"),
      Record<&T::BuzzerSound>(44, "BuzzerSound"),
      Record<&T::BattleStartSound>(45, "BattleStartSound"),
      Record<&T::EscapeSound>(46, "EscapeSound"),
      Record<&T::EnemyAttackSound>(47, "EnemyAttackSound"),
      Record<&T::EnemyDamageSound>(48, "EnemyDamageSound"),
      Record<&T::ActorDamageSound>(49, "ActorDamageSound"),
      Record<&T::EvasionSound>(50, "EvasionSound"),
      Record<&T::EnemyDefeatSound>(51, "EnemyDefeatSound"),
      Record<&T::ItemSound>(52, "ItemSound"),
      Fixed<&T::TeleportEraseTransition>(61, "TeleportEraseTransition"),
      Fixed<&T::TeleportShowTransition>(62, "TeleportShowTransition"),
      Fixed<&T::BattleStartEraseTransition>(63, "BattleStartEraseTransition"),
      Fixed<&T::BattleStartShowTransition>(64, "BattleStartShowTransition"),
      Fixed<&T::BattleEndEraseTransition>(65, "BattleEndEraseTransition"),
      Fixed<&T::BattleEndShowTransition>(66, "BattleEndShowTransition"),
      Int<&T::WindowBackTiled>(71, "WindowBackTiled", 0),
      Int<&T::FontSelect>(72, "FontSelect", 0),
      Int<&T::Option81>(81, "Option81", 1),
      Fixed<&T::Option82>(82, "Option82").WithReset([](TCatalogBaseItem& o) { static_cast<T&>(o).Option82 = 1; }),
      Str<&T::BattleTestBackground>(84, "BattleTestBackground", true),
      List<&T::TestPlayers>(85, "TestPlayers"),
      Int<&T::SaveCount>(91, "SaveCount", 0),
  });
  return table;
}

int32_t TQelSystem::StartPartyEntry(int64_t index) const {
  // The index is checked against StartPartyCount, not against the buffer's size. With a count of
  // 1, index 1 gives 0 even if StartParty holds more bytes.
  if (index < 0 || index >= StartPartyCount) return 0;
  return BufferElement(StartParty, TElem::U16, index, 0);
}

void TQelSystem::CountSave() {
  // The counter stops at the largest int32_t instead of overflowing, so it never turns negative.
  if (SaveCount < std::numeric_limits<int32_t>::max()) ++SaveCount;
}

}  // namespace kelvast
