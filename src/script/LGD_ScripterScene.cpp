// The interpreter commands of battles, shops, inns, name input, menus, game over and the title.
#include <algorithm>
#include <string>

#include "data/DataBaseObj.h"
#include "data/CommandCodes.h"
#include "script/LGD_ScripterCommands.h"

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
  const int32_t price = command.Param(1);
  TBranchTarget answer = command.Frame.BranchTargetAt(command.Depth());
  if (price == 0) {
    answer.Store(kInnStay);
    command.Scripts().AskInn(0, answer);
    return;
  }
  // The vocabulary holds two sets of inn texts; any other set number shows the nearer one.
  const TQelVocabularyInn& texts =
      *command.DataBase().Vocabulary.InnTexts(std::clamp(command.Param(0), 0, TQelVocabulary::kInnCount - 1));
  BeginScriptMessage(command);
  // The leading "\$" brings up the gold window; 0x01 is a half-width gap.
  command.Window().AddLine("\\$" + texts.GreetingA + '\x01' + std::to_string(price) + command.DataBase().Vocabulary.Currency +
                      texts.GreetingB);
  if (!texts.GreetingC.empty()) command.Window().AddLine(texts.GreetingC);
  const bool canPay = command.Scripts().PartyValue(TPartyCounter::Gold) >= price;
  command.Window().AddChoice((canPay ? "\\C[0]" : "\\C[3]") + texts.StayChoice);
  command.Window().AddChoice("\\C[0]" + texts.CancelChoice);
  // Until the player answers the inn counts as declined, so a question closed
  // without an answer never takes the party's gold.
  answer.Store(kInnDecline);
  command.Scripter.WaitingMessage = 1;
  command.Scripts().AskInn(price, answer);
}

// Once the message window is gone (the line waits for it): the game-over music,
// the fade, and the game-over scene.
void GameOver(TScriptCommand& command) {
  command.System().PlayMusic(command.System().GameOverMusic(), false);
  command.Scripts().Scenes().FadeOutScene(3);
  command.System().ChangeScene(TSceneId::GameOver);
}

// Nothing after this line runs: the game starts over from its reset.
void ReturnToTitle(TScriptCommand& command) {
  command.Scripts().Scenes().ReturnToTitle();
}

// Branch lines of the blocks: only the body whose value the block left runs.
void VictoryBranch(TScriptCommand& command) { RunBranchIf(command, 0); }
void EscapeBranch(TScriptCommand& command) { RunBranchIf(command, 1); }
void DefeatBranch(TScriptCommand& command) { RunBranchIf(command, 2); }
void DealBranch(TScriptCommand& command) { RunBranchIf(command, 0); }
void NoDealBranch(TScriptCommand& command) { RunBranchIf(command, 1); }
void StayBranch(TScriptCommand& command) { RunBranchIf(command, kInnStay); }
void DeclineBranch(TScriptCommand& command) { RunBranchIf(command, kInnDecline); }

}  // namespace

std::span<const TCommandEntry> SceneCommands() {
  // Entries on NotYetHandled (or passing over with a result) wait for their scenes.
  static const TCommandEntry entries[] = {
      {kCmdStartBattle, "start battle", PassOverBattle, true},
      {kCmdOpenShop, "open shop", PassOverShop, true},
      {kCmdInn, "inn", Inn},
      {kCmdNameInput, "name input", NotYetHandled},
      {kCmdOpenSaveMenu, "open save menu", NotYetHandled},
      {kCmdOpenMainMenu, "open main menu", NotYetHandled},
      {kCmdGameOver, "game over", GameOver},
      {kCmdReturnToTitle, "return to title", ReturnToTitle},
      {kCmdVictoryBranch, "battle branch: victory", VictoryBranch},
      {kCmdEscapeBranch, "battle branch: escape", EscapeBranch},
      {kCmdDefeatBranch, "battle branch: defeat", DefeatBranch},
      {kCmdDealBranch, "shop branch: a deal", DealBranch},
      {kCmdNoDealBranch, "shop branch: no deal", NoDealBranch},
      {kCmdStayBranch, "inn branch: stay", StayBranch},
      {kCmdDeclineBranch, "inn branch: decline", DeclineBranch},
  };
  return entries;
}

}  // namespace kelvast
