// The game's system state: scene, play time, switches, variables, message options, and the music, sounds and transitions in force.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_System.h"
#include "graphics/GlimraSheet.h"
#include "state/SceneIds.h"

namespace kelvast {

struct TGameServices;

// The database musics a game can override, in the order of their override chunks.
enum class TMusicKind : uint8_t { Title, Battle, Victory, Inn, Boat, Ship, Airship, GameOver };
inline constexpr int kMusicKindCount = 8;
// The twelve database sounds, in the order of their chunks.
enum class TSoundKind : uint8_t {
  Cursor, Decision, Cancel, Buzzer, BattleStart, Escape, EnemyAttack, EnemyDamage, ActorDamage, Evasion,
  EnemyDefeat, Item
};
inline constexpr int kSoundKindCount = 12;
// The six transitions of teleports and battles.
enum class TTransitionKind : uint8_t { TeleportErase, TeleportShow, BattleStartErase, BattleStartShow,
                                       BattleEndErase, BattleEndShow };
inline constexpr int kTransitionKindCount = 6;

class TQelgSystem : public TCatalogBaseItem {
  KELVAST_RECORD_IN(TQelgSystem, services_)
 public:
  // Switch and variable ids beyond this are ignored, so no script or save can
  // grow the arrays without bound.
  static constexpr int32_t kMaxSwitchId = 100000;
  static constexpr uint8_t kNoTransitionOverride = 255;

  uint8_t Scene = 0;
  int32_t FrameCount = 0;
  std::string SystemGraphicOverride;
  int32_t WindowBackTiledOverride = 0;
  int32_t FontSelectOverride = 0;
  int32_t SwitchCount = 0;
  std::vector<uint8_t> Switches;
  int32_t VariableCount = 0;
  std::vector<uint8_t> Variables;  // VariableCount x signed 32-bit
  int32_t MessageTransparent = 0;
  int32_t MessagePosition = 2;
  uint8_t MessageAvoidParty = 1;
  uint8_t MessageAllowMoving = 0;
  std::string FaceName;
  int32_t FaceIndex = 0;
  int32_t FaceRight = 0;
  uint8_t FaceFlipped = 0;
  uint8_t MessageActive = 0;
  uint8_t MusicStopped = 0;

  TQelMusic TitleMusicOverride;
  TQelMusic BattleMusicOverride;
  TQelMusic VictoryMusicOverride;
  TQelMusic InnMusicOverride;
  TQelMusic CurrentMusic;
  TQelMusic VehicleReturnMusic;
  TQelMusic BattleReturnMusic;
  TQelMusic MemorizedMusic;
  TQelMusic BoatMusicOverride;
  TQelMusic ShipMusicOverride;
  TQelMusic AirshipMusicOverride;
  TQelMusic GameOverMusicOverride;

  TQelSound CursorSoundOverride;
  TQelSound DecisionSoundOverride;
  TQelSound CancelSoundOverride;
  TQelSound BuzzerSoundOverride;
  TQelSound BattleStartSoundOverride;
  TQelSound EscapeSoundOverride;
  TQelSound EnemyAttackSoundOverride;
  TQelSound EnemyDamageSoundOverride;
  TQelSound ActorDamageSoundOverride;
  TQelSound EvasionSoundOverride;
  TQelSound EnemyDefeatSoundOverride;
  TQelSound ItemSoundOverride;

  uint8_t TeleportEraseOverride = kNoTransitionOverride;
  uint8_t TeleportShowOverride = kNoTransitionOverride;
  uint8_t BattleStartEraseOverride = kNoTransitionOverride;
  uint8_t BattleStartShowOverride = kNoTransitionOverride;
  uint8_t BattleEndEraseOverride = kNoTransitionOverride;
  uint8_t BattleEndShowOverride = kNoTransitionOverride;

  uint8_t TeleportAllowed = 1;
  uint8_t EscapeAllowed = 1;
  uint8_t SaveAllowed = 1;
  uint8_t MenuAllowed = 1;
  std::string BattleBackdrop;
  int32_t SaveTimes = 0;
  int32_t LastSaveSlot = 1;

  // Not saved: the current face cell, 48 x 48, transparent at index 0.
  TGlimraSheet FaceSheet;

  // Music, sounds, the window skin and faces go through the game's services.
  explicit TQelgSystem(const TGameServices& services);

  // New-game state; then the system graphic, the reserved sounds and the face follow it.
  void Reset() override;

  // The scene in force. Every scene change goes through ChangeScene; the main
  // loop runs the new scene from its next pass.
  bool InScene(TSceneId scene) const { return Scene == SceneIndex(scene); }
  void ChangeScene(TSceneId scene) { Scene = SceneIndex(scene); }

  // 0 for an id below 1 or beyond the stored count.
  int32_t Switch(int64_t id) const;
  // Ignored for an id below 1 or above kMaxSwitchId; grows the switches when needed.
  void SetSwitch(int64_t id, int32_t value);
  int32_t Variable(int64_t id) const;
  void SetVariable(int64_t id, int32_t value);

  // The setting in force: the override when there is one, else the database's.
  const TQelMusic& Music(TMusicKind kind) const;
  void SetMusic(TMusicKind kind, const TQelMusic& music);
  const TQelSound& Sound(TSoundKind kind) const;
  void SetSound(TSoundKind kind, const TQelSound& sound);
  uint8_t Transition(TTransitionKind kind) const;
  void SetTransition(TTransitionKind kind, uint8_t value);
  std::string EffectiveSystemGraphic() const;
  int32_t EffectiveWindowBackTiled() const;
  int32_t EffectiveFontSelect() const;
  void SetSystemGraphic(const std::string& name, int32_t tiled, int32_t font);

  const TQelMusic& TitleMusic() const { return Music(TMusicKind::Title); }
  const TQelMusic& BattleMusic() const { return Music(TMusicKind::Battle); }
  const TQelMusic& VictoryMusic() const { return Music(TMusicKind::Victory); }
  const TQelMusic& InnMusic() const { return Music(TMusicKind::Inn); }
  const TQelMusic& BoatMusic() const { return Music(TMusicKind::Boat); }
  const TQelMusic& ShipMusic() const { return Music(TMusicKind::Ship); }
  const TQelMusic& AirshipMusic() const { return Music(TMusicKind::Airship); }
  const TQelMusic& GameOverMusic() const { return Music(TMusicKind::GameOver); }
  const TQelSound& CursorSound() const { return Sound(TSoundKind::Cursor); }
  const TQelSound& DecisionSound() const { return Sound(TSoundKind::Decision); }
  const TQelSound& CancelSound() const { return Sound(TSoundKind::Cancel); }
  const TQelSound& BuzzerSound() const { return Sound(TSoundKind::Buzzer); }

  // Audio: the one place that starts music and sound effects.
  std::string MusicPath(const std::string& name) const;
  std::string SoundPath(const std::string& name) const;
  void PlayMusic(const TQelMusic& music, bool restart);
  void FadeOutMusic(int32_t milliseconds);
  void StopMusic();
  void PlaySound(const TQelSound& sound) const;
  void PlaySound(TSoundKind kind) const { PlaySound(Sound(kind)); }

  // Message face.
  void SetFace(const std::string& name, int32_t index, bool right, bool flipped);
  bool FaceVisible() const { return !FaceName.empty() && MessageActive != 0; }

 protected:
  void Loaded() override;

 private:
  const TQelSystem& DatabaseSystem() const;
  void ApplySystemGraphic() const;
  void ReserveSystemSounds() const;
  void RebuildFaceSheet();

  const TGameServices& services_;
};

}  // namespace kelvast
