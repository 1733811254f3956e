// Loading, resetting, writing and JSON of the database's fifteen objects.
#include "data/DataBaseObj.h"

#include <sys/stat.h>

#include "data/CatalogJson.h"
#include "data/Errors.h"
#include "data/Project.h"
#include "data/Stream.h"

namespace kelvast {

using json = nlohmann::ordered_json;

// A new database starts with the same contents Reset gives.
TQelDataBase::TQelDataBase() { Reset(); }

std::vector<TQelDataBase::TTopObject> TQelDataBase::TopObjects() const {
  // The const_cast lets const ToJson share this table. The order sets both the write order and the
  // JSON key order.
  auto* self = const_cast<TQelDataBase*>(this);
  return {
      {11, "TQelPlayer", &self->Actors, nullptr},
      {12, "TQelSkill", &self->Skills, nullptr},
      {13, "TQelItem", &self->Items, nullptr},
      {14, "TQelMonster", &self->Monsters, nullptr},
      {15, "TQelMonGroup", &self->Troops, nullptr},
      {16, "TQelGround", &self->Terrains, nullptr},
      {17, "TQelAttrib", &self->Attributes, nullptr},
      {18, "TQelStatus", &self->Conditions, nullptr},
      {19, "TQelAnimation", &self->Animations, nullptr},
      {20, "TQelChipSet", &self->ChipSets, nullptr},
      {21, "TQelVocabulary", nullptr, &self->Vocabulary},
      {22, "TQelSystem", nullptr, &self->System},
      {23, "TQelSwitch", &self->SwitchNames, nullptr},
      {24, "TQelVariable", &self->VariableNames, nullptr},
      {25, "TQelCommonEvent", &self->CommonEvents, nullptr},
  };
}

void TQelDataBase::Reset() {
  for (const auto& object : TopObjects()) {
    if (object.List) {
      object.List->Clear();
      // Each list is left with a single fresh item, not empty.
      object.List->AddItem();
    } else {
      object.Record->Reset();
    }
  }
  // Clearing these marks the contents as belonging to no file.
  FileSize = 0;
  FileAge = 0;
}

void TQelDataBase::Load(const TProject& project) { LoadFile(project.FilePath(kFileName)); }

void TQelDataBase::LoadFile(const std::string& path) {
  struct stat info{};
  if (::stat(path.c_str(), &info) != 0) throw EKelvastError("Cannot open file: " + path);
  // Both are kept in 32 bits; a file of another size or time is a different database.
  auto size = static_cast<int32_t>(static_cast<uint32_t>(info.st_size));
  auto age = static_cast<int32_t>(static_cast<uint32_t>(info.st_mtime));
  // Only a file whose size or time differs is reset first; an unchanged one is read over the
  // current contents.
  if (size != FileSize || age != FileAge) {
    Reset();
    FileSize = size;
    FileAge = age;
  }
  try {
    auto bytes = ReadWholeFile(path);
    ReadFromBytes(bytes);
  } catch (...) {
    // A half-read database must not pass for the file on the next load.
    FileSize = 0;
    FileAge = 0;
    throw;
  }
}

void TQelDataBase::ReadFromBytes(std::span<const uint8_t> bytes) {
  TByteReader reader(bytes);
  // The file must begin with the magic string.
  if (reader.ReadCountedString() != kMagic) throw EStreamReadError();
  const auto objects = TopObjects();
  // No terminator at this level: chunks run to the end of the data.
  while (!reader.AtEnd()) {
    uint32_t id = reader.ReadCompressed();
    uint32_t length = reader.ReadCompressed();
    // The payload reader is limited to the given length, so unknown ids are skipped whole. An
    // object that reads less than its length leaves the rest of its payload unread.
    TByteReader payload(reader.Take(length));
    for (const auto& object : objects) {
      if (object.Id != id) continue;
      if (object.List) object.List->ReadFromStream(payload);
      else object.Record->ReadFromStream(payload);
      break;
    }
  }
}

std::vector<uint8_t> TQelDataBase::WriteToBytes() {
  TByteWriter writer;
  writer.WriteCountedString(kMagic);
  for (const auto& object : TopObjects()) {
    // Each payload is built in its own writer because its length must be written before it.
    TByteWriter payload;
    if (object.List) object.List->WriteToStream(payload);
    else object.Record->WriteToStream(payload);
    writer.WriteCompressed(object.Id);
    writer.WriteCompressed(static_cast<uint32_t>(payload.Size()));
    writer.WriteBytes(payload.Bytes());
  }
  return std::move(writer.Bytes());
}

void TQelDataBase::Save(const std::string& path) { WriteWholeFile(path, WriteToBytes()); }

json TQelDataBase::ToJson() const {
  json out = json::object();
  for (const auto& object : TopObjects())
    out[object.ClassName] = object.List ? ListToJson(*object.List) : RecordToJson(*object.Record);
  return out;
}

void TQelDataBase::FromJson(const json& in) {
  if (!in.is_object()) throw EKelvastError(std::string("Expected an object for ") + kClassName);
  const auto objects = TopObjects();
  // Every key is checked before Reset, so an unknown object throws while the database is still
  // unchanged.
  for (auto it = in.begin(); it != in.end(); ++it) {
    bool known = false;
    for (const auto& object : objects) known = known || it.key() == object.ClassName;
    if (!known) throw EKelvastError("Unknown object \"" + it.key() + "\" in " + kClassName);
  }
  Reset();
  for (const auto& object : objects) {
    auto it = in.find(object.ClassName);
    // Objects missing from the JSON keep their Reset state: one fresh item for a list, or a reset
    // record.
    if (it == in.end()) continue;
    if (object.List) ListFromJson(*object.List, *it);
    else RecordFromJson(*object.Record, *it);
  }
}

}  // namespace kelvast
