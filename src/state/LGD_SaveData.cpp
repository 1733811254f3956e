// Reset, writing and reading of the whole game state in the save file format.
#include "state/LGD_SaveData.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "data/CatalogJson.h"
#include "data/Errors.h"
#include "data/FileLookup.h"
#include "data/Project.h"
#include "data/Stream.h"
#include "state/GameState.h"

namespace kelvast {

namespace {

// DecodeHeader stops at the first chunk with this id.
constexpr uint32_t kHeaderChunk = 100;

// A list is keyed in JSON by its item class without the "Item": TQelgPlayerItem -> TQelgPlayer.
std::string ListClassName(const TCatalog& list) {
  std::string name = list.ItemClassName();
  // The length test leaves a name that is exactly "Item" unchanged.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, "Item") == 0) name.resize(name.size() - 4);
  return name;
}

}  // namespace

TQelgSaveData::TQelgSaveData(TGameState& state, std::vector<TSaveChunk> chunks)
    : state_(state), chunks_(std::move(chunks)) {
  // Saved chunks come first, each group by rising id, and stable_sort keeps the given order among
  // equal ids. Reset follows this order and Encode writes chunks by rising id.
  std::stable_sort(chunks_.begin(), chunks_.end(), [](const TSaveChunk& a, const TSaveChunk& b) {
    return a.Saved != b.Saved ? a.Saved : a.Id < b.Id;
  });
}

void TQelgSaveData::Reset() {
  for (auto& chunk : chunks_) {
    // A chunk's own NewGame callback replaces the object's Reset.
    if (chunk.NewGame) chunk.NewGame();
    else chunk.Object->Reset();
  }
}

std::string TQelgSaveData::SaveFileName(int32_t slot) const {
  std::string folder = state_.Services.Project.SaveFolder();
  ForceDirectories(folder);
  char name[32];
  // %.2d pads to two digits: slot 3 gives "Save03.qsd" and slot 12 gives "Save12.qsd".
  std::snprintf(name, sizeof name, "Save%.2d.qsd", slot);
  return FolderFilePath(folder, name);
}

void TQelgSaveData::FillHeader() {
  TQelgSaveHeader& header = state_.Header;
  // Reset first so that the faces of missing members stay empty rather than keep an earlier save's
  // values.
  header.Reset();
  header.SaveTime = CurrentSaveTime();
  if (const TQelgPlayerItem* leader = state_.Party.Member(0)) {
    header.LeaderName = leader->GetName();
    header.LeaderLevel = leader->Level;
    header.LeaderHP = leader->HP;
  }
  for (int k = 0; k < TQelgSaveHeader::kFaceCount; ++k)
    if (const TQelgPlayerItem* member = state_.Party.Member(k)) header.SetFace(k, member->GetFaceName(), member->GetFaceIndex());
}

std::vector<uint8_t> TQelgSaveData::Encode() {
  TByteWriter writer;
  writer.WriteCountedString(kMagic);
  // Each chunk is written as a compressed id, a compressed byte length and then the bytes; the
  // length lets a reader skip any id.
  for (auto& chunk : chunks_) {
    if (!chunk.Saved) continue;
    std::vector<uint8_t> bytes;
    if (chunk.List) {
      // A list goes into its own writer so that its length is known before the chunk is framed.
      TByteWriter list;
      chunk.List->WriteToStream(list);
      bytes = std::move(list.Bytes());
    } else {
      bytes = chunk.Object->Encode();
    }
    writer.WriteCompressed(chunk.Id);
    writer.WriteCompressed(static_cast<uint32_t>(bytes.size()));
    writer.WriteBytes(bytes);
  }
  return std::move(writer.Bytes());
}

void TQelgSaveData::Decode(std::span<const uint8_t> bytes) {
  // Reset first, so anything the file lacks keeps its new-game value instead of the previous
  // game's.
  Reset();
  TByteReader reader(bytes);
  if (reader.ReadCountedString() != kMagic) throw EStreamReadError();
  while (!reader.AtEnd()) {
    uint32_t id = reader.ReadCompressed();
    uint32_t length = reader.ReadCompressed();
    // Take consumes the whole chunk, so an id that no chunk claims is passed over, and every saved
    // chunk with that id reads from the same payload.
    TByteReader payload(reader.Take(length));
    for (auto& chunk : chunks_) {
      // Unsaved chunks are never read, even when the file holds their id.
      if (chunk.Id != id || !chunk.Saved) continue;
      if (chunk.List) chunk.List->ReadFromStream(payload);
      else chunk.Object->ReadFromStream(payload);
    }
  }
}

void TQelgSaveData::DecodeHeader(std::span<const uint8_t> bytes) {
  state_.Header.Reset();
  TByteReader reader(bytes);
  if (reader.ReadCountedString() != kMagic) throw EStreamReadError();
  while (!reader.AtEnd()) {
    uint32_t id = reader.ReadCompressed();
    uint32_t length = reader.ReadCompressed();
    TByteReader payload(reader.Take(length));
    if (id == kHeaderChunk) {
      state_.Header.ReadFromStream(payload);
      // Returns without reading the rest; a file without this chunk leaves the header reset.
      return;
    }
  }
}

bool TQelgSaveData::Load(int32_t slot) {
  std::string path = SaveFileName(slot);
  // A missing file returns before Decode, so nothing is reset.
  if (!std::filesystem::is_regular_file(path)) return false;
  Decode(ReadWholeFile(path));
  return true;
}

bool TQelgSaveData::LoadHeader(int32_t slot) {
  state_.Header.Reset();
  try {
    std::string path = SaveFileName(slot);
    if (!std::filesystem::is_regular_file(path)) return false;
    DecodeHeader(ReadWholeFile(path));
    return true;
  } catch (const std::exception&) {
    // A damaged file is an empty slot: nothing half-read stays behind.
    state_.Header.Reset();
    return false;
  }
}

bool TQelgSaveData::Save(int32_t slot, std::string& failure) {
  failure.clear();
  try {
    FillHeader();
    auto bytes = Encode();
    // FillHeader runs before Encode so the header chunk carries this save's time and party.
    WriteWholeFile(SaveFileName(slot), bytes);
    return true;
  } catch (const std::exception& error) {
    failure = error.what();
    return false;
  }
}

std::string TQelgSaveData::JsonKey(const TSaveChunk& chunk) {
  // A given JsonName takes precedence; otherwise the list's item class without "Item" or the
  // record's class name is used.
  if (chunk.JsonName != nullptr) return chunk.JsonName;
  return chunk.List ? ListClassName(*chunk.List) : std::string(chunk.Object->Fields().ClassName());
}

nlohmann::ordered_json TQelgSaveData::ToJson() {
  nlohmann::ordered_json document;
  document["Magic"] = kMagic;
  for (auto& chunk : chunks_) {
    if (!chunk.Saved) continue;
    if (chunk.List) document[JsonKey(chunk)] = ListToJson(*chunk.List);
    else document[JsonKey(chunk)] = RecordToJson(*chunk.Object);
  }
  return document;
}

void TQelgSaveData::FromJson(const nlohmann::ordered_json& document) {
  Reset();
  for (auto& chunk : chunks_) {
    if (!chunk.Saved) continue;
    // A key missing from the document leaves that chunk in its reset state.
    auto it = document.find(JsonKey(chunk));
    if (it == document.end()) continue;
    if (chunk.List) ListFromJson(*chunk.List, *it);
    else RecordFromJson(*chunk.Object, *it);
  }
  // Complete runs only after every chunk has been read, so it sees the whole loaded state.
  for (auto& chunk : chunks_)
    if (chunk.Complete) chunk.Complete();
}

}  // namespace kelvast
