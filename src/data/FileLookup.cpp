// Case-insensitive lookup of project and runtime-package files on Linux, settings and folder helpers.
#include "data/FileLookup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "data/Errors.h"
#include "data/IniFile.h"
#include "data/NameCase.h"

namespace kelvast {

namespace {

using TNameParts = std::vector<std::string>;

bool IsCp932TrailByte(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Splits a name from the game's data at "\" and "/" into path components. A
// "\" that is the second byte of a two-byte character (as in "表") is part of
// the name. Nothing when the name could reach outside the folder it is looked
// up in: a leading separator, a component of two or more dots only, a drive
// letter or any ":" (never part of a file name where the games were made), or
// a zero byte.
std::optional<TNameParts> SplitDataName(std::string_view name) {
  if (name.find('\0') != std::string_view::npos || name.find(':') != std::string_view::npos) return std::nullopt;
  if (!name.empty() && (name.front() == '\\' || name.front() == '/')) return std::nullopt;
  TNameParts parts(1);
  for (size_t i = 0; i < name.size(); ++i) {
    auto b = static_cast<uint8_t>(name[i]);
    if (IsCp932LeadByte(b) && i + 1 < name.size() && IsCp932TrailByte(static_cast<uint8_t>(name[i + 1]))) {
      parts.back() += name.substr(i, 2);
      ++i;
    } else if (b == '\\' || b == '/') {
      // Doubled separators name the same folder as single ones.
      if (!parts.back().empty()) parts.emplace_back();
    } else {
      parts.back() += static_cast<char>(b);
    }
  }
  // "." names the folder itself on the way; any other name of dots only is refused.
  std::string last = std::move(parts.back());
  parts.pop_back();
  std::erase(parts, ".");
  parts.push_back(std::move(last));
  for (const auto& part : parts) {
    if (!part.empty() && part.find_first_not_of('.') == std::string::npos) return std::nullopt;
  }
  return parts;
}

bool IsKind(const std::string& path, bool regularFile) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  return regularFile ? S_ISREG(st.st_mode) : S_ISDIR(st.st_mode);
}

// The comparison keys of one name: its UTF-8 form when it is UTF-8, the UTF-8
// form of its CP932 reading, and its bytes with ASCII case folded.
struct TNameKeys {
  std::optional<std::string> asUtf8;
  std::optional<std::string> asCp932;
  std::string bytes;

  explicit TNameKeys(std::string_view name) : bytes(FoldCp932Case(name)) {
    if (IsValidUtf8(name)) asUtf8 = FoldUtf8Case(name);
    if (auto converted = Cp932NameToUtf8(name)) asCp932 = FoldUtf8Case(*converted);
  }
};

struct TFolderEntry {
  std::string name;
  TNameKeys keys;
};

// A folder's listing, reused while the folder's identity and change time are
// unchanged. A listing taken within two seconds of the folder's last change is
// not trusted, since a change in the same clock tick would not move the time.
struct TFolderScan {
  dev_t device = 0;
  ino_t inode = 0;
  timespec changed{};
  bool recent = true;
  std::shared_ptr<const std::vector<TFolderEntry>> entries;
};

constexpr size_t kMaxCachedFolders = 256;
constexpr time_t kRecentSeconds = 2;

std::shared_ptr<const std::vector<TFolderEntry>> FolderEntries(const std::string& folder) {
  static std::mutex mutex;
  static std::unordered_map<std::string, TFolderScan> cache;
  std::string path = folder.empty() ? "." : folder;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  std::lock_guard lock(mutex);
  auto it = cache.find(path);
  if (it != cache.end() && !it->second.recent && it->second.device == st.st_dev && it->second.inode == st.st_ino &&
      it->second.changed.tv_sec == st.st_mtim.tv_sec && it->second.changed.tv_nsec == st.st_mtim.tv_nsec) {
    return it->second.entries;
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return nullptr;
  auto entries = std::make_shared<std::vector<TFolderEntry>>();
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    entries->push_back({std::string(name), TNameKeys(name)});
  }
  ::closedir(dir);
  std::sort(entries->begin(), entries->end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  if (cache.size() >= kMaxCachedFolders) cache.clear();
  TFolderScan& scan = cache[path];
  scan = {st.st_dev, st.st_ino, st.st_mtim, now.tv_sec - st.st_mtim.tv_sec < kRecentSeconds, entries};
  return entries;
}

bool NamesMatch(const TNameKeys& wanted, const TNameKeys& onDisk) {
  if (wanted.asCp932 && (wanted.asCp932 == onDisk.asUtf8 || wanted.asCp932 == onDisk.asCp932)) return true;
  return wanted.bytes == onDisk.bytes;
}

// The entry of folder (ending in "/", or "" for the current folder) that matches part.
std::optional<std::string> MatchInFolder(const std::string& folder, const std::string& part, bool regularFile) {
  auto entries = FolderEntries(folder);
  if (!entries) return std::nullopt;
  TNameKeys wanted(part);
  for (const auto& entry : *entries) {
    if (NamesMatch(wanted, entry.keys) && IsKind(folder + entry.name, regularFile)) return entry.name;
  }
  return std::nullopt;
}

// Walks parts below folder; every component but the last must be a folder, the last a regular file.
std::optional<std::string> ResolveIgnoringCase(std::string_view folder, const TNameParts& parts) {
  if (parts.empty() || parts.back().empty()) return std::nullopt;
  std::string path = AddPathSeparator(folder);
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].empty()) continue;
    bool last = i + 1 == parts.size();
    std::string exact = path + parts[i];
    if (IsKind(exact, last)) {
      path = std::move(exact);
    } else if (auto match = MatchInFolder(path, parts[i], last)) {
      path += *match;
    } else {
      return std::nullopt;
    }
    if (!last) path += '/';
  }
  return path;
}

