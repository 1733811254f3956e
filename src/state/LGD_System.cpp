// The game's system state: its chunk table, switches and variables, effective settings, audio and face.
#include "state/LGD_System.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/Project.h"
#include "graphics/GR_System.h"
#include "platform/GlimraDraw.h"
#include "platform/audio/Sonell.h"
#include "state/GameServices.h"

namespace kelvast {

namespace {

using S = TQelgSystem;

// This array and the database array below are indexed by the same music kind, so both must keep
// one order.
constexpr TQelMusic S::*kMusicOverrides[kMusicKindCount] = {
    &S::TitleMusicOverride, &S::BattleMusicOverride, &S::VictoryMusicOverride, &S::InnMusicOverride,
    &S::BoatMusicOverride,  &S::ShipMusicOverride,   &S::AirshipMusicOverride, &S::GameOverMusicOverride};
constexpr TQelMusic TQelSystem::*kDatabaseMusics[kMusicKindCount] = {
    &TQelSystem::TitleMusic, &TQelSystem::BattleMusic, &TQelSystem::VictoryMusic, &TQelSystem::InnMusic,
    &TQelSystem::BoatMusic,  &TQelSystem::ShipMusic,   &TQelSystem::AirshipMusic, &TQelSystem::GameOverMusic};

// The same pairing for the twelve sounds: index k of each array is one sound kind.
constexpr TQelSound S::*kSoundOverrides[kSoundKindCount] = {
    &S::CursorSoundOverride,      &S::DecisionSoundOverride,    &S::CancelSoundOverride,
    &S::BuzzerSoundOverride,      &S::BattleStartSoundOverride, &S::EscapeSoundOverride,
    &S::EnemyAttackSoundOverride, &S::EnemyDamageSoundOverride, &S::ActorDamageSoundOverride,
    &S::EvasionSoundOverride,     &S::EnemyDefeatSoundOverride, &S::ItemSoundOverride};
constexpr TQelSound TQelSystem::*kDatabaseSounds[kSoundKindCount] = {
    &TQelSystem::CursorSound,      &TQelSystem::DecisionSound,    &TQelSystem::CancelSound,
    &TQelSystem::BuzzerSound,      &TQelSystem::BattleStartSound, &TQelSystem::EscapeSound,
    &TQelSystem::EnemyAttackSound, &TQelSystem::EnemyDamageSound, &TQelSystem::ActorDamageSound,
    &TQelSystem::EvasionSound,     &TQelSystem::EnemyDefeatSound, &TQelSystem::ItemSound};

// The same pairing for the six transitions.
constexpr uint8_t S::*kTransitionOverrides[kTransitionKindCount] = {
    &S::TeleportEraseOverride,    &S::TeleportShowOverride,  &S::BattleStartEraseOverride,
    &S::BattleStartShowOverride, &S::BattleEndEraseOverride, &S::BattleEndShowOverride};
constexpr uint8_t TQelSystem::*kDatabaseTransitions[kTransitionKindCount] = {
    &TQelSystem::TeleportEraseTransition,    &TQelSystem::TeleportShowTransition,
    &TQelSystem::BattleStartEraseTransition, &TQelSystem::BattleStartShowTransition,
    &TQelSystem::BattleEndEraseTransition,   &TQelSystem::BattleEndShowTransition};

// Overrides reset to an empty file name, which means "as the database".
template <auto M>
void ResetOverrideName(TCatalogBaseItem& o) { (static_cast<S&>(o).*M).FileName.clear(); }

template <TQelMusic S::*M>
TFieldDef MusicOverride(uint16_t id, const char* name) {
  // Stored as a nested record whose reset is replaced by ResetOverrideName, so a new game uses the
  // database music.
  return Record<M>(id, name).WithReset(&ResetOverrideName<M>);
}
template <TQelSound S::*M>
TFieldDef SoundOverride(uint16_t id, const char* name) {
  return Record<M>(id, name).WithReset(&ResetOverrideName<M>);
}
template <uint8_t S::*M>
TFieldDef TransitionOverride(uint16_t id, const char* name) {
  // Resets to kNoTransitionOverride, the value Transition() reads as the database's choice.
  return Fixed<M>(id, name).WithReset([](TCatalogBaseItem& o) { static_cast<S&>(o).*M = S::kNoTransitionOverride; });
}

}  // namespace

const TFieldTable& TQelgSystem::Fields() const {
  // Built once; each buffer field names the id of its count field, so Switches follows 31 and
  // Variables follows 33.
  static const TFieldTable table(
      "TQelgSystem",
      {
          Fixed<&S::Scene>(1, "Scene"),
          Int<&S::FrameCount>(11, "FrameCount", 0),
          Str<&S::SystemGraphicOverride>(21, "SystemGraphicOverride", true),
          Int<&S::WindowBackTiledOverride>(22, "WindowBackTiledOverride", 0),
          Int<&S::FontSelectOverride>(23, "FontSelectOverride", 0),
          Count<&S::SwitchCount>(31, "SwitchCount", 0),
          Buffer<&S::Switches>(32, "Switches", 31, TElem::U8),
          Count<&S::VariableCount>(33, "VariableCount", 0),
          Buffer<&S::Variables>(34, "Variables", 33, TElem::I32),
          Int<&S::MessageTransparent>(41, "MessageTransparent", 0),
          Int<&S::MessagePosition>(42, "MessagePosition", 2),
          Flag<&S::MessageAvoidParty>(43, "MessageAvoidParty", 1),
          Flag<&S::MessageAllowMoving>(44, "MessageAllowMoving", 0),
          Str<&S::FaceName>(51, "FaceName", true),
          Int<&S::FaceIndex>(52, "FaceIndex", 0),
          Int<&S::FaceRight>(53, "FaceRight", 0),
          Flag<&S::FaceFlipped>(54, "FaceFlipped", 0),
          Flag<&S::MessageActive>(55, "MessageActive", 0),
          Flag<&S::MusicStopped>(61, "MusicStopped", 0),
          MusicOverride<&S::TitleMusicOverride>(71, "TitleMusicOverride"),
          MusicOverride<&S::BattleMusicOverride>(72, "BattleMusicOverride"),
          MusicOverride<&S::VictoryMusicOverride>(73, "VictoryMusicOverride"),
          MusicOverride<&S::InnMusicOverride>(74, "InnMusicOverride"),
          Record<&S::CurrentMusic>(75, "CurrentMusic"),
          Record<&S::VehicleReturnMusic>(76, "VehicleReturnMusic"),
          Record<&S::BattleReturnMusic>(77, "BattleReturnMusic"),
          Record<&S::MemorizedMusic>(78, "MemorizedMusic"),
          MusicOverride<&S::BoatMusicOverride>(79, "BoatMusicOverride"),
          MusicOverride<&S::ShipMusicOverride>(80, "ShipMusicOverride"),
          MusicOverride<&S::AirshipMusicOverride>(81, "AirshipMusicOverride"),
          MusicOverride<&S::GameOverMusicOverride>(82, "GameOverMusicOverride"),
          SoundOverride<&S::CursorSoundOverride>(91, "CursorSoundOverride"),
          SoundOverride<&S::DecisionSoundOverride>(92, "DecisionSoundOverride"),
          SoundOverride<&S::CancelSoundOverride>(93, "CancelSoundOverride"),
          SoundOverride<&S::BuzzerSoundOverride>(94, "BuzzerSoundOverride"),
          SoundOverride<&S::BattleStartSoundOverride>(95, "BattleStartSoundOverride"),
          SoundOverride<&S::EscapeSoundOverride>(96, "EscapeSoundOverride"),
          SoundOverride<&S::EnemyAttackSoundOverride>(97, "EnemyAttackSoundOverride"),
          SoundOverride<&S::EnemyDamageSoundOverride>(98, "EnemyDamageSoundOverride"),
          SoundOverride<&S::ActorDamageSoundOverride>(99, "ActorDamageSoundOverride"),
          SoundOverride<&S::EvasionSoundOverride>(100, "EvasionSoundOverride"),
          SoundOverride<&S::EnemyDefeatSoundOverride>(101, "EnemyDefeatSoundOverride"),
          SoundOverride<&S::ItemSoundOverride>(102, "ItemSoundOverride"),
          TransitionOverride<&S::TeleportEraseOverride>(111, "TeleportEraseOverride"),
          TransitionOverride<&S::TeleportShowOverride>(112, "TeleportShowOverride"),
          TransitionOverride<&S::BattleStartEraseOverride>(113, "BattleStartEraseOverride"),
          TransitionOverride<&S::BattleStartShowOverride>(114, "BattleStartShowOverride"),
          TransitionOverride<&S::BattleEndEraseOverride>(115, "BattleEndEraseOverride"),
          TransitionOverride<&S::BattleEndShowOverride>(116, "BattleEndShowOverride"),
          Flag<&S::TeleportAllowed>(121, "TeleportAllowed", 1),
          Flag<&S::EscapeAllowed>(122, "EscapeAllowed", 1),
          Flag<&S::SaveAllowed>(123, "SaveAllowed", 1),
          Flag<&S::MenuAllowed>(124, "MenuAllowed", 1),
          Str<&S::BattleBackdrop>(125, "BattleBackdrop", true),
          Int<&S::SaveTimes>(131, "SaveTimes", 0),
          Int<&S::LastSaveSlot>(132, "LastSaveSlot", 1),
      });
  return table;
}

TQelgSystem::TQelgSystem(const TGameServices& services) : services_(services) {
  // Set before Reset, whose RebuildFaceSheet already loads a face into the sheet.
  FaceSheet.Transparent = true;
  Reset();
}

void TQelgSystem::Reset() {
  // Base reset first so that the graphic, sounds and face are applied from new-game values.
  TCatalogBaseItem::Reset();
  ApplySystemGraphic();
  ReserveSystemSounds();
  RebuildFaceSheet();
}

void TQelgSystem::Loaded() {
  // A save from a damaged or hostile source cannot make the arrays huge.
  if (SwitchCount > kMaxSwitchId) {
    // Counts above kMaxSwitchId are cut down and the buffer shrunk to match.
    SwitchCount = kMaxSwitchId;
    Switches.resize(static_cast<size_t>(SwitchCount));
  }
  if (VariableCount > kMaxSwitchId) {
    VariableCount = kMaxSwitchId;
    // Variables take four bytes each, so the buffer is the count times 4.
    Variables.resize(static_cast<size_t>(VariableCount) * 4);
  }
  // Applies the loaded graphic and face; the window sounds are not reserved again here.
  ApplySystemGraphic();
  RebuildFaceSheet();
}

// ---- Switches and variables ----

int32_t TQelgSystem::Switch(int64_t id) const {
  // Ids are 1-based; 0, negative ids and ids past the count read as 0.
  if (id < 1 || id > SwitchCount) return 0;
  return BufferElement(Switches, TElem::U8, id - 1, 0);
}

void TQelgSystem::SetSwitch(int64_t id, int32_t value) {
  // Ids beyond kMaxSwitchId are dropped; a valid id past the count grows the buffer with zeros, so
  // every new id up to it reads 0.
  if (id < 1 || id > kMaxSwitchId) return;
  if (id > SwitchCount) {
    SwitchCount = static_cast<int32_t>(id);
    Switches.resize(static_cast<size_t>(id), 0);
  }
  // Stored as one byte: 1 stays 1, and 256 becomes 0.
  Switches[static_cast<size_t>(id - 1)] = static_cast<uint8_t>(value);
}

int32_t TQelgSystem::Variable(int64_t id) const {
  if (id < 1 || id > VariableCount) return 0;
  return BufferElement(Variables, TElem::I32, id - 1, 0);
}

void TQelgSystem::SetVariable(int64_t id, int32_t value) {
  if (id < 1 || id > kMaxSwitchId) return;
  if (id > VariableCount) {
    VariableCount = static_cast<int32_t>(id);
    // Four bytes per variable: setting id 10 first grows the buffer to 40 bytes.
    Variables.resize(static_cast<size_t>(id) * 4, 0);
  }
  SetBufferElement(Variables, TElem::I32, id - 1, value);
}

// ---- Effective settings ----

const TQelSystem& TQelgSystem::DatabaseSystem() const { return services_.DataBase.System; }

const TQelMusic& TQelgSystem::Music(TMusicKind kind) const {
  auto k = static_cast<size_t>(kind);
  const TQelMusic& override = this->*kMusicOverrides[k];
  // An empty override file name means the database's music of that kind is in effect.
  return override.FileName.empty() ? DatabaseSystem().*kDatabaseMusics[k] : override;
}

void TQelgSystem::SetMusic(TMusicKind kind, const TQelMusic& music) {
  auto k = static_cast<size_t>(kind);
  TQelMusic& override = this->*kMusicOverrides[k];
  // Assigned first, then the name is cleared on a match; the other copied fields stay but are not
  // read.
  override.Assign(music);
  // Equal to the database: no override, so a later edit of the database still shows in old saves.
  if (music.Equals(DatabaseSystem().*kDatabaseMusics[k])) override.FileName.clear();
}

const TQelSound& TQelgSystem::Sound(TSoundKind kind) const {
  auto k = static_cast<size_t>(kind);
  const TQelSound& override = this->*kSoundOverrides[k];
  return override.FileName.empty() ? DatabaseSystem().*kDatabaseSounds[k] : override;
}

void TQelgSystem::SetSound(TSoundKind kind, const TQelSound& sound) {
  auto k = static_cast<size_t>(kind);
  // Kinds up to Buzzer are the four that ReserveSystemSounds reserves.
  bool kept = kind <= TSoundKind::Buzzer;  // the four window sounds stay decoded in memory
  // The reservation of the sound in effect is cancelled before the override changes, because
  // afterwards Sound(kind) names the new one.
  if (kept) services_.Audio.CancelSound(SoundPath(Sound(kind).FileName));
  TQelSound& override = this->*kSoundOverrides[k];
  override.Assign(sound);
  if (sound.Equals(DatabaseSystem().*kDatabaseSounds[k])) override.FileName.clear();
  // The new effective sound is then reserved, unless it is silent.
  if (kept && !Sound(kind).IsSilent()) services_.Audio.ReserveSound(SoundPath(Sound(kind).FileName));
}

uint8_t TQelgSystem::Transition(TTransitionKind kind) const {
  auto k = static_cast<size_t>(kind);
  uint8_t value = this->*kTransitionOverrides[k];
  return value == kNoTransitionOverride ? DatabaseSystem().*kDatabaseTransitions[k] : value;
}

void TQelgSystem::SetTransition(TTransitionKind kind, uint8_t value) {
  auto k = static_cast<size_t>(kind);
  // Setting the database's own value stores the sentinel, so a later database edit still applies.
  this->*kTransitionOverrides[k] = value == DatabaseSystem().*kDatabaseTransitions[k] ? kNoTransitionOverride : value;
}

std::string TQelgSystem::EffectiveSystemGraphic() const {
  // All three getters key on SystemGraphicOverride: an empty name also takes the database's tiling
  // and font, whatever the overrides hold.
  return SystemGraphicOverride.empty() ? DatabaseSystem().SystemGraphic : SystemGraphicOverride;
}
int32_t TQelgSystem::EffectiveWindowBackTiled() const {
  return SystemGraphicOverride.empty() ? DatabaseSystem().WindowBackTiled : WindowBackTiledOverride;
}
int32_t TQelgSystem::EffectiveFontSelect() const {
  return SystemGraphicOverride.empty() ? DatabaseSystem().FontSelect : FontSelectOverride;
}

void TQelgSystem::SetSystemGraphic(const std::string& name, int32_t tiled, int32_t font) {
  const TQelSystem& db = DatabaseSystem();
  // Only an exact match of all three clears the overrides; otherwise all three are stored, even a
  // name equal to the database's, so a differing tiling or font still shows.
  if (name == db.SystemGraphic && tiled == db.WindowBackTiled && font == db.FontSelect) {
    SystemGraphicOverride.clear();
    WindowBackTiledOverride = 0;
    FontSelectOverride = 0;
  } else {
    SystemGraphicOverride = name;
    WindowBackTiledOverride = tiled;
    FontSelectOverride = font;
  }
  ApplySystemGraphic();
}

void TQelgSystem::ApplySystemGraphic() const {
  // Pushes the effective graphic to the graphics service, with the tiling passed as a bool.
  services_.SystemGraphic.SetSystemGraphic(EffectiveSystemGraphic(), EffectiveWindowBackTiled() != 0, EffectiveFontSelect());
}

void TQelgSystem::ReserveSystemSounds() const {
  // Only the four window sounds are reserved; silent ones are skipped.
  for (auto kind : {TSoundKind::Cursor, TSoundKind::Decision, TSoundKind::Cancel, TSoundKind::Buzzer}) {
    const TQelSound& sound = Sound(kind);
    if (!sound.IsSilent()) services_.Audio.ReserveSound(SoundPath(sound.FileName));
  }
}

// ---- Audio ----

std::string TQelgSystem::MusicPath(const std::string& name) const {
  // Looks the name up in the music folder with the music extensions.
  return services_.Project.FindFile(name, kMusicFolder, kMusicExtensions);
}

std::string TQelgSystem::SoundPath(const std::string& name) const {
  return services_.Project.FindFile(name, kSoundFolder, kSoundExtensions);
}

void TQelgSystem::PlayMusic(const TQelMusic& music, bool restart) {
  TSonell& audio = services_.Audio;
  // Restarts only when asked, after a stop or fade, or for a different file; otherwise the running
  // track continues.
  if (restart || MusicStopped || music.FileName != CurrentMusic.FileName) {
    if (!music.IsSilent()) {
      audio.PlayMusic(MusicPath(music.FileName));
      audio.FadeInMusic(music.FadeIn);
    } else {
      audio.StopMusic();
    }
  }
  // A change of volume, tempo or balance alone applies to the running music.
  audio.SetMusicVolume(music.Volume);
  audio.SetMusicSpeed(music.Tempo);
  audio.SetMusicPanpot(music.Balance);
  // The address check skips assigning CurrentMusic to itself when it is passed back in.
  if (&music != &CurrentMusic) CurrentMusic.Assign(music);
  // Cleared so that a later FadeOutMusic acts again.
  MusicStopped = 0;
  // Starting music may take a while; that time is not lag.
  services_.Display.ResetTiming();
}

void TQelgSystem::FadeOutMusic(int32_t milliseconds) {
  // Already stopped music is not faded again; a negative duration is raised to 0.
  if (MusicStopped) return;
  services_.Audio.FadeOutMusic(std::max(0, milliseconds));
  MusicStopped = 1;
}

void TQelgSystem::StopMusic() {
  // Unlike FadeOutMusic, this calls the audio service even when music is already stopped.
  services_.Audio.StopMusic();
  MusicStopped = 1;
}

void TQelgSystem::PlaySound(const TQelSound& sound) const {
  // Silent sounds return before any file lookup.
  if (sound.IsSilent()) return;
  services_.Audio.PlaySoundEx(SoundPath(sound.FileName), sound.Volume, sound.Tempo, sound.Balance);
}

// ---- Face ----

void TQelgSystem::SetFace(const std::string& name, int32_t index, bool right, bool flipped) {
  FaceName = name;
  FaceIndex = index;
  FaceRight = right ? 1 : 0;
  FaceFlipped = flipped ? 1 : 0;
  // Rebuilt at once so the sheet matches the new face.
  RebuildFaceSheet();
}

void TQelgSystem::RebuildFaceSheet() {
  if (FaceName.empty()) {
    // With no face name the sheet is released and nothing is loaded.
    FaceSheet.Release();
    return;
  }
  // A face index below 0 would point before the sheet.
  int32_t index = std::max(0, FaceIndex);
  FaceSheet.SetSize(48, 48);
  FaceSheet.LoadFromFile(services_.Project.FindFile(FaceName, kFaceSetFolder, kPictureExtensions),
                         TPoint{(index % 4) * 48, (index / 4) * 48}, true);
  // The mirror is applied to the loaded cell, after LoadFromFile.
  if (FaceFlipped) FaceSheet.Mirror();
}

}  // namespace kelvast
