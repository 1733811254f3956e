// The window sounds through the game system, and the shared window environment.
#include "shell/WindowEnvironment.h"

#include "shell/Globals.h"
#include "shell/LGD_System.h"

namespace kelvast {

TWindowEnvironment GameWindowEnvironment;

void TSystemWindowSounds::PlayCursorSound() {
  if (GameSystem) GameSystem->PlaySound(TSoundKind::Cursor);
}
void TSystemWindowSounds::PlayDecisionSound() {
  if (GameSystem) GameSystem->PlaySound(TSoundKind::Decision);
}
void TSystemWindowSounds::PlayCancelSound() {
  if (GameSystem) GameSystem->PlaySound(TSoundKind::Cancel);
}
void TSystemWindowSounds::PlayBuzzerSound() {
  if (GameSystem) GameSystem->PlaySound(TSoundKind::Buzzer);
}

}  // namespace kelvast
