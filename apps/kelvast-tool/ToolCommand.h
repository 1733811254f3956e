// Registration of the data tool's subcommands: each source file adds its own to the command line.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <vector>

namespace kelvast::tool {

// A function that adds one subcommand (with its options and callback) to the tool's app.
using TToolCommandSetup = std::function<void(CLI::App& app)>;

std::vector<TToolCommandSetup>& ToolCommands();

// Declared at namespace scope in a subcommand's source: registers it before main runs.
struct TToolCommandRegistration {
  explicit TToolCommandRegistration(TToolCommandSetup setup) { ToolCommands().push_back(std::move(setup)); }
};

}  // namespace kelvast::tool
