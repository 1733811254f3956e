// One game's project folder: where its files are, whether it can be written, where saves go, and the runtime package.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/FileLookup.h"

namespace kelvast {

class TProject {
 public:
  // The folder made absolute and normal, always ending in "/" ("" is the
  // current folder); read-only when it cannot be written.
  explicit TProject(std::string_view folder = "");

  const std::string& Folder() const { return folder_; }
  // The last component of the folder, without the separator; names the save folder.
  std::string GameFolderName() const;

  // The folder cannot be written, so saves go to the user's data folder.
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

  // The runtime package folder with a trailing "/", or "" when none is
  // configured: read from the user's settings on first use unless set.
  const std::string& RuntimePackagePath() const;
  // Fixes the runtime package folder (a separator is appended when missing);
  // nothing (std::nullopt) makes the next RuntimePackagePath() read the settings again.
  void SetRuntimePackagePath(std::optional<std::string> path);

  // A media file by bare name: the project's sub-folder first, then the runtime
  // package's (see FindMediaFile).
  std::string FindFile(std::string_view name, std::string_view subFolder, TExtensionList extensions) const;
  // A file of the folder itself in any letter case (the database, map tree,
  // maps, the ini file), else the folder + fileName.
  std::string FilePath(std::string_view fileName) const;

  // Where saves go: the folder, or UserDocumentsFolder() + GameFolderName() +
  // "/" when read-only; "" when that folder cannot be named.
  std::string SaveFolder() const;
  // The project carries every file it needs (Kelvast.ini, section Kelvast).
  bool FullPackageFlag() const;

 private:
  std::string folder_;
  bool readOnly_ = false;
  mutable std::optional<std::string> runtimePackage_;
};

}  // namespace kelvast
