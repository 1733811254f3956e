// The data tool's conversions: one data file or a whole project's data files to JSON and back.
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "ToolCommand.h"
#include "ToolSave.h"
#include "data/DataBaseObj.h"
#include "data/DataFiles.h"
#include "data/Errors.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/Stream.h"

namespace kelvast::tool {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// Runs one file's conversion so that any error names the file it came from.
template <class F>
auto ForFile(const std::string& path, F&& convert) {
  // The return type follows the lambda's. Every exception, including the library's own, becomes an
  // EKelvastError prefixed with the path, as in "Map0003.json: …".
  try {
    return convert();
  } catch (const std::exception& e) {
    throw EKelvastError(path + ": " + e.what());
  }
}

json ReadJsonFile(const std::string& path) {
  // Malformed text throws from json::parse. Callers run this inside ForFile so the message names
  // the file. The ordered_json type keeps keys in file order.
  auto bytes = ReadWholeFile(path);
  return json::parse(bytes.begin(), bytes.end());
}

void WriteJsonFile(const std::string& path, const json& document) {
  // Indented by two spaces with a final newline, the same layout dump prints on stdout.
  std::string text = document.dump(2) + "\n";
  WriteWholeFile(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// The project's data files and the JSON files that stand for them.
struct TProjectFile {
  // The data file's name as written into a project folder, whatever case the input had.
  std::string DataName;
  // The name of the JSON file that stands for the data file in a dumped folder.
  std::string JsonName;
  // The value a JSON document's "Magic" key must have for this kind of file.
  std::string Magic;
};

std::string Lower(std::string text) {
  // Only ASCII letters are lowered. Other bytes, including multibyte text, pass through unchanged.
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The digits of "MapNNNN<extension>" (at least four, any letter case), or none.
std::optional<std::string> MapNumber(const std::string& name, const std::string& extension) {
  // The length check makes sure there is room for "map", at least four digits and the extension.
  // For example, "Map12.qmu" is 9 characters, below 3 + 4 + 4 = 11, so it gives none, while
  // "MAP0012.QMU" gives "0012".
  std::string lower = Lower(name);
  if (lower.size() < 3 + 4 + extension.size() || lower.compare(0, 3, "map") != 0 ||
      lower.compare(lower.size() - extension.size(), extension.size(), extension) != 0)
    return std::nullopt;
  // The digits are kept as written, so "Map00012.qmu" pairs with "Map00012.json" rather than being
  // renumbered.
  std::string digits = lower.substr(3, lower.size() - 3 - extension.size());
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  return digits;
}

std::optional<TProjectFile> FromDataName(const std::string& name) {
  // FromDataName and FromJsonName return the same triple for a kind. This lets dump-project and
  // build-project pair names, always with the canonical capitalisation.
  if (Lower(name) == "kelvast.qdb") return TProjectFile{"Kelvast.qdb", "Database.json", "QelDataBase"};
  if (Lower(name) == "kelvast.qmt") return TProjectFile{"Kelvast.qmt", "MapTree.json", "QelMapTree"};
  if (auto number = MapNumber(name, ".qmu"))
    return TProjectFile{"Map" + *number + ".qmu", "Map" + *number + ".json", "QelMapUnit"};
  return std::nullopt;
}

std::optional<TProjectFile> FromJsonName(const std::string& name) {
  if (Lower(name) == "database.json") return TProjectFile{"Kelvast.qdb", "Database.json", "QelDataBase"};
  if (Lower(name) == "maptree.json") return TProjectFile{"Kelvast.qmt", "MapTree.json", "QelMapTree"};
  if (auto number = MapNumber(name, ".json"))
    return TProjectFile{"Map" + *number + ".qmu", "Map" + *number + ".json", "QelMapUnit"};
  return std::nullopt;
}

// The regular files of a folder by name, in name order.
std::map<std::string, std::string> FolderFiles(const std::string& folder) {
  // Listing errors go into `error` rather than throwing, and are checked once the loop ends.
  std::error_code error;
  if (!fs::is_directory(folder, error)) throw EKelvastError("Not a folder: " + folder);
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = entry.path().string();
  if (error) throw EKelvastError("Cannot list folder: " + folder);
  return files;
}

void MakeFolder(const std::string& folder) {
  std::error_code error;
  // A folder that already exists is accepted. The is_directory check still refuses a path that is
  // some other kind of file.
  fs::create_directories(folder, error);
  if (error || !fs::is_directory(folder)) throw EKelvastError("Cannot create folder: " + folder);
}

// The project a save belongs to: the one named, else the save file's own folder.
std::string SaveProject(const std::string& project, const std::string& saveFile) {
  // An empty --project falls back to the save's folder. A bare name such as "Save01.qsd" has an
  // empty parent, hence ".".
  if (!project.empty()) return project;
  std::string folder = fs::path(saveFile).parent_path().string();
  return folder.empty() ? "." : folder;
}

void Dump(const std::string& file, const std::string& project) {
  json document = ForFile(file, [&] {
    auto bytes = ReadWholeFile(file);
    // Saves are recognised first by their own magic. Everything else must carry one of the three
    // data magics before DataFileToJson sees it.
    if (IsSaveFile(bytes)) return SaveFileToJson(bytes, SaveProject(project, file));
    const std::string magic = DataFileMagic(bytes);
    if (magic != TQelDataBase::kMagic && magic != TQelMapTree::kMagic && magic != TQelMap::kMagic)
      throw EKelvastError("Not a data or save file (it does not start as Kelvast.qdb, Kelvast.qmt, MapNNNN.qmu or "
                          "SaveNN.qsd do)");
    return DataFileToJson(bytes);
  });
  // Printed only after the whole conversion succeeded, so a failure writes nothing on stdout.
  std::cout << document.dump(2) << "\n";
}

void Build(const std::string& jsonFile, const std::string& file, const std::string& project) {
  auto bytes = ForFile(jsonFile, [&] {
    json document = ReadJsonFile(jsonFile);
    // For a save document the project defaults to the folder of the file being written, not the
    // JSON's folder.
    if (IsSaveDocument(document)) return SaveFileFromJson(document, SaveProject(project, file));
    return DataFileFromJson(document);
  });
  // The output file is written only once the bytes were built, so a bad document leaves it
  // untouched.
  WriteWholeFile(file, bytes);
}

void DumpProject(const std::string& folder, const std::string& out) {
  std::map<std::string, std::string> jobs;  // JSON name -> data file
  for (const auto& [name, path] : FolderFiles(folder)) {
    auto kind = FromDataName(name);
    if (!kind) continue;
    // Keyed by JSON name, so "Map0001.qmu" and "MAP0001.QMU" in one folder collide here rather
    // than overwrite each other's output.
    if (jobs.count(kind->JsonName)) throw EKelvastError("Two files stand for " + kind->DataName + " in " + folder);
    jobs[kind->JsonName] = path;
  }
  // Checked before MakeFolder, so an empty source folder creates no OUT folder.
  if (jobs.empty()) throw EKelvastError("No data files in " + folder);
  MakeFolder(out);
  // Each file is written as soon as it is converted. A failure partway stops the loop with the
  // earlier JSON files already in OUT.
  for (const auto& [jsonName, path] : jobs) {
    json document = ForFile(path, [&] { return DataFileToJson(ReadWholeFile(path)); });
    WriteJsonFile((fs::path(out) / jsonName).string(), document);
  }
}

void BuildProject(const std::string& source, const std::string& out) {
  std::map<std::string, std::pair<std::string, TProjectFile>> jobs;  // data name -> JSON file
  for (const auto& [name, path] : FolderFiles(source)) {
    auto kind = FromJsonName(name);
    if (!kind) continue;
    // Keyed by data name, so "map0001.json" and "Map0001.JSON" would build the same data file and
    // are refused.
    if (jobs.count(kind->DataName)) throw EKelvastError("Two files stand for " + kind->DataName + " in " + source);
    jobs[kind->DataName] = {path, *kind};
  }
  if (jobs.empty()) throw EKelvastError("No data JSON files in " + source);
  // Everything is converted before anything is written, so an error leaves OUT untouched.
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& [dataName, job] : jobs) {
    const auto& [path, kind] = job;
    files[dataName] = ForFile(path, [&] {
      json document = ReadJsonFile(path);
      // The magic must match the kind the file name implies. For example, a map document saved as
      // Database.json is refused rather than built into Kelvast.qdb.
      if (!document.is_object() || document.value("Magic", json()) != kind.Magic)
        throw EKelvastError("Expected a " + kind.Magic + " document");
      return DataFileFromJson(document);
    });
  }
  MakeFolder(out);
  for (const auto& [dataName, bytes] : files) WriteWholeFile((fs::path(out) / dataName).string(), bytes);
}

// The path arguments of a subcommand, kept alive by its callback.
struct TTwoPaths {
  // The first positional path: the input file or folder of each subcommand.
  std::string First;
  // The second positional path: the output file or folder. Dump leaves it unused.
  std::string Second;
  std::string Project;  // a save's project folder (dump and build)
};

constexpr const char* kProjectHelp = "a save's project folder, whose database sizes its records (default: the save's folder)";

// Runs during static initialisation through the registration object. Each subcommand binds its
// options to a shared_ptr's fields, which the callback captures, so the strings outlive this
// lambda.
TToolCommandRegistration reg([](CLI::App& app) {
  auto dump = std::make_shared<TTwoPaths>();
  auto* dumpCmd = app.add_subcommand("dump", "Print a data or save file as JSON on stdout");
  dumpCmd->add_option("FILE", dump->First, "Kelvast.qdb, Kelvast.qmt, MapNNNN.qmu or SaveNN.qsd")->required();
  dumpCmd->add_option("--project", dump->Project, kProjectHelp);
  dumpCmd->callback([dump] { Dump(dump->First, dump->Project); });

  auto build = std::make_shared<TTwoPaths>();
  auto* buildCmd = app.add_subcommand("build", "Write the data file a JSON document describes");
  buildCmd->add_option("JSON", build->First, "JSON document (as written by dump)")->required();
  buildCmd->add_option("FILE", build->Second, "data or save file to write")->required();
  buildCmd->add_option("--project", build->Project, kProjectHelp);
  buildCmd->callback([build] { Build(build->First, build->Second, build->Project); });

  auto dumpProject = std::make_shared<TTwoPaths>();
  auto* dumpProjectCmd = app.add_subcommand("dump-project", "Convert a project's data files to JSON files");
  dumpProjectCmd->add_option("DIR", dumpProject->First, "project folder")->required();
  dumpProjectCmd->add_option("OUT", dumpProject->Second, "folder for Database.json, MapTree.json, MapNNNN.json")
      ->required();
  dumpProjectCmd->callback([dumpProject] { DumpProject(dumpProject->First, dumpProject->Second); });

  auto buildProject = std::make_shared<TTwoPaths>();
  auto* buildProjectCmd = app.add_subcommand("build-project", "Convert JSON files back into a project's data files");
  buildProjectCmd->add_option("SRC", buildProject->First, "folder of Database.json, MapTree.json, MapNNNN.json")
      ->required();
  buildProjectCmd->add_option("OUT", buildProject->Second, "project folder to write")->required();
  buildProjectCmd->callback([buildProject] { BuildProject(buildProject->First, buildProject->Second); });
});

}  // namespace
}  // namespace kelvast::tool
