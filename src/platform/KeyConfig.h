// Key bindings from the user's config file: section [Keys] of $XDG_CONFIG_HOME/kelvast/kelvast.ini.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/MultiInput.h"

namespace kelvast {

class TIniFile;

// A key code from its name ("Down", "Keypad 2", "J", "Space", "Enter" ...), 0 when unknown.
int32_t KeyFromName(std::string_view name);

// Replaces the keys of each button named in the [Keys] section:
//   Decision = Space, Return, Z
// Button names: Down Left Right Up Decision Cancel MouseLeft MouseRight Shift Ctrl.
// An empty value unbinds the button. Unknown key names and keys past the eighth
// are left out, a button none of whose keys is usable keeps its keys, and each
// of these is reported in the returned warnings.
std::vector<std::string> ApplyKeyBindings(const TIniFile& ini, TMultiInput::TKeyTable& keys);
// The same from a file; a missing file changes nothing and is no error.
std::vector<std::string> LoadKeyBindings(const std::string& iniFile, TMultiInput::TKeyTable& keys);

}  // namespace kelvast
