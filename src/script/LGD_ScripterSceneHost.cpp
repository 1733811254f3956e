// The game host's part of the scene commands: the inn's question and follow-up, the game over's fade, the return to the title.
#include <utility>

#include "platform/GlimraDraw.h"
#include "platform/audio/Sonell.h"
#include "script/LGD_ScripterGameHost.h"
#include "shell/Globals.h"
#include "shell/MessageWindow.h"
#include "world/LS_Field.h"

namespace kelvast {

bool TGameScripterHost::InnCheckPending() { return MessageWindow && MessageWindow->InnCheck; }

void TGameScripterHost::MessageAskInn(int32_t price, const TBranchTarget& target) {
  innTarget_ = target;
  // The question takes the window's answer as a choice list does; a free stay asks nothing.
  if (price != 0) MessageAskChoice(2, target);
  if (!MessageWindow) return;
  MessageWindow->InnCheck = true;
  MessageWindow->InnPrice = price;
}

void TGameScripterHost::FinishInnCheck() {
  int32_t price = 0;
  if (MessageWindow) {
    MessageWindow->InnCheck = false;
    price = MessageWindow->InnPrice;
  }
  MessageCollectChoice();
  // A frame ended since (the answer is dropped) never rests; neither does a
  // question closed without an answer, whose byte still says "declined".
  if (std::exchange(innTarget_, TBranchTarget()).Read() != 0) return;
  LoseGold(price);
  if (FieldScene) FieldScene->InnRest();
}

void TGameScripterHost::FadeOutScene(double step) {
  if (FieldScene) FieldScene->FadeOutBy(step);
}

void TGameScripterHost::ReturnToTitle() {
  if (Sonell) {
    Sonell->StopMusic();
    Sonell->StopSound();
  }
  if (Display) Display->SoftReset();
}

}  // namespace kelvast
