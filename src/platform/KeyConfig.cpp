// Key bindings from the user's config file: section [Keys] of $XDG_CONFIG_HOME/kelvast/kelvast.ini.
#include "platform/KeyConfig.h"

#include <SDL.h>

#include <array>

#include "data/IniFile.h"
#include "platform/KeyCodes.h"

namespace kelvast {

namespace {

// The order gives each name its button index and must match TMultiInput's button order (0 Down, 1
// Left, 2 Right, 3 Up).
constexpr std::array<std::string_view, TMultiInput::kButtonCount> kButtonNames = {
    "Down", "Left", "Right", "Up", "Decision", "Cancel", "MouseLeft", "MouseRight", "Shift", "Ctrl"};

std::string_view Trim(std::string_view text) {
  const char* space = " \t\r\n";
  size_t first = text.find_first_not_of(space);
  // A name made only of spaces becomes empty, which callers treat as no key.
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(space);
  return text.substr(first, last - first + 1);
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    // Only ASCII letters change, enough to match the aliases below.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace

int32_t KeyFromName(std::string_view name) {
  std::string text(Trim(name));
  if (text.empty()) return 0;
  std::string lower = Lower(text);
  // Names a user is likely to write that differ from the platform's own.
  if (lower == "enter") return kKeyReturn;
  if (lower == "comma") return kKeyComma;
  if (lower == "esc") return kKeyEscape;
  // SDL receives the trimmed text in its original case and returns 0 for a name it does not know,
  // which matches this function's "unknown" value.
  return SDL_GetKeyFromName(text.c_str());
}

std::vector<std::string> ApplyKeyBindings(const TIniFile& ini, TMultiInput::TKeyTable& keys) {
  std::vector<std::string> warnings;
  for (size_t button = 0; button < kButtonNames.size(); ++button) {
    std::string_view buttonName = kButtonNames[button];
    auto value = ini.Find("Keys", buttonName);
    if (!value) continue;
    std::string where = "[Keys] " + std::string(buttonName) + ": ";
    // Zero-filled, so slots left unused read as empty.
    std::array<int32_t, TMultiInput::kKeysPerButton> bound{};
    size_t count = 0;
    bool named = false;
    std::string_view rest = *value;
    // "Space, ,Z" yields Space and Z: the empty piece between the commas is skipped silently.
    while (true) {
      size_t comma = rest.find(',');
      std::string_view keyName = Trim(rest.substr(0, comma));
      if (!keyName.empty()) {
        named = true;
        int32_t key = KeyFromName(keyName);
        if (key == 0) {
          warnings.push_back(where + "unknown key '" + std::string(keyName) + "'");
        } else if (count == bound.size()) {
          warnings.push_back(where + "more than 8 keys; '" + std::string(keyName) + "' left out");
        } else {
          bound[count++] = key;
        }
      }
      if (comma == std::string_view::npos) break;
      rest = rest.substr(comma + 1);
    }
    // A line whose keys are all misspelt keeps the button usable; an empty
    // value unbinds it on purpose.
    if (named && count == 0) {
      warnings.push_back(where + "no usable key, the button keeps its keys");
      continue;
    }
    // The whole row is replaced, so keys not listed are dropped, and an empty value leaves all
    // eight slots at 0.
    keys[button] = bound;
  }
  return warnings;
}

std::vector<std::string> LoadKeyBindings(const std::string& iniFile, TMultiInput::TKeyTable& keys) {
  // An empty path returns no warnings and leaves the table unchanged.
  if (iniFile.empty()) return {};
  auto warnings = ApplyKeyBindings(TIniFile::Load(iniFile), keys);
  // Each warning is prefixed with the file's path.
  for (auto& warning : warnings) warning = iniFile + " " + warning;
  return warnings;
}

}  // namespace kelvast
