// The process-wide project settings: the project folder, whether it is read-only, and the runtime package.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvast {

// The game's project folder, absolute, always ending in "/". Until it is set
// it is the current folder.
const std::string& ProgramFolder();
// Set once at start-up (from --project); tests point it at their fixtures.
// Also decides ProgramReadOnly from whether the folder can be written.
void SetProgramFolder(std::string_view folder);

// The last component of ProgramFolder, without the separator; names the save folder.
std::string GameFolderName();

// The project folder cannot be written, so saves go to the user's data folder.
bool ProgramReadOnly();
void SetProgramReadOnly(bool readOnly);

// The runtime package folder once it has been read (or set); nothing before that.
const std::optional<std::string>& RuntimePackagePathSetting();
// Fixes the runtime package folder (a separator is appended when missing);
// nothing makes the next RuntimePackagePath() read the settings again.
void SetRuntimePackagePath(std::optional<std::string> path);

}  // namespace kelvast
