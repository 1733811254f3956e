// The project folder: normalising it, its read-only test, the runtime package setting and the lookups in it.
#include "data/Project.h"

#include <filesystem>

#include "data/IniFile.h"

namespace kelvast {

TProject::TProject(std::string_view folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  // Absolute and normalised, so that "." or "game/.." still give the folder's own name.
  fs::path path = folder.empty() ? fs::current_path(error) : fs::absolute(fs::path(folder), error);
  // If the current or absolute path cannot be obtained, the folder is used as given. An empty
  // folder then normalises to "" and becomes "./".
  if (error) path = fs::path(folder);
  std::string text = path.lexically_normal().string();
  folder_ = AddPathSeparator(text.empty() ? "./" : text);
  // This is decided once, here; SetReadOnly can override it later.
  readOnly_ = !IsFolderWritable(folder_);
}

std::string TProject::GameFolderName() const {
  std::string folder = folder_;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  size_t slash = folder.rfind('/');
  // For the root "/", the slash is at 0 and the result is "". SaveFolder then uses the documents
  // folder itself.
  return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

const std::string& TProject::RuntimePackagePath() const {
  // The path is cached in a mutable member, so this const method reads the settings only once
  // until SetRuntimePackagePath clears the cache.
  if (!runtimePackage_) runtimePackage_ = ReadRuntimePackagePath();
  return *runtimePackage_;
}

void TProject::SetRuntimePackagePath(std::optional<std::string> path) {
  // An empty string is stored as it is and means no package. std::nullopt clears the cache.
  if (path && !path->empty()) *path = AddPathSeparator(*path);
  runtimePackage_ = std::move(path);
}

std::string TProject::FindFile(std::string_view name, std::string_view subFolder, TExtensionList extensions) const {
  return FindMediaFile(folder_, RuntimePackagePath(), name, subFolder, extensions);
}

std::string TProject::FilePath(std::string_view fileName) const { return FolderFilePath(folder_, fileName); }

std::string TProject::SaveFolder() const {
  if (!readOnly_) return folder_;
  std::string documents = UserDocumentsFolder();
  if (documents.empty()) return "";
  std::string game = GameFolderName();
  return game.empty() ? documents : documents + game + "/";
}

bool TProject::FullPackageFlag() const {
  // The ini file is loaded again on every call; the flag is not cached.
  return TIniFile::Load(FilePath(kIniFileName)).ReadBool(kIniSection, kFullPackageFlagKey, false);
}

}  // namespace kelvast
