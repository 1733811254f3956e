// The user's audio settings from the config file: which General MIDI SoundFont plays the music.
#pragma once

#include <string>

#include "data/IniFile.h"

namespace kelvast {

// Key SoundFont of section [Audio]; "~/" at its start is the home folder, a relative name is
// taken from the config file's folder. Empty when it is not set (the system's default then plays).
std::string ConfiguredSoundFont(const TIniFile& config, const std::string& configFolder);

// The SoundFont named in $XDG_CONFIG_HOME/kelvast/kelvast.ini, or empty.
std::string UserSoundFont();

}  // namespace kelvast
