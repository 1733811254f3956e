// The interpreter commands of teleports, vehicles, event positions, moves and map settings.
#include "script/LGD_ScripterCommands.h"

namespace kelvast {

std::span<const TCommandEntry> MapCommands() {
  // Entries on NotYetHandled are passed over until this family is built.
  static const TCommandEntry entries[] = {
      {10650, "change vehicle graphic", NotYetHandled},
      {10810, "teleport", NotYetHandled},
      {10820, "memorize location", NotYetHandled},
      {10830, "teleport to memorized location", NotYetHandled},
      {10840, "board or leave vehicle", NotYetHandled},
      {10850, "set vehicle location", NotYetHandled},
      {10860, "set event location", NotYetHandled},
      {10870, "swap event locations", NotYetHandled},
      {10910, "get terrain id", NotYetHandled},
      {10920, "get event id", NotYetHandled},
      {11310, "hero visibility", NotYetHandled},
      {11320, "flash character", NotYetHandled},
      {11330, "set move route", NotYetHandled},
      {11340, "wait for all movement", NotYetHandled},
      {11350, "halt all movement", NotYetHandled},
      {11710, "change chipset", NotYetHandled},
      {11720, "change panorama", NotYetHandled},
      {11740, "change encounter steps", NotYetHandled},
      {11750, "substitute tile", NotYetHandled},
      {11810, "teleport destinations", NotYetHandled},
      {11820, "teleport permission", NotYetHandled},
      {11830, "escape destination", NotYetHandled},
      {11840, "escape permission", NotYetHandled},
      {11930, "save permission", NotYetHandled},
      {11960, "main menu permission", NotYetHandled},
  };
  return entries;
}

}  // namespace kelvast
