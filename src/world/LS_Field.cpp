// The field scene: the world step in its fixed order, the map view with its character passes, teleports, battles, the inn and game over.
#include "world/LS_Field.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/LGD_PartyInfo.h"
#include "battle/LGD_Player.h"
#include "graphics/GR_CharSetOrder.h"
#include "graphics/GR_System.h"
#include "platform/GlimraDraw.h"
#include "platform/KeyCodes.h"
#include "platform/MultiInput.h"
#include "platform/audio/Sonell.h"
#include "shell/Globals.h"
#include "shell/LGD_System.h"
#include "shell/MessageWindow.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_Ship.h"
#include "world/LGD_WorldLinks.h"

namespace kelvast {

// The scene's single global handle; nothing in this file assigns it.
TQelFieldScene* FieldScene = nullptr;

namespace {

// A Transition result equal to this makes ProcessTeleport skip its erase and animation reset, and
// makes CallBattle skip its animation reset.
constexpr int32_t kNoTransition = 20;

// Any brightness above zero counts as showing, so a faded-out board at brightness 0 reads as dark.
bool ScreenShowing(const TGlimraDraw& display) { return display.Board.Brightness > 0; }

// The band of map rows a fully open, opaque message window hides.
EMessageBand HiddenBand() {
  // Without a window, or while it is not fully open and opaque, no rows are hidden.
  if (MessageWindow == nullptr || !MessageWindow->IsOpaqueOpen()) return EMessageBand::None;
  // Position 0 maps to the top band and 1 to the middle; every other value falls to the bottom
  // band.
  switch (MessageWindow->Position) {
    case 0: return EMessageBand::Top;
    case 1: return EMessageBand::Middle;
    default: return EMessageBand::Bottom;
  }
}

}  // namespace

// Four world hooks and the zoom centre are aimed at this scene. A second field scene built later
// would take them over, and the destructor of either one clears them for both.
TQelFieldScene::TQelFieldScene(TGlimraDraw& display, TMultiInput& input) : TQelScene(display, input) {
  WorldLinks.DrawCharacter = [this](const TQelgCharacter& character, int32_t x, int32_t y) {
    DrawCharacter(character, x, y);
  };
  WorldLinks.LoadCharSet = [this](const std::string& name) {
    // An empty sheet name is skipped and never reaches the cache.
    if (!name.empty()) CharSetGraphic.Acquire(name);
  };
  // The troop id and backdrop are ignored here. Without a battle scene an encounter does nothing.
  WorldLinks.StartBattle = [this](int32_t, const std::string&) {
    if (Parts.BattleScene) CallBattle();
  };
  WorldLinks.DrawShadow = [this](int32_t x, int32_t y, int32_t strength) {
    if (SystemGraphic != nullptr) SystemGraphic->DrawAirshipShadow(Display.Board, x, y, strength);
  };
  // Outside scene 0, or with no party character, the centre is fixed at (160, 120). Otherwise it
  // is the party's screen point raised 8 pixels, so a hero at (160, 128) gives (160, 120).
  TQelScene::ZoomCentreSource = [] {
    if (GameSystem == nullptr || GameSystem->Scene != 0 || PartyCharacter == nullptr) return TPoint{160, 120};
    return TPoint{PartyCharacter->ScreenX(), PartyCharacter->ScreenY() - 8};
  };
}

// The lambdas capture this, so they are cleared before the scene goes away.
TQelFieldScene::~TQelFieldScene() {
  WorldLinks.DrawCharacter = nullptr;
  WorldLinks.LoadCharSet = nullptr;
  WorldLinks.StartBattle = nullptr;
  WorldLinks.DrawShadow = nullptr;
  TQelScene::ZoomCentreSource = nullptr;
}

// -1 makes the next DrawMapView preload the sheets for whatever map the party is on.
void TQelFieldScene::Reset() {
  TQelScene::Reset();
  Entered = false;
  TeleportPending = false;
  TeleportMapId = TeleportX = TeleportY = 0;
  ForceDraw = false;
  BattleCalledOnDarkScreen = false;
  preloadedMapId_ = -1;
}

// Entered makes the fade-in run once, on the first frame after the scene is entered or re-entered.
void TQelFieldScene::Update() {
  if (!Entered) {
    FadeInBy(10);
    Entered = true;
  }
  // While the window is closing, WasOpen is dropped before the step runs.
  if (MessageWindow != nullptr && MessageWindow->ClosePhase > 0) MessageWindow->WasOpen = false;
  StepWorld();
  ProcessTeleport();
  // Close phase 7 requests a draw through ForceDraw, which Draw clears again.
  if (MessageWindow != nullptr && MessageWindow->ClosePhase == 7) ForceDraw = true;
  // Any scene other than 0 means the field is being left. It fades out and resets Entered, so the
  // next return fades in again.
  if (GameSystem->Scene != 0) {
    FadeOutBy(10);
    Entered = false;
  } else if (TestPlayMode && Parts.DebugScene && Input.IsKeyDown(kKeyF9)) {
    GameSystem->Scene = 8;
  }
}

void TQelFieldScene::StepWorld() {
  // Map changes asked for by the step wait for its end, so nothing running is freed.
  TWorldStep step;
  if (GameMap != nullptr) {
    // Every character's per-frame mark is cleared before anything in the step can update one.
    for (int32_t i = 0; i < GameMap->CharacterCount(); ++i) {
      if (TQelgCharacter* character = GameMap->CharacterAt(i)) character->UpdatedThisFrame = 0;
    }
  }
  if (Parts.UpdateCommonEvents) Parts.UpdateCommonEvents();
  if (GameMap != nullptr) GameMap->UpdateCharacters();
  if (MessageWindow != nullptr) MessageWindow->Update();
  // Only when TickTimer reports true are all event pages chosen again. A missing map skips the
  // refresh but not the tick.
  if (PartyInfo != nullptr && PartyInfo->TickTimer() && GameMap != nullptr) GameMap->Events.RefreshAll();
  if (Parts.UpdateScreen) Parts.UpdateScreen();
  if (Parts.UpdatePictures) Parts.UpdatePictures();
  if (Parts.UpdateInterpreter) Parts.UpdateInterpreter();
  if (Parts.UpdatePanorama) Parts.UpdatePanorama();
}

// Only the target is recorded, and nothing moves until ProcessTeleport runs. A second request
// before then overwrites the first.
void TQelFieldScene::RequestTeleport(int32_t mapId, int32_t x, int32_t y) {
  TeleportPending = true;
  TeleportMapId = mapId;
  TeleportX = x;
  TeleportY = y;
}

void TQelFieldScene::ProcessTeleport() {
  // Nothing happens while the party character is leaving, and the request stays pending until it
  // is not.
  if (!TeleportPending || PartyCharacter == nullptr || PartyCharacter->Leaving) return;
  if (MessageWindow != nullptr) MessageWindow->Close();
  // Read before the erase darkens the board. It decides whether the screen is shown again at the
  // end.
  const bool wasShowing = ScreenShowing(Display);
  const int32_t erase = GameSystem->Transition(TTransitionKind::TeleportErase);
  // The erase runs only on a lit screen with a real transition, and the walking animation is reset
  // first.
  if (wasShowing && erase != kNoTransition) {
    PartyCharacter->ResetAnimation();
    EraseScreen(erase);
  }
  // A teleport asked for by the world step just run is carried out in the same loop,
  // up to a limit: maps that send the party on at once leave the rest to the next
  // frame instead of holding the game in this one.
  for (int32_t done = 0; TeleportPending && done < kMaxTeleportsPerFrame; ++done) {
    // Cleared before the move, so a teleport requested by the events updated below sets it again
    // and the loop takes it.
    TeleportPending = false;
    const int32_t oldMap = PartyCharacter->MapId;
    PartyCharacter->SetPosition(TeleportMapId, TeleportX, TeleportY);
    // A move within the same map keeps the flash, pictures and map animation.
    if (PartyCharacter->MapId != oldMap && Parts.ClearScreenForNewMap) Parts.ClearScreenForNewMap();
    // On a dark screen, whether dark from the start or made dark by the erase, each arrival also
    // resets the animation.
    if (!ScreenShowing(Display)) PartyCharacter->ResetAnimation();
    UpdateMapObjects();
    Display.ProcessMessages();
  }
  // A teleport that began on a dark screen leaves it dark.
  if (wasShowing) ShowScreen(GameSystem->Transition(TTransitionKind::TeleportShow));
}

void TQelFieldScene::UpdateMapObjects() {
  if (GameMap == nullptr) return;
  TWorldStep step;
  // Marks are cleared first, as in StepWorld, so each event can take its update.
  for (int64_t i = 0; i < GameMap->Events.Count(); ++i) GameMap->Events.ItemAt(i).UpdatedThisFrame = 0;
  if (Parts.UpdateCommonEvents) Parts.UpdateCommonEvents();
  // The count is read again each pass, so events added during the loop are reached.
  for (int64_t i = 0; i < GameMap->Events.Count(); ++i) {
    if (GameMap->SetupPending()) break;  // the step changed the map: the rest belong to the old one
    GameMap->Events.ItemAt(i).Update();
  }
}

void TQelFieldScene::CallBattle() {
  if (MessageWindow != nullptr) MessageWindow->Close();
  // The animation resets only when there is a teleport erase. The battle erase itself is used
  // below regardless.
  if (GameSystem->Transition(TTransitionKind::TeleportErase) != kNoTransition && PartyCharacter != nullptr)
    PartyCharacter->ResetAnimation();
  PassFrame();
  // Saved before PlayMusic replaces CurrentMusic, so the field music can be restored after the
  // battle.
  GameSystem->BattleReturnMusic = GameSystem->CurrentMusic;
  if (Sonell != nullptr) Sonell->StopSound();
  GameSystem->PlaySound(TSoundKind::BattleStart);
  GameSystem->PlayMusic(GameSystem->BattleMusic(), false);
  GameSystem->SetFace("", 0, false, false);
  // Recorded before the erase. The flash is skipped on a dark screen, and the battle reads the
  // flag to skip its fade-in.
  BattleCalledOnDarkScreen = !ScreenShowing(Display);
  if (!BattleCalledOnDarkScreen) BattleFlash();
  EraseScreen(GameSystem->Transition(TTransitionKind::BattleStartErase));
  GameSystem->Scene = 2;
}

void TQelFieldScene::InnRest() {
  // Kept before the fade and the inn tune replace it. It comes back unchanged once the rest ends.
  const TQelMusic kept = GameSystem->CurrentMusic;
  GameSystem->FadeOutMusic(800);
  if (MessageWindow != nullptr) MessageWindow->Close();
  if (PartyCharacter != nullptr) PartyCharacter->ResetAnimation();
  FadeOutBy(3);
  GameSystem->PlayMusic(GameSystem->InnMusic(), false);
  if (PartyInfo != nullptr) {
    for (int i = 0; i < PartyInfo->MemberCount; ++i) {
      if (TQelgPlayerItem* member = PartyInfo->Member(i)) member->RecoverAll();
    }
  }
  // Waits at most 600 frames for the inn tune to end. It stops at once without a player, when the
  // music stops, or when the tune loops, since a looping tune would never end.
  for (int frame = 0; frame < 600; ++frame) {
    if (Sonell == nullptr || !Sonell->GetMusicPlaying() || Sonell->GetMusicLooping()) break;
    PassFrame();
  }
  GameSystem->PlayMusic(kept, false);
  FadeInBy(3);
}

void TQelFieldScene::CheckGameOver() {
  // No party, or an empty one, never ends the game.
  if (PartyInfo == nullptr || PartyInfo->MemberCount <= 0) return;
  for (int i = 0; i < PartyInfo->MemberCount; ++i) {
    // The first living member ends the check. Null members count as not alive.
    if (const TQelgPlayerItem* member = PartyInfo->Member(i); member != nullptr && member->IsAlive()) return;
  }
  // Only on the field scene is the window closed first, running at most 60 world frames.
  if (GameSystem->Scene == 0 && MessageWindow != nullptr) {
    MessageWindow->Close();
    // The window closes over a few frames while the world goes on.
    for (int guard = 0; MessageWindow->IsCreated() && guard < 60; ++guard) {
      Update();
      PassFrame();
    }
  }
  GameSystem->PlayMusic(GameSystem->GameOverMusic(), false);
  GameSystem->Scene = 7;
  FadeOutBy(3);
}

// Every sprite field comes from the character as it stands this frame, with no state kept between
// calls.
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
  // Flash fields are copied only for a positive level. The level is rounded with lround, so 2.5
  // gives 3 and 2.4 gives 2.
  if (character.FlashLevel > 0) {
    sprite.FlashRed = character.FlashRed;
    sprite.FlashGreen = character.FlashGreen;
    sprite.FlashBlue = character.FlashBlue;
    sprite.FlashLevel = static_cast<int32_t>(std::lround(character.FlashLevel));
  }
  // The frame count is passed along with the screen colour stored by DrawMapView.
  CharSetGraphic.DrawSprite(Display.Board, sprite, screenColor_, ChipSetGraphic, GameSystem->FrameCount);
}

