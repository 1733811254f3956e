// JSON form of records and lists, from the same field tables as the chunk encoding.
#pragma once

#include <nlohmann/json.hpp>

#include "data/Catalog.h"

namespace kelvast {

// A record as a JSON object holding the fields that differ from a reset record
// (list items also carry "Id"). Strings are UTF-8 with undecodable bytes escaped.
nlohmann::ordered_json RecordToJson(const TCatalogBaseItem& record);
// Resets the record and sets the fields the object names; unknown names are errors.
void RecordFromJson(TCatalogBaseItem& record, const nlohmann::ordered_json& object);

// A list as a JSON array of item objects.
nlohmann::ordered_json ListToJson(const TCatalog& list);
void ListFromJson(TCatalog& list, const nlohmann::ordered_json& array);

// Game text to a JSON string value and back.
nlohmann::ordered_json TextToJson(const std::string& bytes);
std::string TextFromJson(const nlohmann::ordered_json& value, const std::string& where);

}  // namespace kelvast
