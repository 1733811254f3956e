// The data tool: converts data files to JSON and back, decodes images, renders maps and audio.
#include <cstdio>
#include <exception>

#include "ToolCommand.h"

namespace kelvast::tool {
std::vector<TToolCommandSetup>& ToolCommands() {
  static std::vector<TToolCommandSetup> commands;
  return commands;
}
}  // namespace kelvast::tool

int main(int argc, char** argv) {
  CLI::App app{"kelvast-tool: the Kelvast player's data tool"};
  app.require_subcommand(1);
  for (auto& setup : kelvast::tool::ToolCommands()) setup(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
