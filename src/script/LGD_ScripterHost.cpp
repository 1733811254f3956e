// The host in force for the interpreters, and the neutral answers of the base host.
#include "script/LGD_ScripterHost.h"

#include "data/Errors.h"

namespace kelvast {

namespace {
TScripterHost neutralHost;
TScripterHost* currentHost = nullptr;
}  // namespace

TScriptCharacter TScripterHost::CharacterFor(int32_t code, int32_t frameEventId) {
  (void)code;
  (void)frameEventId;
  // Without a map there is no character to name.
  throw ELookupError("Invalid Event!");
}

TScripterHost& Host() { return currentHost ? *currentHost : neutralHost; }

void SetScripterHost(TScripterHost* host) { currentHost = host; }

}  // namespace kelvast
