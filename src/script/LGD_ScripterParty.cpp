// The interpreter commands of gold, items, party members and actors.
#include "script/LGD_ScripterCommands.h"

namespace kelvast {

std::span<const TCommandEntry> PartyCommands() {
  // Entries on NotYetHandled are passed over until this family is built.
  static const TCommandEntry entries[] = {
      {10310, "change gold", NotYetHandled},
      {10320, "change items", NotYetHandled},
      {10330, "change party members", NotYetHandled},
      {10410, "change experience", NotYetHandled},
      {10420, "change level", NotYetHandled},
      {10430, "change parameter bonus", NotYetHandled},
      {10440, "change skills", NotYetHandled},
      {10450, "change equipment", NotYetHandled},
      {10460, "change HP", NotYetHandled},
      {10470, "change MP", NotYetHandled},
      {10480, "change condition", NotYetHandled},
      {10490, "full recovery", NotYetHandled},
      {10500, "damage by formula", NotYetHandled},
      {10610, "change actor name", NotYetHandled},
      {10620, "change actor title", NotYetHandled},
      {10630, "change actor character graphic", NotYetHandled},
      {10640, "change actor face", NotYetHandled},
  };
  return entries;
}

}  // namespace kelvast
