// The data file formats by magic: database, map tree, map and save file.
#include "data/DataFiles.h"

#include <array>

#include "data/CatalogJson.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/Errors.h"
#include "data/Stream.h"

namespace kelvast {

using json = nlohmann::ordered_json;

namespace {

// One kind of data file: its magic, the class of its root object, and the conversions
// between its bytes and the JSON of that root object.
struct TDataFileFormat {
  const char* Magic;
  const char* ClassName;
  json (*ToJson)(std::span<const uint8_t> bytes);
  std::vector<uint8_t> (*FromJson)(const json& root);
};

// A fresh database per call, so nothing from an earlier conversion carries over; ReadFromBytes
// reads the magic and every top-level chunk.
json DataBaseToJson(std::span<const uint8_t> bytes) {
  TQelDataBase dataBase;
  dataBase.ReadFromBytes(bytes);
  return dataBase.ToJson();
}

// FromJson resets the database before setting the objects it names, so an object absent from the
// JSON is written in its reset form.
std::vector<uint8_t> DataBaseFromJson(const json& root) {
  TQelDataBase dataBase;
  dataBase.FromJson(root);
  return dataBase.WriteToBytes();
}

json MapTreeToJson(std::span<const uint8_t> bytes) {
  TQelMapTree tree;
  tree.ReadFromBytes(bytes);
  return tree.ToJson();
}

std::vector<uint8_t> MapTreeFromJson(const json& root) {
  TQelMapTree tree;
  tree.FromJson(root);
  return tree.WriteToBytes();
}

// A map's root goes through the generic record conversion rather than a member of its own.
json MapToJson(std::span<const uint8_t> bytes) {
  TQelMap map;
  map.ReadFromBytes(bytes);
  return RecordToJson(map);
}

std::vector<uint8_t> MapFromJson(const json& root) {
  TQelMap map;
  RecordFromJson(map, root);
  return map.WriteToBytes();
}

// Both converters scan this table in order and use the first entry whose magic equals the
// document's.
const std::array kFormats{
    TDataFileFormat{TQelDataBase::kMagic, TQelDataBase::kClassName, DataBaseToJson, DataBaseFromJson},
    TDataFileFormat{TQelMapTree::kMagic, "TQelMapTree", MapTreeToJson, MapTreeFromJson},
    TDataFileFormat{TQelMap::kMagic, TQelMap::kClassName, MapToJson, MapFromJson},
};

}  // namespace

// A span too short for the counted string gives "", which no entry matches, so DataFileToJson then
// raises the stream read error.
std::string DataFileMagic(std::span<const uint8_t> bytes) {
  try {
    TByteReader reader(bytes);
    return reader.ReadCountedString();
  } catch (const EStreamReadError&) {
    return "";
  }
}

json DataFileToJson(std::span<const uint8_t> bytes) {
  std::string magic = DataFileMagic(bytes);
  for (const auto& format : kFormats) {
    if (magic != format.Magic) continue;
    // Being ordered, the document keeps "Magic" ahead of the class key, e.g. {"Magic":
    // "QelDataBase", "TQelDataBase": {...}}.
    json document = json::object();
    document["Magic"] = format.Magic;
    document[format.ClassName] = format.ToJson(bytes);
    return document;
  }
  // An unknown magic raises the same error as bytes that fail to parse.
  throw EStreamReadError();
}

std::vector<uint8_t> DataFileFromJson(const json& document) {
  if (!document.is_object() || !document.contains("Magic") || !document["Magic"].is_string())
    throw EKelvastError("A data file's JSON is an object with a \"Magic\" string");
  std::string magic = document["Magic"].get<std::string>();
  for (const auto& format : kFormats) {
    if (magic != format.Magic) continue;
    // Only "Magic" and this format's class key may appear; an extra key such as "x" fails here
    // before any conversion starts.
    for (auto it = document.begin(); it != document.end(); ++it)
      if (it.key() != "Magic" && it.key() != format.ClassName)
        throw EKelvastError("Unknown key \"" + it.key() + "\" in a " + magic + " document");
    if (!document.contains(format.ClassName))
      throw EKelvastError(std::string("Missing \"") + format.ClassName + "\" in a " + magic + " document");
    return format.FromJson(document[format.ClassName]);
  }
  throw EKelvastError("Unknown data file magic \"" + magic + "\"");
}

}  // namespace kelvast
