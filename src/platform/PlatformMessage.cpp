// Owner-less message boxes through SDL, always echoed on stderr.
#include "platform/PlatformMessage.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace kelvast {

void ShowPlatformMessage(const std::string& utf8Caption, const std::string& utf8Text, bool tryWindow) {
  std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
  if (!tryWindow) return;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // Without DISPLAY or WAYLAND_DISPLAY set to a non-empty value there is no display to open, so
  // only the stderr line is written; an empty variable counts the same as an unset one.
  if ((!display || !*display) && (!wayland || !*wayland)) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, utf8Caption.c_str(), utf8Text.c_str(), nullptr);
}

}  // namespace kelvast
