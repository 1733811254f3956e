// The interpreter commands of battles, shops, inns, name input, menus, game over and the title.
#include <algorithm>
#include <string>

#include "data/DataBaseObj.h"
#include "script/LGD_ScripterCommands.h"
#include "shell/Globals.h"
#include "shell/LGD_System.h"

namespace kelvast {

namespace {

// Results the blocks leave for their branch lines.
constexpr int32_t kBattleNoBranch = 3;  // as the end-battle command leaves it: none of the three
constexpr int32_t kShopNoDeal = 1;
constexpr int32_t kInnStay = 0;
constexpr int32_t kInnDecline = 1;

// Until the battle and shop scenes exist their lines are passed over, but
// their branch lines must not follow whatever byte an earlier block left at
// this depth: a battle that did not happen runs none of its branches, a shop
// that did not open the one where nothing was bought.
void PassOverBattle(TScriptCommand& command) {
  NotYetHandled(command);
  command.Frame.BranchResult(command.Depth()) = kBattleNoBranch;
}
void PassOverShop(TScriptCommand& command) {
  NotYetHandled(command);
  command.Frame.BranchResult(command.Depth()) = kShopNoDeal;
}

// The inn's question: its greeting with the price over the gold window, then
// "stay" (greyed while the party cannot pay) and "cancel". The answer and the
// stay itself come in the interpreter's inn follow-up once the window is gone.
void Inn(TScriptCommand& command) {
  TScripterHost& host = Host();
  const int32_t price = command.Param(1);
  TBranchTarget answer = command.Frame.BranchTargetAt(command.Depth());
  if (price == 0) {
    answer.Store(kInnStay);
    host.MessageAskInn(0, answer);
    return;
  }
  // The vocabulary holds two sets of inn texts; any other set number shows the nearer one.
  const TQelVocabularyInn& texts =
      *DataBase().Vocabulary.InnTexts(std::clamp(command.Param(0), 0, TQelVocabulary::kInnCount - 1));
  BeginScriptMessage();
  // The leading "\$" brings up the gold window; 0x01 is a half-width gap.
  host.MessageAddLine("\\$" + texts.GreetingA + '\x01' + std::to_string(price) + DataBase().Vocabulary.Currency +
                      texts.GreetingB);
  if (!texts.GreetingC.empty()) host.MessageAddLine(texts.GreetingC);
  const bool canPay = host.PartyValue(TPartyCounter::Gold) >= price;
  host.MessageAddChoice((canPay ? "\\C[0]" : "\\C[3]") + texts.StayChoice);
  host.MessageAddChoice("\\C[0]" + texts.CancelChoice);
  // Until the player answers the inn counts as declined, so a question closed
  // without an answer never takes the party's gold.
  answer.Store(kInnDecline);
  command.Scripter.WaitingMessage = 1;
  host.MessageAskInn(price, answer);
}

// Once the message window is gone (the line waits for it): the game-over music,
// the fade, and the game-over scene.
void GameOver(TScriptCommand& command) {
  (void)command;
  if (GameSystem) GameSystem->PlayMusic(GameSystem->GameOverMusic(), false);
  Host().FadeOutScene(3);
  if (GameSystem) GameSystem->Scene = 7;
}

// Nothing after this line runs: the game starts over from its reset.
void ReturnToTitle(TScriptCommand& command) {
  (void)command;
  Host().ReturnToTitle();
}

// Branch lines of the blocks: only the body whose value the block left runs.
void Branch20710(TScriptCommand& command) { RunBranchIf(command, 0); }
void Branch20711(TScriptCommand& command) { RunBranchIf(command, 1); }
void Branch20712(TScriptCommand& command) { RunBranchIf(command, 2); }
void Branch20720(TScriptCommand& command) { RunBranchIf(command, 0); }
void Branch20721(TScriptCommand& command) { RunBranchIf(command, 1); }
void Branch20730(TScriptCommand& command) { RunBranchIf(command, kInnStay); }
void Branch20731(TScriptCommand& command) { RunBranchIf(command, kInnDecline); }

}  // namespace

std::span<const TCommandEntry> SceneCommands() {
  // Entries on NotYetHandled (or passing over with a result) wait for their scenes.
  static const TCommandEntry entries[] = {
      {10710, "start battle", PassOverBattle, true},
      {10720, "open shop", PassOverShop, true},
      {10730, "inn", Inn},
      {10740, "name input", NotYetHandled},
      {11910, "open save menu", NotYetHandled},
      {11950, "open main menu", NotYetHandled},
      {12420, "game over", GameOver},
      {12510, "return to title", ReturnToTitle},
      {20710, "battle branch: victory", Branch20710},
      {20711, "battle branch: escape", Branch20711},
      {20712, "battle branch: defeat", Branch20712},
      {20720, "shop branch: a deal", Branch20720},
      {20721, "shop branch: no deal", Branch20721},
      {20730, "inn branch: stay", Branch20730},
      {20731, "inn branch: decline", Branch20731},
  };
  return entries;
}

}  // namespace kelvast
