// Choosing the game's folder from the command line, the current folder or the demo game.
#include "shell/CommandLine.h"

#include <filesystem>

#include "data/FileLookup.h"

namespace kelvast {

std::string ChooseProjectFolder(const std::string& option, const std::string& demoFolder) {
  if (!option.empty()) return option;
  std::string here = std::filesystem::current_path().string();
  if (FindFileIgnoringCase(here, "Kelvast.qdb")) return here;
  if (!demoFolder.empty() && FindFileIgnoringCase(demoFolder, "Kelvast.qdb")) return demoFolder;
  return "";
}

}  // namespace kelvast
