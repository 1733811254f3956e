// The field scene: the world step in its fixed order, the map view with its character passes, teleports, battles, the inn and game over.
#include "scenes/LS_Field.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/LD_Map.h"
#include "game/Game.h"
#include "graphics/GR_CharSetOrder.h"
#include "graphics/GR_System.h"
#include "platform/GlimraDraw.h"
#include "platform/KeyCodes.h"
#include "platform/MultiInput.h"
#include "platform/audio/Sonell.h"
#include "scenes/Scenes.h"
#include "world/LGD_Event.h"

namespace kelvast {

namespace {

// A transition setting of 20 is read here as no effect: the party's animation is not reset and no
// erase runs.
constexpr int32_t kNoTransition = 20;

// Brightness 0 counts as a dark screen; teleports and battles skip their erase and flash on it.
bool ScreenShowing(const TGlimraDraw& display) { return display.Board.Brightness > 0; }

// The band of map rows a fully open, opaque message window hides.
EMessageBand HiddenBand(const TQelMessageWindow& window) {
  // A window that is not fully open and opaque hides nothing. Position 0 is the top band, 1 the
  // middle, and any other value the bottom.
  if (!window.IsOpaqueOpen()) return EMessageBand::None;
  switch (window.Position) {
    case 0: return EMessageBand::Top;
    case 1: return EMessageBand::Middle;
    default: return EMessageBand::Bottom;
  }
}

}  // namespace

TQelFieldScene::TQelFieldScene(TGame& game, const TScenes& scenes)
    : TQelScene(game.Services.Display, game.Services.Input, game.Services.Random),
      ChipSetGraphic(game.Services.Project),
      CharSetGraphic(game.Services.Project),
      game_(game),
      scenes_(scenes) {}

TQelFieldScene::~TQelFieldScene() = default;

TPoint TQelFieldScene::ZoomCentre() const {
  // Outside the field scene the zoom centres on the screen. Inside it, the zoom centres 8 pixels
  // above the party character.
  if (!game_.State.System.InScene(TSceneId::Field)) return TQelScene::ZoomCentre();
  const TQelgParty& party = game_.World.PartyCharacter;
  return TPoint{party.ScreenX(), party.ScreenY() - 8};
}

void TQelFieldScene::StartBattle(int32_t, const std::string&) {
  // The two arguments are not used, and without a battle scene nothing happens.
  if (scenes_.Has(TSceneId::Battle)) CallBattle();
}

void TQelFieldScene::LoadCharSet(const std::string& name) {
  // An empty name acquires nothing.
  if (!name.empty()) CharSetGraphic.Acquire(name);
}

void TQelFieldScene::DrawShadow(int32_t x, int32_t y, int32_t strength) {
  game_.Services.SystemGraphic.DrawAirshipShadow(Display.Board, x, y, strength);
}

void TQelFieldScene::Reset() {
  TQelScene::Reset();
  Entered = false;
  TeleportPending = false;
  TeleportMapId = TeleportX = TeleportY = 0;
  ForceDraw = false;
  BattleCalledOnDarkScreen = false;
  // -1 forces the next map draw to preload the sheets again, whatever map the party is on.
  preloadedMapId_ = -1;
}

void TQelFieldScene::Update() {
  // The first update after entering fades in by 10 per frame before the world moves.
  if (!Entered) {
    FadeInBy(10);
    Entered = true;
  }
  TQelMessageWindow& window = game_.MessageWindow;
  // A closing window stops counting as open before this frame's step.
  if (window.ClosePhase > 0) window.WasOpen = false;
  StepWorld();
  ProcessTeleport();
  // Close phase 7 sets ForceDraw, which Draw clears.
  if (window.ClosePhase == 7) ForceDraw = true;
  TQelgSystem& system = game_.State.System;
  if (!system.InScene(TSceneId::Field)) {
    // If the step moved the game to another scene, the field fades out and Entered is cleared, so
    // a return fades in again.
    FadeOutBy(10);
    Entered = false;
  } else if (game_.Services.Flags.TestPlayMode && scenes_.Has(TSceneId::Debug) && Input.IsKeyDown(kKeyF9)) {
    system.ChangeScene(TSceneId::Debug);
  }
}

void TQelFieldScene::StepWorld() {
  TWorld& world = game_.World;
  // Map changes asked for by the step wait for its end, so nothing running is freed.
  TWorldStep step(world.Map);
  // The per-frame update marks are cleared before anything moves, so each step starts with none
  // set.
  for (int32_t i = 0; i < world.Map.CharacterCount(); ++i) {
    if (TQelgCharacter* character = world.Map.CharacterAt(i)) character->UpdatedThisFrame = 0;
  }
  game_.Scripts.CommonEvents.ParallelStepAll();
  world.Map.UpdateCharacters();
  game_.MessageWindow.Update();
  // When the party timer's tick returns true, every event on the map is refreshed.
  if (game_.State.Party.TickTimer()) world.Map.Events.RefreshAll();
  world.Screen.Update();
  world.Pictures.UpdateAll();
  game_.Scripts.Interpreter.Update();
  world.Panorama.AutoScroll();
}

void TQelFieldScene::RequestTeleport(int32_t mapId, int32_t x, int32_t y) {
  // The request is only recorded here; ProcessTeleport carries it out after the step. A second
  // request before then replaces the first.
  TeleportPending = true;
  TeleportMapId = mapId;
  TeleportX = x;
  TeleportY = y;
}

void TQelFieldScene::ProcessTeleport() {
  TQelgParty& party = game_.World.PartyCharacter;
  // While party.Leaving is set the request stays pending for a later frame.
  if (!TeleportPending || party.Leaving) return;
  game_.MessageWindow.Close();
  // Taken before the erase, so a teleport on a dark screen is neither erased nor shown and the
  // screen stays dark.
  const bool wasShowing = ScreenShowing(Display);
  TQelgSystem& system = game_.State.System;
  const int32_t erase = system.Transition(TTransitionKind::TeleportErase);
  if (wasShowing && erase != kNoTransition) {
    party.ResetAnimation();
    EraseScreen(erase);
  }
  // A teleport asked for by the world step just run is carried out in the same loop,
  // up to a limit: maps that send the party on at once leave the rest to the next
  // frame instead of holding the game in this one.
  for (int32_t done = 0; TeleportPending && done < kMaxTeleportsPerFrame; ++done) {
    // Cleared before the map objects run, so a teleport they request sets it again and the loop
    // goes round once more.
    TeleportPending = false;
    const int32_t oldMap = party.MapId;
    party.SetPosition(TeleportMapId, TeleportX, TeleportY);
    // Only a change of map clears the screen for the new map and detaches the scripts from the
    // events.
    if (party.MapId != oldMap) {
      game_.World.ClearScreenForNewMap();
      game_.Scripts.DetachFromEvents();
    }
    // On a dark screen no erase reset the animation, so it is reset here.
    if (!ScreenShowing(Display)) party.ResetAnimation();
    UpdateMapObjects();
    Display.ProcessMessages();
  }
  if (wasShowing) ShowScreen(system.Transition(TTransitionKind::TeleportShow));
}

void TQelFieldScene::UpdateMapObjects() {
  TQelgMap& map = game_.World.Map;
  TWorldStep step(map);
  // As in StepWorld, the marks are cleared and the common events step before the map events
  // update.
  for (int64_t i = 0; i < map.Events.Count(); ++i) map.Events.ItemAt(i).UpdatedThisFrame = 0;
  game_.Scripts.CommonEvents.ParallelStepAll();
  for (int64_t i = 0; i < map.Events.Count(); ++i) {
    if (map.SetupPending()) break;  // the step changed the map: the rest belong to the old one
    map.Events.ItemAt(i).Update();
  }
}

void TQelFieldScene::CallBattle() {
  TQelgSystem& system = game_.State.System;
  game_.MessageWindow.Close();
  // The party's animation is reset only when the erase setting is not 20.
  if (system.Transition(TTransitionKind::TeleportErase) != kNoTransition) game_.World.PartyCharacter.ResetAnimation();
  // One frame passes with the window closing before the sounds change.
  PassFrame();
  // The field music is saved for the return from battle before the battle music replaces it.
  system.BattleReturnMusic = system.CurrentMusic;
  game_.Services.Audio.StopSound();
  system.PlaySound(TSoundKind::BattleStart);
  system.PlayMusic(system.BattleMusic(), false);
  system.SetFace("", 0, false, false);
  // A battle called on a dark screen gets no flash, and this flag records that case.
  BattleCalledOnDarkScreen = !ScreenShowing(Display);
  if (!BattleCalledOnDarkScreen) BattleFlash();
  EraseScreen(system.Transition(TTransitionKind::BattleStartErase));
  system.ChangeScene(TSceneId::Battle);
}

void TQelFieldScene::InnRest() {
  TQelgSystem& system = game_.State.System;
  // Copied before the fade so the field music can be restarted afterwards.
  const TQelMusic kept = system.CurrentMusic;
  system.FadeOutMusic(800);
  game_.MessageWindow.Close();
  game_.World.PartyCharacter.ResetAnimation();
  // At 3 per frame, the fade takes 34 frames from full brightness.
  FadeOutBy(3);
  system.PlayMusic(system.InnMusic(), false);
  const TQelgPartyInfo& party = game_.State.Party;
  // Every member present is fully recovered while the screen is dark; empty slots are skipped.
  for (int i = 0; i < party.MemberCount; ++i) {
    if (TQelgPlayerItem* member = party.Member(i)) member->RecoverAll();
  }
  TSonell& audio = game_.Services.Audio;
  // Waits for the inn music to end, for at most 600 frames. Music that is not playing or is
  // looping ends the wait at once.
  for (int frame = 0; frame < 600; ++frame) {
    if (!audio.GetMusicPlaying() || audio.GetMusicLooping()) break;
    PassFrame();
  }
  system.PlayMusic(kept, false);
  FadeInBy(3);
}

void TQelFieldScene::CheckGameOver() {
  const TQelgPartyInfo& party = game_.State.Party;
  // A party with no members never causes a game over, and any living member ends the check. An
  // empty slot counts as not alive.
  if (party.MemberCount <= 0) return;
  for (int i = 0; i < party.MemberCount; ++i) {
    if (const TQelgPlayerItem* member = party.Member(i); member != nullptr && member->IsAlive()) return;
  }
  TQelgSystem& system = game_.State.System;
  TQelMessageWindow& window = game_.MessageWindow;
  if (system.InScene(TSceneId::Field)) {
    window.Close();
    // The window closes over a few frames while the world goes on.
    for (int guard = 0; window.IsCreated() && guard < 60; ++guard) {
      Update();
      PassFrame();
    }
  }
  // The game over music starts and the scene changes before the field fades out at 3 per frame.
  system.PlayMusic(system.GameOverMusic(), false);
  system.ChangeScene(TSceneId::GameOver);
  FadeOutBy(3);
}

void TQelFieldScene::DrawCharacter(const TQelgCharacter& character, int32_t x, int32_t y) {
  TQelSprite sprite;
  sprite.SheetName = character.SpriteName;
  sprite.SpriteIndex = character.SpriteIndex;
  sprite.Direction = character.Facing;
  sprite.Pattern = character.Frame;
  sprite.X = x;
  sprite.Y = y;
  sprite.Transparency = character.Transparency;
  sprite.BushDepth = character.BushDepth();
  // Flash colours are set only for a flashing character, and the level is rounded to the nearest
  // whole number.
  if (character.FlashLevel > 0) {
    sprite.FlashRed = character.FlashRed;
    sprite.FlashGreen = character.FlashGreen;
    sprite.FlashBlue = character.FlashBlue;
    sprite.FlashLevel = static_cast<int32_t>(std::lround(character.FlashLevel));
  }
  // screenColor_ holds the colour DrawMapView stored for the current map draw.
  CharSetGraphic.DrawSprite(Display.Board, sprite, screenColor_, ChipSetGraphic, game_.State.System.FrameCount);
}

void TQelFieldScene::DrawMapView() {
  TGlimraBoard& board = Display.Board;
  TWorld& world = game_.World;
  const TQelgMap& map = world.Map;
  // The chipset and the sheets in use follow the map.
  if (map.ChipSet != ChipSetGraphic.ChipSet) ChipSetGraphic.SetChipSet(map.ChipSet);
  // Sheets are preloaded once for each map the party moves to, not every frame.
  if (preloadedMapId_ != world.PartyCharacter.MapId) {
    preloadedMapId_ = world.PartyCharacter.MapId;
    // Index 0 of the chipset shows what lies beneath: the panorama, or black.
    ChipSetGraphic.SetTransparent(true);
    CharSetGraphic.Transparent = true;
    CharSetGraphic.PreloadMap(game_.Services.MapData);
  }
  // Stored in screenColor_ for the sprites DrawCharacter draws.
  screenColor_ = world.Screen.Color();
  // The chipset takes the screen's tone and flash as its second colour control.
  ChipSetGraphic.Sheet.Color2.SetAll(screenColor_.Red, screenColor_.Green, screenColor_.Blue, screenColor_.Saturation,
                                     screenColor_.FlashRed, screenColor_.FlashGreen, screenColor_.FlashBlue,
                                     screenColor_.FlashLevel);

  // Characters on the screen, in the three passes' order.
  std::vector<TQelgCharacter*> shown;
  std::vector<TQelSpriteKey> keys;
  // shown and keys are filled side by side, so the indexes the order returns point back into
  // shown.
  for (int32_t i = 0; i < map.CharacterCount(); ++i) {
    TQelgCharacter* character = map.CharacterAt(i);
    // Missing and off-screen characters take no part in the passes.
    if (character == nullptr || !character->IsOnScreen()) continue;
    TQelSpriteKey key;
    key.Layer = character->Layer;
    key.ScreenX = character->ScreenX();
    key.ScreenY = character->ScreenY();
    // The map's characters are its events, then the party character, then the vehicles.
    const bool vehicle = character == &world.Boat || character == &world.Ship || character == &world.Airship;
    key.IsParty = character == &world.PartyCharacter;
    key.IsEvent = !key.IsParty && !vehicle;
    // Only a vehicle in flight counts as flying; the cast treats every vehicle as a TQelgShip.
    key.IsFlying = vehicle && static_cast<const TQelgShip*>(character)->InFlight();
    shown.push_back(character);
    keys.push_back(key);
  }

  TQelTileMapView view;
  view.Map = &game_.Services.MapData;
  view.ChipSet = map.ChipSet;
  view.LowerSubstitution = &map.LowerSubstitution;
  view.UpperSubstitution = &map.UpperSubstitution;
  view.ScrollX = map.ScrollX;
  view.ScrollY = map.ScrollY;
  view.ShakeX = world.Screen.ShakeX;
  view.ShakeY = world.Screen.ShakeY;
  view.FrameCount = game_.State.System.FrameCount;
  view.HiddenBand = HiddenBand(game_.MessageWindow);
  // Prepared before the sort, which takes the tile view's vertical pixel offset.
  tiles_.Prepare(view);

  TQelSpriteOrder order;
  order.Sort(keys, tiles_.PixelOffset().Y);

  // The panorama takes the screen's tone and flash once a frame, before its pieces are drawn.
  TQelgPanorama& panoramaState = world.Panorama;
  panoramaState.Sheet.Color2.SetAll(screenColor_.Red, screenColor_.Green, screenColor_.Blue, screenColor_.Saturation,
                                    screenColor_.FlashRed, screenColor_.FlashGreen, screenColor_.FlashBlue,
                                    screenColor_.FlashLevel);
  // DrawLower calls this for each panorama cell it needs. It captures by reference, so it must not
  // outlive this draw.
  TQelTileMapRenderer::TPanoramaCell panorama = [&panoramaState, &board, &view](int32_t x, int32_t y) {
    panoramaState.DrawCell(board, x, y, view.ShakeX, view.ShakeY);
  };
  // Drawing order: lower tiles with the panorama, characters below and at the same level, upper
  // tiles, then characters above and in flight.
  tiles_.DrawLower(board, ChipSetGraphic, panorama);
  for (int32_t index : order.Below) shown[static_cast<size_t>(index)]->Draw();
  for (int32_t index : order.SameLevel) shown[static_cast<size_t>(index)]->Draw();
  tiles_.DrawUpper(board, ChipSetGraphic);
  for (int32_t index : order.Above) shown[static_cast<size_t>(index)]->Draw();
  for (int32_t index : order.Flying) shown[static_cast<size_t>(index)]->Draw();
}

void TQelFieldScene::Draw() {
  // Any draw clears the request.
  ForceDraw = false;
  TGlimraBoard& board = Display.Board;
  // The board is cleared first, so a map with no chipset leaves black under the weather, pictures
  // and window.
  board.Clear();
  TWorld& world = game_.World;
  if (world.Map.ChipSet != nullptr) DrawMapView();
  world.Screen.DrawWeather(board);
  world.Screen.DrawAnimation(board);
  world.Pictures.DrawAll(board, &world.Screen);
  const TQelMessageWindow& window = game_.MessageWindow;
  game_.MessageWindow.Draw();
  const TQelgPartyInfo& party = game_.State.Party;
  if (party.TimerVisible) {
    const bool messageAtTop = window.IsCreated() && window.Position == 0;
    // The timer moves down to y 220 when a message window sits at the top.
    game_.Services.SystemGraphic.DrawTimer(board, 4, messageAtTop ? 220 : 4, party.Timer);
  }
}

}  // namespace kelvast
