// The hooks between the world, the party state, the message window and the field scene.
#include "shell/GameLinks.h"

#include <cstdint>
#include <limits>

#include "battle/LGD_PartyInfo.h"
#include "battle/LGD_Player.h"
#include "script/LGD_ScripterGameHost.h"
#include "shell/Globals.h"
#include "shell/MessageWindow.h"
#include "world/LGD_Party.h"
#include "world/LGD_Screen.h"
#include "world/LGD_WorldLinks.h"
#include "world/LS_Field.h"

namespace kelvast {

// Each hook reads the globals when it is called, not when it is connected, so each one checks them
// for null on every call. The field scene's parts are connected only if FieldScene exists at this
// moment.
void ConnectGameLinks() {
  ConnectScreenLinks(WorldLinks);
  if (FieldScene != nullptr) ConnectScreenParts(FieldScene->Parts);
  // Both answer false when there is no party info.
  WorldLinks.HasItem = [](int32_t itemId) { return PartyInfo != nullptr && PartyInfo->HasItem(itemId); };
  WorldLinks.IsMember = [](int32_t actorId) { return PartyInfo != nullptr && PartyInfo->IsMember(actorId); };
  WorldLinks.TimerSeconds = [] {
    // Without a running timer a timer condition never holds.
    if (PartyInfo == nullptr || !PartyInfo->TimerActive) return std::numeric_limits<int32_t>::max();
    return PartyInfo->TimerSeconds();
  };
  // Returns false, leaving the outputs untouched, when there is no party info or no member in the
  // first slot.
  WorldLinks.LeaderSprite = [](std::string& name, int32_t& index, int32_t& transparency) {
    const TQelgPlayerItem* leader = PartyInfo != nullptr ? PartyInfo->Member(0) : nullptr;
    if (leader == nullptr) return false;
    name = leader->GetCharsetName();
    index = leader->GetCharsetIndex();
    transparency = leader->GetCharsetTransparency();
    return true;
  };
  // Counts the step, lets every member's step conditions act, flashes the screen if any of them
  // asked for it, then runs the field's game-over check.
  WorldLinks.PartyStepped = [] {
    if (PartyInfo == nullptr) return;
    PartyInfo->CountStep();
    bool flash = false;
    for (int i = 0; i < PartyInfo->MemberCount; ++i) {
      // The call sits left of || so that every member's effects run. Putting flash first would
      // skip the remaining members once one of them returned true.
      if (TQelgPlayerItem* member = PartyInfo->Member(i)) flash = member->StepConditionEffects(PartyInfo->Steps) || flash;
    }
    if (flash && WorldLinks.FlashScreen) WorldLinks.FlashScreen(31, 10, 6, 20, 10);
    if (FieldScene != nullptr) FieldScene->CheckGameOver();
  };
  // A negative amount heals every member. A positive amount hurts every member that is not immune
  // to terrain damage. For example, -5 gives GainHP(5) to each member.
  WorldLinks.TerrainDamage = [](int32_t damage) {
    if (PartyInfo == nullptr) return;
    for (int i = 0; i < PartyInfo->MemberCount; ++i) {
      TQelgPlayerItem* member = PartyInfo->Member(i);
      if (member == nullptr) continue;
      // The value is widened before negating, so INT32_MIN does not overflow.
      if (damage < 0) member->GainHP(-int64_t{damage});
      else if (!member->NoTerrainDamage()) member->LoseHP(damage, true);
    }
  };
  WorldLinks.MessageShowing = [] { return MessageWindow != nullptr && MessageWindow->IsCreated(); };
  ConnectScripterLinks();

  // The window's party hooks are set only if the window exists at connect time.
  if (MessageWindow != nullptr) {
    TMessageParty& party = MessageWindow->Party;
    // Actor id 0 is used when there is no party info. Gold falls back to 0 the same way.
    party.LeaderActorId = [] { return PartyInfo != nullptr ? PartyInfo->MemberId(0) : 0; };
    party.ActorName = [](int32_t id) -> std::optional<std::string> {
      if (Actors == nullptr) return std::nullopt;
      if (const TQelgPlayerItem* actor = Actors->FindById(id)) return actor->GetName();
      return std::nullopt;
    };
    party.LeaderScreenY = []() -> std::optional<int32_t> {
      if (PartyCharacter == nullptr) return std::nullopt;
      return PartyCharacter->ScreenY();
    };
    party.Gold = [] { return PartyInfo != nullptr ? PartyInfo->Gold : 0; };
  }
}

// Clears every hook that ConnectGameLinks set and gives the window's party hooks their default
// state.
void DisconnectGameLinks() {
  DisconnectScreenLinks(WorldLinks);
  WorldLinks.HasItem = nullptr;
  WorldLinks.IsMember = nullptr;
  WorldLinks.TimerSeconds = nullptr;
  WorldLinks.LeaderSprite = nullptr;
  WorldLinks.PartyStepped = nullptr;
  WorldLinks.TerrainDamage = nullptr;
  WorldLinks.MessageShowing = nullptr;
  DisconnectScripterLinks();
  if (MessageWindow != nullptr) MessageWindow->Party = TMessageParty{};
}

}  // namespace kelvast
