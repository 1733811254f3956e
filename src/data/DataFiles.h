// Recognising a data file by its magic and converting it to and from its JSON document.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kelvast {

// The magic a file starts with (its first counted string), or "" when it has none.
std::string DataFileMagic(std::span<const uint8_t> bytes);

// A data file as {"Magic": ..., "<ClassName>": ...}. A file whose magic no format
// knows, or which does not parse, raises the stream read error.
nlohmann::ordered_json DataFileToJson(std::span<const uint8_t> bytes);

// The bytes of the file a JSON document describes, exactly as it says.
std::vector<uint8_t> DataFileFromJson(const nlohmann::ordered_json& document);

}  // namespace kelvast