std::string Join(const TNameParts& parts) {
  std::string out;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    if (!out.empty()) out += '/';
    out += part;
  }
  return out;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  passwd entry;
  passwd* result = nullptr;
  std::vector<char> buffer(16384);
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir &&
      result->pw_dir[0] == '/') {
    return result->pw_dir;
  }
  return "";
}

// An XDG base folder: the variable when it holds an absolute path, else home + fallback.
std::string XdgFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return AddPathSeparator(value);
  std::string home = HomeFolder();
  if (home.empty()) return "";
  return AddPathSeparator(home) + fallback;
}

}  // namespace

std::string FindMediaFile(std::string_view projectFolder, std::string_view packageFolder, std::string_view name,
                          std::string_view subFolder, TExtensionList extensions) {
  if (name.empty()) return "";
  auto nameParts = SplitDataName(name);
  auto folderParts = SplitDataName(subFolder);
  if (!nameParts || !folderParts) return "";
  auto candidate = [&](std::string_view extension) {
    TNameParts parts = *folderParts;
    parts.insert(parts.end(), nameParts->begin(), nameParts->end());
    parts.back() += '.';
    parts.back() += extension;
    return parts;
  };
  for (auto extension : extensions) {
    if (auto found = ResolveIgnoringCase(projectFolder, candidate(extension))) return *found;
  }
  // Without a configured runtime package there is nowhere else to look; the
  // current folder is not a stand-in for it.
  if (!packageFolder.empty()) {
    for (auto extension : extensions) {
      if (auto found = ResolveIgnoringCase(packageFolder, candidate(extension))) return *found;
    }
  }
  std::string missing = AddPathSeparator(projectFolder) + Join(candidate(extensions.empty() ? std::string_view() : extensions[0]));
  if (extensions.empty()) missing.pop_back();  // the "." added for an extension
  return missing;
}

std::optional<std::string> FindFileIgnoringCase(std::string_view folder, std::string_view relativeName) {
  auto parts = SplitDataName(relativeName);
  if (!parts) return std::nullopt;
  return ResolveIgnoringCase(folder, *parts);
}

std::string FolderFilePath(std::string_view folder, std::string_view fileName) {
  if (auto found = FindFileIgnoringCase(folder, fileName)) return *found;
  return AddPathSeparator(folder) + std::string(fileName);
}

std::string ReadRuntimePackagePath() {
  std::string value;
  const char* variable = std::getenv(kRuntimePackageVariable);
  if (variable && variable[0]) {
    value = variable;
  } else if (std::string file = UserConfigFile(); !file.empty()) {
    value = TIniFile::Load(file).ReadString(kIniSection, kRuntimePackageKey, "");
  }
  // A config file is not read by a shell, so "~" is expanded here.
  if (value == "~" || value.starts_with("~/")) {
    std::string home = HomeFolder();
    if (!home.empty()) value = home + value.substr(1);
  }
  return AddPathSeparator(value);
}

std::string UserConfigFile() {
  std::string folder = XdgFolder("XDG_CONFIG_HOME", ".config/");
  return folder.empty() ? "" : folder + "kelvast/kelvast.ini";
}

bool IsRiffFile(const std::string& fileName) {
  FILE* file = std::fopen(fileName.c_str(), "rb");
  if (!file) return false;
  char head[4];
  bool riff = std::fread(head, 1, sizeof head, file) == sizeof head && std::string_view(head, 4) == "RIFF";
  std::fclose(file);
  return riff;
}

std::string AddPathSeparator(std::string_view path) {
  // An empty path stays empty: a lone "/" would name the root folder.
  if (path.empty() || path.back() == '/') return std::string(path);
  return std::string(path) + '/';
}

void ForceDirectories(const std::string& path) {
  if (path.empty()) throw EKelvastError(kForceDirectoriesMessage);
  std::error_code error;
  std::filesystem::create_directories(path, error);
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) return;
  std::string reason = error ? error.message() : "not a folder";
  throw EKelvastError(std::string(kForceDirectoriesMessage) + ": " + path + " (" + reason + ")");
}

std::string UserDocumentsFolder() {
  std::string folder = XdgFolder("XDG_DATA_HOME", ".local/share/");
  return folder.empty() ? "" : folder + "kelvast/";
}

bool IsFolderWritable(const std::string& folder) {
  return IsKind(folder, false) && ::access(folder.c_str(), W_OK) == 0;
}

}  // namespace kelvast
