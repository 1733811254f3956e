// Save file conversion: the tool's windowless game reads or builds the save, so the JSON is the state dump's.
#include "ToolSave.h"

#include <set>

#include "ToolGame.h"
#include "data/DataFiles.h"
#include "data/Errors.h"
#include "state/LGD_SaveData.h"

namespace kelvast::tool {

namespace {
// What a player's state dump adds to a save's document.
constexpr const char* kDumpOnlyKeys[] = {"Scene", "FrameCount"};
}  // namespace

bool IsSaveFile(std::span<const uint8_t> bytes) { return DataFileMagic(bytes) == TQelgSaveData::kMagic; }

bool IsSaveDocument(const nlohmann::ordered_json& document) {
  return document.is_object() && document.value("Magic", nlohmann::ordered_json()) == TQelgSaveData::kMagic;
}

nlohmann::ordered_json SaveFileToJson(std::span<const uint8_t> bytes, const std::string& projectFolder) {
  TToolGame game(projectFolder);
  try {
    game.State().Decode(bytes);
  } catch (const EStreamReadError& e) {
    throw EKelvastError(std::string("Damaged or truncated save file (") + e.what() + ")");
  }
  return game.State().ToJson();
}

std::vector<uint8_t> SaveFileFromJson(const nlohmann::ordered_json& document, const std::string& projectFolder) {
  if (!IsSaveDocument(document)) throw EKelvastError(std::string("Expected a ") + TQelgSaveData::kMagic + " document");
  TToolGame game(projectFolder);
  // Every key must be one the save knows: a misspelt object would otherwise be dropped without a word.
  std::set<std::string> known(std::begin(kDumpOnlyKeys), std::end(kDumpOnlyKeys));
  const nlohmann::ordered_json fresh = game.State().ToJson();
  for (const auto& item : fresh.items()) known.insert(item.key());
  for (const auto& item : document.items())
    if (!known.count(item.key())) throw EKelvastError("Unknown key \"" + item.key() + "\" in a save document");
  game.State().FromJson(document);
  return game.State().Encode();
}

}  // namespace kelvast::tool
