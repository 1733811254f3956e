// Loading a sheet by the bare name of a project's picture, kept apart so only its users link the file lookup.
#include <exception>
#include <string>

#include "data/Project.h"
#include "graphics/GlimraSheet.h"

namespace kelvast {

void TGlimraSheet::LoadFromProject(const TProject& project, std::string_view name, std::string_view subFolder,
                                   bool raiseErrors) {
  std::string fileName;
  try {
    fileName = project.FindFile(name, subFolder, kPictureExtensions);
  } catch (const std::exception&) {
    Clear();
    if (raiseErrors) throw;
    return;
  }
  LoadFromFile(fileName, raiseErrors);
}

}  // namespace kelvast
