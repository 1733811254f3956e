// Save files (SaveNN.qsd) to JSON and back, read and written by the game state itself against its project's database.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kelvast::tool {

// Whether the bytes start with the save file's magic.
bool IsSaveFile(std::span<const uint8_t> bytes);
// Whether a JSON document describes a save file.
bool IsSaveDocument(const nlohmann::ordered_json& document);

// The save as the player's state dump shows it (without its "Scene" and "FrameCount"),
// read as the player loads it with the project's database and maps.
nlohmann::ordered_json SaveFileToJson(std::span<const uint8_t> bytes, const std::string& projectFolder);
// The save file a document (a dump of a save, or a player's state dump) describes;
// its header is taken as it stands, not refilled.
std::vector<uint8_t> SaveFileFromJson(const nlohmann::ordered_json& document, const std::string& projectFolder);

}  // namespace kelvast::tool
