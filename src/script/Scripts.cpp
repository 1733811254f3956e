// The interpreters of a running game: what they answer the world, the characters and actors commands name, the message window's answers and the save chunks.
#include "script/Scripts.h"

#include <algorithm>
#include <utility>

#include "data/DataBaseObj.h"
#include "data/Errors.h"
#include "data/LD_Map.h"
#include "world/LGD_Event.h"

namespace kelvast {

TScripts::TScripts(TWorld& world, TQelMessageWindow& window, TQelMessagePool& pool)
    : World(world),
      State(world.State),
      Services(world.Services),
      MessageWindow(window),
      MessagePool(pool),
      Interpreter(*this),
      CommonEvents(*this),
      BattleInterpreter(*this) {}

TScripts::~TScripts() = default;

TScriptScenes& TScripts::Scenes() const {
  // Scenes() may only be called once scenes_ is set. Before that it raises an assertion failure
  // instead of returning a null reference.
  if (scenes_ == nullptr) AssertionFailure("Scripts");
  return *scenes_;
}

// ---- Parallel processes of event pages ----

void TScripts::ForgetOtherMapsParallel() {
  // Interpreters of another map's events never run on this one.
  const int32_t mapId = World.PartyCharacter.MapId;
  // parallel_ is keyed only by event id. Clearing it on a map change keeps event 3 of one map from
  // continuing the script of event 3 of the last map.
  if (mapId != parallelMapId_) {
    parallel_.clear();
    parallelMapId_ = mapId;
  }
}

// Called for each parallel event with a page. The interpreter is created on first use, and it
// restarts the page's script whenever its last run has ended, so the script loops. It is stepped
// once per call.
void TScripts::RunParallel(const TQelgEventItem& event) {
  if (!event.Page) return;
  ForgetOtherMapsParallel();
  auto& scripter = parallel_[event.Id];
  if (!scripter) scripter = std::make_unique<TQelgRegularScripter>(*this);
  if (!scripter->IsRunning()) scripter->Start(event.Id, event.Page->Script);
  scripter->Update();
}

void TScripts::ResetParallel(const TQelgEventItem& event) {
  ForgetOtherMapsParallel();
  // Only an interpreter that already exists is reset. An event that never ran in parallel is left
  // alone.
  if (auto it = parallel_.find(event.Id); it != parallel_.end()) it->second->Reset();
}

void TScripts::DetachFromEvents() {
  Interpreter.DetachFromEvents();
  CommonEvents.DetachFromEvents();
}

// ---- Characters and actors ----

TQelgCharacter& TScripts::CharacterByCode(int32_t code, int32_t frameEventId) const {
  // Code 10005 stands for the event of the calling frame. Any code that names no character throws
  // instead of returning null.
  TQelgCharacter* character = World.CharacterByCode(code == 10005 ? frameEventId : code);
  if (character == nullptr) throw ELookupError("Invalid Event!");
  return *character;
}

TQelgPlayerItem& TScripts::ActorOf(int32_t actorId) const { return State.Actors.Actor(actorId); }

int32_t TScripts::ActorValue(int32_t actorId, TActorQuantity quantity) const {
  const TQelgPlayerItem& actor = ActorOf(actorId);
  switch (quantity) {
    case TActorQuantity::Level: return actor.Level;
    case TActorQuantity::Exp: return actor.Exp;
    case TActorQuantity::HP: return actor.HP;
    case TActorQuantity::MP: return actor.MP;
    case TActorQuantity::MaxHP: return actor.MaxHP();
    case TActorQuantity::MaxMP: return actor.MaxMP();
    case TActorQuantity::Attack: return actor.Attack();
    case TActorQuantity::Defense: return actor.Defense();
    case TActorQuantity::Mind: return actor.Mind();
    case TActorQuantity::Agility: return actor.Agility();
    case TActorQuantity::Equipment0: return actor.EquipmentAt(0);
    case TActorQuantity::Equipment1: return actor.EquipmentAt(1);
    case TActorQuantity::Equipment2: return actor.EquipmentAt(2);
    case TActorQuantity::Equipment3: return actor.EquipmentAt(3);
    case TActorQuantity::Equipment4: return actor.EquipmentAt(4);
  }
  // Reached only for a quantity the switch does not list.
  return 0;
}

int32_t TScripts::MonsterValue(int32_t index, TMonsterQuantity quantity) const {
  // Outside a battle the troop is empty and every monster reads 0.
  const auto& troop = State.TroopUnits;
  // The index is compared in 64 bits against the troop size, and an empty slot counts like a
  // missing one.
  if (index < 0 || index >= static_cast<int64_t>(troop.size()) || troop[static_cast<size_t>(index)] == nullptr)
    return 0;
  const TQelgUnitItem& monster = *troop[static_cast<size_t>(index)];
  switch (quantity) {
    case TMonsterQuantity::HP: return monster.HP;
    case TMonsterQuantity::MP: return monster.MP;
    case TMonsterQuantity::MaxHP: return monster.MaxHP();
    case TMonsterQuantity::MaxMP: return monster.MaxMP();
    case TMonsterQuantity::Attack: return monster.Attack();
    case TMonsterQuantity::Defense: return monster.Defense();
    case TMonsterQuantity::Mind: return monster.Mind();
    case TMonsterQuantity::Agility: return monster.Agility();
  }
  return 0;
}

int32_t TScripts::PartyValue(TPartyCounter counter) const {
  const TQelgPartyInfo& party = State.Party;
  switch (counter) {
    case TPartyCounter::Gold: return party.Gold;
    case TPartyCounter::TimerSeconds: return party.TimerSeconds();
    case TPartyCounter::Members: return party.MemberCount;
    case TPartyCounter::Battles: return party.Battles;
    case TPartyCounter::Victories: return party.Victories;
    case TPartyCounter::Defeats: return party.Defeats;
    case TPartyCounter::Escapes: return party.Escapes;
  }
  return 0;
}

void TScripts::ChangeActor(int32_t actorId, TActorChange change, int64_t value, int64_t argument) {
  TQelgPlayerItem& actor = ActorOf(actorId);
  std::vector<std::string> messages;
  switch (change) {
    // Only gaining experience or levels returns messages, with argument as the flag. The messages
    // go to the pool in their order after the change.
    case TActorChange::GainExp: messages = actor.GainExp(value, argument != 0); break;
    case TActorChange::LoseExp: actor.LoseExp(value); break;
    case TActorChange::GainLevels: messages = actor.GainLevels(value, argument != 0); break;
    case TActorChange::LoseLevels: actor.LoseLevels(value); break;
    case TActorChange::RaiseBonus: actor.ChangeBonus(static_cast<int>(argument), value); break;
    case TActorChange::LowerBonus: actor.LoseBonus(static_cast<int>(argument), value); break;
    case TActorChange::LearnSkill: actor.LearnSkill(static_cast<int32_t>(value)); break;
    case TActorChange::ForgetSkill: actor.ForgetSkill(static_cast<int32_t>(value)); break;
    case TActorChange::Equip: actor.Equip(static_cast<int>(argument), static_cast<int32_t>(value)); break;
    case TActorChange::Unequip: actor.Unequip(static_cast<int>(value)); break;
    case TActorChange::GainHP: actor.GainHP(value); break;
    case TActorChange::LoseHP: actor.LoseHP(value, argument != 0); break;
    case TActorChange::GainMP: actor.GainMP(value); break;
    case TActorChange::LoseMP: actor.LoseMP(value); break;
    case TActorChange::AddCondition: actor.AddCondition(static_cast<int32_t>(value)); break;
    case TActorChange::RemoveCondition: actor.RemoveCondition(static_cast<int32_t>(value)); break;
    case TActorChange::RecoverAll: actor.RecoverAll(); break;
  }
  for (std::string& line : messages) MessagePool.Add(std::move(line));
}

// ---- Map events and characters ----

const TQelEventScriptList* TScripts::TakeStartedEvent(int32_t& eventId, bool& startedByKey) {
  for (TQelgEventItem& event : World.Map.Events) {
    if (!event.Started) continue;
    // The first started event in map order is taken, and its flag is cleared before the active
    // check. The start of an erased event or one with no page is therefore used up, with eventId
    // still set while the result is null.
    event.Started = 0;
    eventId = event.Id;
    startedByKey = event.StartedByKey != 0;
    if (!event.Active || !event.Page) return nullptr;
    return &event.Page->Script;
  }
  return nullptr;
}

bool TScripts::EventErased(int32_t eventId) const {
  // An id that names no event counts as not erased.
  const TQelgEventItem* event = World.Map.Events.FindById(eventId);
  return event && !event->Active;
}

void TScripts::EraseEvent(int32_t eventId) {
  if (TQelgEventItem* event = World.Map.Events.FindById(eventId)) event->Active = 0;
}

void TScripts::EventScriptEnded(int32_t eventId) {
  if (TQelgEventItem* event = World.Map.Events.FindById(eventId)) {
    event->UpdateFacing();
    event->Busy = 0;
  }
}

bool TScripts::ForcedRoutesRunning() const {
  const TQelgMap& map = World.Map;
  for (int32_t i = 0; i < map.CharacterCount(); ++i) {
    const TQelgCharacter* character = map.CharacterAt(i);
    // True while any character runs a forced route that has not finished.
    if (character && character->ForcedRouteActive && !character->ForcedRouteDone) return true;
  }
  return false;
}

bool TScripts::VehicleTransitionRunning() const {
  const TQelgParty& party = World.PartyCharacter;
  // True while the party boards or leaves a vehicle, or while the airship is still ascending or
  // descending.
  if (party.Boarding || party.Leaving) return true;
  return World.Airship.AscendCount > 0 || World.Airship.DescendCount > 0;
}

// ---- The message window's answers ----

void TScripts::AskChoice(int32_t cancelValue, const TBranchTarget& target) {
  // An answer another script has not collected yet still reaches its own frame.
  CollectChoice();
  choiceAnswer_ = kNoAnswer;
  choiceTarget_ = target;
  // Below 255, so a cancel answer (CancelValue - 1) never reads as "no answer".
  MessageWindow.CancelValue = std::clamp(cancelValue, 0, 255);
  // The window writes its answer into choiceAnswer_ through this pointer. CollectChoice later
  // moves that answer into the target.
  MessageWindow.ChoiceResult = &choiceAnswer_;
}

void TScripts::CollectChoice() {
  // With no answer there is nothing to store. Otherwise both fields are reset, so a second call
  // does nothing.
  if (choiceAnswer_ == kNoAnswer) return;
  choiceTarget_.Store(choiceAnswer_);
  choiceAnswer_ = kNoAnswer;
  choiceTarget_ = TBranchTarget();
}

void TScripts::AskNumber(int32_t digits, int32_t variableId) {
  MessageWindow.NumberDigits = digits;
  MessageWindow.NumberVariable = variableId;
}

void TScripts::CloseMessage() {
  // Closing is skipped for a window that was never created.
  if (MessageWindow.IsCreated()) MessageWindow.Close();
}

void TScripts::AskInn(int32_t price, const TBranchTarget& target) {
  innTarget_ = target;
  // The question takes the window's answer as a choice list does; a free stay asks nothing.
  if (price != 0) AskChoice(2, target);
  MessageWindow.InnCheck = true;
  MessageWindow.InnPrice = price;
}

void TScripts::FinishInnCheck() {
  MessageWindow.InnCheck = false;
  const int32_t price = MessageWindow.InnPrice;
  // Collecting first stores the answer into innTarget_ when it refers to the same frame. The
  // exchange then empties innTarget_, so each question is judged once.
  CollectChoice();
  // A frame ended since (the answer is dropped) never rests; neither does a
  // question closed without an answer, whose byte still says "declined".
  if (std::exchange(innTarget_, TBranchTarget()).Read() != 0) return;
  // An answer that reads 0 takes the price from the party's gold, then rests through the scenes.
  State.Party.LoseGold(price);
  Scenes().InnRest();
}

// ---- Saved state ----

bool TScripts::MapUnchangedSinceSave() const {
  // The party's save count equals the map data's save count only when that count has not moved
  // since the save.
  return World.PartyCharacter.MapSaveCount == Services.MapData.SaveCount;
}

bool TScripts::DatabaseUnchangedSinceSave() const {
  return World.PartyCharacter.DataBaseSaveCount == Services.DataBase.System.SaveCount;
}

std::vector<TSaveChunk> TScripts::SaveChunks() {
  // The interpreter is saved as chunk 113 and the common events as chunk 114. The common events
  // reset on a new game and complete after loading. The battle interpreter has no id and is marked
  // not saved.
  return {
      {.Id = 113, .Object = &Interpreter},
      {.Id = 114, .List = &CommonEvents, .NewGame = [this] { CommonEvents.Reset(); },
       .Complete = [this] { CommonEvents.Complete(); }},
      {.Object = &BattleInterpreter, .Saved = false},
  };
}

// ---- Commands passed over ----

bool TScripts::PassOver(int32_t code) { return passedOver_[code]++ == 0; }

int32_t TScripts::PassedOverCount(int32_t code) const {
  // Counts every PassOver call for the code. PassOver compares the old count, so it is true only
  // on the first call.
  auto it = passedOver_.find(code);
  return it == passedOver_.end() ? 0 : it->second;
}

}  // namespace kelvast
