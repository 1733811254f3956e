// The interpreter commands of screen effects, pictures, audio and system settings.
#include "script/LGD_ScripterCommands.h"

namespace kelvast {

std::span<const TCommandEntry> ScreenCommands() {
  // Entries on NotYetHandled are passed over until this family is built.
  static const TCommandEntry entries[] = {
      {10660, "change system music", NotYetHandled},
      {10670, "change system sound", NotYetHandled},
      {10680, "change system graphic", NotYetHandled},
      {10690, "change screen transitions", NotYetHandled},
      {11010, "erase screen", NotYetHandled},
      {11020, "show screen", NotYetHandled},
      {11030, "tint screen", NotYetHandled},
      {11040, "flash screen", NotYetHandled},
      {11050, "shake screen", NotYetHandled},
      {11060, "pan screen", NotYetHandled},
      {11070, "weather", NotYetHandled},
      {11110, "show picture", NotYetHandled},
      {11120, "move picture", NotYetHandled},
      {11130, "erase picture", NotYetHandled},
      {11210, "show battle animation on the map", NotYetHandled},
      {11510, "play music", NotYetHandled},
      {11520, "fade out music", NotYetHandled},
      {11530, "memorize music", NotYetHandled},
      {11540, "play memorized music", NotYetHandled},
      {11550, "play sound", NotYetHandled},
      {11560, "play movie", NotYetHandled},
  };
  return entries;
}

}  // namespace kelvast
