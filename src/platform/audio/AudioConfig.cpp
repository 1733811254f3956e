// The user's audio settings from the config file: which General MIDI SoundFont plays the music.
#include "platform/audio/AudioConfig.h"

#include <cstdlib>
#include <filesystem>

#include "data/FileLookup.h"

namespace kelvast {

std::string ConfiguredSoundFont(const TIniFile& config, const std::string& configFolder) {
  std::string value = config.ReadString("Audio", "SoundFont", "");
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
  if (value.empty()) return "";
  // A config file is not read by a shell, so "~" is expanded here.
  if (value.starts_with("~/")) {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + value.substr(1);
    return value;
  }
  if (value.front() != '/' && !configFolder.empty()) return (std::filesystem::path(configFolder) / value).string();
  return value;
}

std::string UserSoundFont() {
  std::string file = UserConfigFile();
  if (file.empty()) return "";
  return ConfiguredSoundFont(TIniFile::Load(file), std::filesystem::path(file).parent_path().string());
}

}  // namespace kelvast
