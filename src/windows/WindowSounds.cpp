// The window sounds through the game system.
#include "windows/WindowSounds.h"

#include "state/LGD_System.h"

namespace kelvast {

void TSystemWindowSounds::PlayCursorSound() { system_.PlaySound(TSoundKind::Cursor); }
void TSystemWindowSounds::PlayDecisionSound() { system_.PlaySound(TSoundKind::Decision); }
void TSystemWindowSounds::PlayCancelSound() { system_.PlaySound(TSoundKind::Cancel); }
void TSystemWindowSounds::PlayBuzzerSound() { system_.PlaySound(TSoundKind::Buzzer); }

}  // namespace kelvast
