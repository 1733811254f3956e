// Finding a project's files: media by bare name in the project and the runtime package, and folder helpers.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kelvast {

using TExtensionList = std::span<const std::string_view>;

// Extensions in the order they are tried: the first one found wins.
inline constexpr std::array<std::string_view, 3> kPictureExtensions{"bmp", "png", "kvz"};
inline constexpr std::array<std::string_view, 2> kMusicExtensions{"mid", "wav"};
inline constexpr std::array<std::string_view, 1> kSoundExtensions{"wav"};
inline constexpr std::array<std::string_view, 2> kMovieExtensions{"avi", "mpg"};

inline constexpr std::string_view kChipSetFolder = "ChipSet";
inline constexpr std::string_view kCharSetFolder = "CharSet";
inline constexpr std::string_view kFaceSetFolder = "FaceSet";
inline constexpr std::string_view kSystemFolder = "System";
inline constexpr std::string_view kTitleFolder = "Title";
inline constexpr std::string_view kGameOverFolder = "GameOver";
inline constexpr std::string_view kBackdropFolder = "Backdrop";
inline constexpr std::string_view kBattleFolder = "Battle";
inline constexpr std::string_view kMonsterFolder = "Monster";
inline constexpr std::string_view kPanoramaFolder = "Panorama";
inline constexpr std::string_view kPictureFolder = "Picture";
inline constexpr std::string_view kMusicFolder = "Music";
inline constexpr std::string_view kSoundFolder = "Sound";
inline constexpr std::string_view kMovieFolder = "Movie";
// The folders searched with kPictureExtensions.
inline constexpr std::array<std::string_view, 11> kPictureFolders{
    kChipSetFolder, kCharSetFolder, kFaceSetFolder, kSystemFolder,   kTitleFolder,  kGameOverFolder,
    kBackdropFolder, kBattleFolder, kMonsterFolder, kPanoramaFolder, kPictureFolder};

// The project's settings file, its section, and the key of the complete-project flag.
inline constexpr std::string_view kIniFileName = "Kelvast.ini";
inline constexpr std::string_view kIniSection = "Kelvast";
inline constexpr std::string_view kFullPackageFlagKey = "FullPackageFlag";
// Where the runtime package folder is configured: this environment variable,
// else this key in section kIniSection of UserConfigFile().
inline constexpr const char* kRuntimePackageVariable = "KELVAST_RUNTIME_PACKAGE";
inline constexpr std::string_view kRuntimePackageKey = "RuntimePackagePath";

inline constexpr const char* kForceDirectoriesMessage = "ディレクトリを作成することができません";

// A media file by bare name: the project folder's sub-folder first, then the
// runtime package folder's (when not ""), each extension in list order. Names use "\" or "/" and any letter
// case. An empty name gives "". A name that would leave its folder (a ".."
// component, a leading separator, a drive letter or any ":") gives "". When no
// file exists the result is the project's path for the first extension, which
// does not exist, so opening it fails with a message naming the file.
std::string FindMediaFile(std::string_view projectFolder, std::string_view packageFolder, std::string_view name,
                          std::string_view subFolder, TExtensionList extensions);

// An existing regular file below folder whose name matches relativeName in
// every component without letter case; the same refusals as FindMediaFile.
std::optional<std::string> FindFileIgnoringCase(std::string_view folder, std::string_view relativeName);
// The existing file of that name in folder in any letter case, else folder + fileName (for writing).
std::string FolderFilePath(std::string_view folder, std::string_view fileName);
// Reads the setting afresh: the environment variable when not empty, else the config file.
std::string ReadRuntimePackagePath();
// $XDG_CONFIG_HOME/kelvast/kelvast.ini ($XDG_CONFIG_HOME defaulting to ~/.config); "" without a home folder.
std::string UserConfigFile();

// The file can be opened and starts with the four characters "RIFF"; any error gives false.
bool IsRiffFile(const std::string& fileName);

// The path unchanged when empty or already ending in "/", otherwise with "/" appended.
std::string AddPathSeparator(std::string_view path);

// Creates a folder and its missing parents. An empty path, or a folder that
// cannot be made, raises EKelvastError with kForceDirectoriesMessage.
void ForceDirectories(const std::string& path);

// The user's data folder for the player, $XDG_DATA_HOME/kelvast/ ($XDG_DATA_HOME
// defaulting to ~/.local/share), with a trailing "/"; "" without a home folder.
std::string UserDocumentsFolder();

bool IsFolderWritable(const std::string& folder);

}  // namespace kelvast
