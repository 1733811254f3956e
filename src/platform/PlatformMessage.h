// A message box without an owner window, for errors before the game's window exists.
#pragma once

#include <string>

namespace kelvast {

// Always writes the text on stderr (UTF-8); with `tryWindow`, also shows an SDL
// message box when a display can be had.
void ShowPlatformMessage(const std::string& utf8Caption, const std::string& utf8Text, bool tryWindow);

}  // namespace kelvast