// Draw calls this only with the map, party character, chipset and map data all present.
void TQelFieldScene::DrawMapView() {
  TGlimraBoard& board = Display.Board;
  // The chipset and the sheets in use follow the map.
  if (GameMap->ChipSet != ChipSetGraphic.ChipSet) ChipSetGraphic.SetChipSet(GameMap->ChipSet);
  // Sheets are preloaded once per change of the party's map id, not every frame.
  if (MapData != nullptr && preloadedMapId_ != PartyCharacter->MapId) {
    preloadedMapId_ = PartyCharacter->MapId;
    // Index 0 of the chipset shows what lies beneath: the panorama, or black.
    ChipSetGraphic.SetTransparent(true);
    CharSetGraphic.Transparent = true;
    CharSetGraphic.PreloadMap(*MapData);
  }
  // Without a screen-colour part the default colour is used for tiles and sprites alike.
  screenColor_ = Parts.ScreenColor ? Parts.ScreenColor() : TQelScreenColor{};
  // The chipset takes the screen's tone and flash as its second colour control.
  ChipSetGraphic.Sheet.Color2.SetAll(screenColor_.Red, screenColor_.Green, screenColor_.Blue, screenColor_.Saturation,
                                     screenColor_.FlashRed, screenColor_.FlashGreen, screenColor_.FlashBlue,
                                     screenColor_.FlashLevel);

  // Characters on the screen, in the three passes' order.
  std::vector<TQelgCharacter*> shown;
  std::vector<TQelSpriteKey> keys;
  // shown and keys grow together, so every index the sort returns points into shown.
  for (int32_t i = 0; i < GameMap->CharacterCount(); ++i) {
    TQelgCharacter* character = GameMap->CharacterAt(i);
    if (character == nullptr || !character->IsOnScreen()) continue;
    TQelSpriteKey key;
    key.Layer = character->Layer;
    key.ScreenX = character->ScreenX();
    key.ScreenY = character->ScreenY();
    // The map's characters are its events, then the party character, then the vehicles.
    const bool vehicle = character == Boat || character == Ship || character == Airship;
    key.IsParty = character == PartyCharacter;
    key.IsEvent = !key.IsParty && !vehicle;
    key.IsFlying = vehicle && static_cast<const TQelgShip*>(character)->InFlight();
    shown.push_back(character);
    keys.push_back(key);
  }

  TQelTileMapView view;
  view.Map = MapData;
  view.ChipSet = GameMap->ChipSet;
  view.LowerSubstitution = &GameMap->LowerSubstitution;
  view.UpperSubstitution = &GameMap->UpperSubstitution;
  view.ScrollX = GameMap->ScrollX;
  view.ScrollY = GameMap->ScrollY;
  view.ShakeX = ScreenShakeX();
  view.ShakeY = ScreenShakeY();
  view.FrameCount = GameSystem->FrameCount;
  view.HiddenBand = HiddenBand();
  // Prepared before the sort, because Sort reads the tile renderer's vertical pixel offset.
  tiles_.Prepare(view);

  TQelSpriteOrder order;
  order.Sort(keys, tiles_.PixelOffset().Y);

  TQelTileMapRenderer::TPanoramaCell panorama;
  if (Parts.DrawPanoramaCell) {
    if (Parts.PreparePanorama) Parts.PreparePanorama(screenColor_);
    // With no panorama part the cell callback stays empty. The lambda holds view by reference,
    // which lives to the end of this method.
    panorama = [this, &board, &view](int32_t x, int32_t y) { Parts.DrawPanoramaCell(board, x, y, view.ShakeX, view.ShakeY); };
  }
  // Lower tiles come first, then characters below and at the same level. Upper tiles cover those,
  // and characters above and in flight are drawn last.
  tiles_.DrawLower(board, ChipSetGraphic, panorama);
  for (int32_t index : order.Below) shown[static_cast<size_t>(index)]->Draw();
  for (int32_t index : order.SameLevel) shown[static_cast<size_t>(index)]->Draw();
  tiles_.DrawUpper(board, ChipSetGraphic);
  for (int32_t index : order.Above) shown[static_cast<size_t>(index)]->Draw();
  for (int32_t index : order.Flying) shown[static_cast<size_t>(index)]->Draw();
}

void TQelFieldScene::Draw() {
  ForceDraw = false;
  TGlimraBoard& board = Display.Board;
  // The board is cleared every draw, so without a map only the overlays below appear.
  board.Clear();
  if (GameMap != nullptr && PartyCharacter != nullptr && GameMap->ChipSet != nullptr && MapData != nullptr) {
    DrawMapView();
  }
  if (Parts.DrawWeather) Parts.DrawWeather(board);
  if (Parts.DrawMapAnimation) Parts.DrawMapAnimation(board);
  if (Parts.DrawPictures) Parts.DrawPictures(board);
  if (MessageWindow != nullptr) MessageWindow->Draw();
  if (PartyInfo != nullptr && PartyInfo->TimerVisible && SystemGraphic != nullptr) {
    // A created window at position 0 moves the timer from y 4 down to y 220.
    const bool messageAtTop = MessageWindow != nullptr && MessageWindow->IsCreated() && MessageWindow->Position == 0;
    SystemGraphic->DrawTimer(board, 4, messageAtTop ? 220 : 4, PartyInfo->Timer);
  }
}

}  // namespace kelvast
