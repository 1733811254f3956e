// Creation, reset, writing and reading of the whole game state in the save file format.
#include "shell/LGD_SaveData.h"

#include <cstdio>
#include <filesystem>

#include "data/CatalogJson.h"
#include "data/FileLookup.h"
#include "data/LD_MapTree.h"
#include "data/Stream.h"
#include "shell/Globals.h"

namespace kelvast {

// The one live save-data root. The constructor sets it, and the destructor clears it only while it
// still points at that instance.
TQelgSaveData* SaveData = nullptr;

namespace {
// A list is keyed in JSON by its item class without the "Item": TQelgPlayerItem -> TQelgPlayer.
std::string ListClassName(const TCatalog& list) {
  // ItemClassName comes from the list; only its last four characters are tested.
  std::string name = list.ItemClassName();
  // Example: "TQelgPlayerItem" has 15 characters and ends in "Item", so it is cut to 11 and gives
  // "TQelgPlayer". A name that is exactly "Item" is kept, because the test needs more than four
  // characters.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, "Item") == 0) name.resize(name.size() - 4);
  return name;
}
}  // namespace

// Every shared global is pointed at a member of this object, so each one stays valid only while
// this object lives. Constructing a second instance re-points all of them at the newer one.
TQelgSaveData::TQelgSaveData() {
  GameSystem = &System;
  Actors = &ActorStates;
  PartyInfo = &Party;
  Screen = &ScreenEffects;
  Pictures = &PictureList;
  PartyCharacter = &PartyCharacterState;
  Boat = &BoatState;
  Ship = &ShipState;
  Airship = &AirshipState;
  GameMap = &MapState;
  Panorama = &PanoramaState;
  Teleports = &TeleportList;
  Interpreter = &MapInterpreter;
  CommonEvents = &CommonEventStates;
  BattleInterpreter = &BattleScripter;
  SaveData = this;
}

// Each global is cleared only if it still points at this instance's member. Destroying an older
// instance after a newer one took over therefore leaves the newer pointers in place.
TQelgSaveData::~TQelgSaveData() {
  if (GameSystem == &System) GameSystem = nullptr;
  if (Actors == &ActorStates) Actors = nullptr;
  if (PartyInfo == &Party) PartyInfo = nullptr;
  if (Screen == &ScreenEffects) Screen = nullptr;
  if (Pictures == &PictureList) Pictures = nullptr;
  if (PartyCharacter == &PartyCharacterState) PartyCharacter = nullptr;
  if (Boat == &BoatState) Boat = nullptr;
  if (Ship == &ShipState) Ship = nullptr;
  if (Airship == &AirshipState) Airship = nullptr;
  if (GameMap == &MapState) GameMap = nullptr;
  if (Panorama == &PanoramaState) Panorama = nullptr;
  if (Teleports == &TeleportList) Teleports = nullptr;
  if (Interpreter == &MapInterpreter) Interpreter = nullptr;
  if (CommonEvents == &CommonEventStates) CommonEvents = nullptr;
  if (BattleInterpreter == &BattleScripter) BattleInterpreter = nullptr;
  if (SaveData == this) SaveData = nullptr;
}

// The table is rebuilt on every call, and its order is the order of Reset, Encode and the JSON
// keys. Each entry sets either Object or List, never both. Lists and Party carry a NewGame hook.
// BattleScripter has no entry, so it is never written or read.
std::vector<TQelgSaveData::TChunk> TQelgSaveData::Chunks() {
  return {
      {100, &Header, nullptr, {}},
      {101, &System, nullptr, {}},
      {102, &ScreenEffects, nullptr, {}},
      {103, nullptr, &PictureList, [this] { PictureList.Reset(); }},
      {104, &PartyCharacterState, nullptr, {}},
      {105, &BoatState, nullptr, {}, "Boat"},
      {106, &ShipState, nullptr, {}, "Ship"},
      {107, &AirshipState, nullptr, {}, "Airship"},
      {108, nullptr, &ActorStates, [this] { ActorStates.Reset(); }},
      {109, &Party, nullptr, [this] { Party.NewGame(); }},
      {110, nullptr, &TeleportList, [this] { TeleportList.Reset(); }},
      {111, &MapState, nullptr, {}},
      {112, &PanoramaState, nullptr, {}},
      {113, &MapInterpreter, nullptr, {}},
      {114, nullptr, &CommonEventStates, [this] { CommonEventStates.Reset(); }},
  };
}

// A chunk with a NewGame hook runs the hook instead of Object->Reset(). A list chunk must have a
// hook, because its Object is null. BattleScripter is outside the table, so it is reset on its own
// afterwards.
void TQelgSaveData::Reset() {
  for (auto& chunk : Chunks()) {
    if (chunk.NewGame) chunk.NewGame();
    else chunk.Object->Reset();
  }
  BattleScripter.Reset();
}

// %.2d pads to at least two digits: slot 3 gives "Save03.qsd" and slot 12 gives "Save12.qsd". The
// folder is created even when the name is only used for reading.
std::string TQelgSaveData::SaveFileName(int32_t slot) {
  std::string folder = SaveFolder();
  ForceDirectories(folder);
  char name[32];
  std::snprintf(name, sizeof name, "Save%.2d.qsd", slot);
  return FolderFilePath(folder, name);
}

// The header is rebuilt from its reset state. The leader's name, level and HP are filled only when
// member 0 exists. Each face position without a member keeps its reset value.
void TQelgSaveData::FillHeader() {
  Header.Reset();
  Header.SaveTime = CurrentSaveTime();
  if (const TQelgPlayerItem* leader = Party.Member(0)) {
    Header.LeaderName = leader->GetName();
    Header.LeaderLevel = leader->Level;
    Header.LeaderHP = leader->HP;
  }
  for (int k = 0; k < TQelgSaveHeader::kFaceCount; ++k)
    if (const TQelgPlayerItem* member = Party.Member(k)) Header.SetFace(k, member->GetFaceName(), member->GetFaceIndex());
}

// The layout is the counted magic string, then for each chunk a compressed id, a compressed byte
// length and the payload. The length prefix is what lets Decode step over a chunk without knowing
// its contents.
std::vector<uint8_t> TQelgSaveData::Encode() {
  TByteWriter writer;
  writer.WriteCountedString(kMagic);
  for (auto& chunk : Chunks()) {
    std::vector<uint8_t> bytes;
    if (chunk.List) {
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

// Resetting first means a chunk absent from the file keeps its new-game state. A wrong magic
// string throws EStreamReadError before any chunk is read.
void TQelgSaveData::Decode(std::span<const uint8_t> bytes) {
  if (HeaderOnly) Header.Reset();
  else Reset();
  TByteReader reader(bytes);
  if (reader.ReadCountedString() != kMagic) throw EStreamReadError();
  auto chunks = Chunks();
  while (!reader.AtEnd()) {
    uint32_t id = reader.ReadCompressed();
    uint32_t length = reader.ReadCompressed();
    // The payload is taken by its length in every mode, so an id that matches no chunk is simply
    // passed over.
    TByteReader payload(reader.Take(length));
    // In header-only mode the loop stops as soon as chunk 100 is read. If the file has no chunk
    // 100, the header stays reset.
    if (HeaderOnly) {
      if (id == 100) {
        Header.ReadFromStream(payload);
        return;
      }
      continue;
    }
    for (auto& chunk : chunks) {
      if (chunk.Id != id) continue;
      if (chunk.List) chunk.List->ReadFromStream(payload);
      else chunk.Object->ReadFromStream(payload);
    }
  }
}

// HeaderOnly is cleared so that the whole file is read, then put back afterwards. Decode resets
// everything before reading, so a failure partway leaves the objects reset or partly read, and the
// exception passes to the caller.
bool TQelgSaveData::Load(int32_t slot) {
  std::string path = SaveFileName(slot);
  if (!std::filesystem::is_regular_file(path)) return false;
  bool headerOnly = HeaderOnly;
  HeaderOnly = false;
  auto bytes = ReadWholeFile(path);
  Decode(bytes);
  HeaderOnly = headerOnly;
  return true;
}

// The header is reset before the path is even checked, so a missing file returns false with an
// empty header.
bool TQelgSaveData::LoadHeader(int32_t slot) {
  Header.Reset();
  try {
    std::string path = SaveFileName(slot);
    if (!std::filesystem::is_regular_file(path)) return false;
    auto bytes = ReadWholeFile(path);
    HeaderOnly = true;
    Decode(bytes);
    HeaderOnly = false;
    return true;
  } catch (const std::exception&) {
    // A damaged file is an empty slot: nothing half-read stays behind.
    HeaderOnly = false;
    Header.Reset();
    return false;
  }
}

// The start position is checked only after Reset, so on the throw the state is already at new-game
// values. The party is moved only if OnMoveParty is set.
void TQelgSaveData::NewGame() {
  Reset();
  const auto& start = MapTree->StartPosition;
  if (start.PartyMapId == 0) throw EKelvastError("Create Start Party Position");
  if (OnMoveParty) OnMoveParty(start.PartyMapId, start.PartyX, start.PartyY);
}

// Clearing failure first means a true return always leaves it empty. Any std::exception from
// filling, encoding or writing becomes its message.
bool TQelgSaveData::Save(int32_t slot, std::string& failure) {
  failure.clear();
  try {
    FillHeader();
    auto bytes = Encode();
    WriteWholeFile(SaveFileName(slot), bytes);
    return true;
  } catch (const std::exception& error) {
    failure = error.what();
    return false;
  }
}

// An explicit JsonName wins, because the three vehicles share one class and need distinct keys.
// Otherwise a list uses its item class without "Item", and a record uses its field table's class
// name.
std::string TQelgSaveData::JsonKey(const TChunk& chunk) {
  if (chunk.JsonName != nullptr) return chunk.JsonName;
  return chunk.List ? ListClassName(*chunk.List) : std::string(chunk.Object->Fields().ClassName());
}

// "Magic" is stored first, then the chunks in table order, since ordered_json keeps insertion
// order.
nlohmann::ordered_json TQelgSaveData::ToJson() {
  nlohmann::ordered_json document;
  document["Magic"] = kMagic;
  for (auto& chunk : Chunks()) {
    if (chunk.List) document[JsonKey(chunk)] = ListToJson(*chunk.List);
    else document[JsonKey(chunk)] = RecordToJson(*chunk.Object);
  }
  return document;
}

// Resetting first means any chunk whose key is missing keeps its new-game state.
void TQelgSaveData::FromJson(const nlohmann::ordered_json& document) {
  Reset();
  for (auto& chunk : Chunks()) {
    auto it = document.find(JsonKey(chunk));
    if (it == document.end()) continue;
    if (chunk.List) ListFromJson(*chunk.List, *it);
    else RecordFromJson(*chunk.Object, *it);
  }
  // The four lists are completed after every chunk has been read, whether or not their keys were
  // present.
  ActorStates.Complete();
  TeleportList.Complete();
  CommonEventStates.Complete();
  PictureList.Complete();
}

}  // namespace kelvast
