// Storage of the process-wide project folder, read-only flag and runtime package folder.
#include "data/ProjectPaths.h"

#include <filesystem>

#include "data/FileLookup.h"

namespace kelvast {

namespace {

// The three settings are kept together. programFolder stays empty until it is first read or set.
struct TProjectPaths {
  std::optional<std::string> programFolder;
  bool programReadOnly = false;
  std::optional<std::string> runtimePackagePath;
};

TProjectPaths& Paths() {
  // The settings are a function-local static, built on first call, so they exist whenever another
  // static object first asks for them.
  static TProjectPaths paths;
  return paths;
}

}  // namespace

const std::string& ProgramFolder() {
  // A first read without a prior set falls back to the current folder, and that call also decides
  // the read-only flag.
  if (!Paths().programFolder) SetProgramFolder("");
  return *Paths().programFolder;
}

void SetProgramFolder(std::string_view folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  // Absolute and normalised, so that "." or "game/.." still give the folder's own name.
  fs::path path = folder.empty() ? fs::current_path(error) : fs::absolute(fs::path(folder), error);
  // Same fallback as TProject: the folder is used as given, and "" becomes "./".
  if (error) path = fs::path(folder);
  std::string text = path.lexically_normal().string();
  Paths().programFolder = AddPathSeparator(text.empty() ? "./" : text);
  Paths().programReadOnly = !IsFolderWritable(*Paths().programFolder);
}

std::string GameFolderName() {
  std::string folder = ProgramFolder();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  size_t slash = folder.rfind('/');
  return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

bool ProgramReadOnly() {
  // This forces the default folder, and with it the flag, to exist before the flag is read.
  ProgramFolder();
  return Paths().programReadOnly;
}

void SetProgramReadOnly(bool readOnly) {
  // Without this, a later first ProgramFolder call would set the folder and recompute the flag,
  // undoing the value stored here.
  ProgramFolder();
  Paths().programReadOnly = readOnly;
}

// Only what was stored is returned; nothing here reads the user's settings.
const std::optional<std::string>& RuntimePackagePathSetting() { return Paths().runtimePackagePath; }

void SetRuntimePackagePath(std::optional<std::string> path) {
  if (path && !path->empty()) *path = AddPathSeparator(*path);
  Paths().runtimePackagePath = std::move(path);
}

}  // namespace kelvast
