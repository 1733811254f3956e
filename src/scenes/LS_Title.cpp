// The title scene's start, logos, commands and drawing.
#include "scenes/LS_Title.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/Errors.h"
#include "data/LD_MapTree.h"
#include "data/Project.h"
#include "game/Game.h"
#include "graphics/GR_System.h"
#include "platform/GlimraDraw.h"
#include "platform/MultiInput.h"
#include "scenes/LS_Field.h"
#include "scenes/LogoResources.h"
#include "scenes/Scenes.h"

namespace kelvast {

TQelTitleScene::TQelTitleScene(TGame& game, const TScenes& scenes, TRunFlags& flags)
    : TQelScene(game.Services.Display, game.Services.Input, game.Services.Random),
      CommandWindow(game.Windows),
      game_(game),
      scenes_(scenes),
      flags_(flags) {
  // Reset clears Started, so the first Update calls Start, which loads the picture and builds the
  // command window.
  Reset();
}

void TQelTitleScene::Reset() {
  TQelScene::Reset();
  Started = false;
  FirstShow = true;
  Picture.Release();
  CommandWindow.Release();
}

void TQelTitleScene::ShowLogo(std::string_view name) {
  Picture.LoadFromKvzResource(LogoResource(name), true);
  FadeInBy(10);
  Display.ResetTiming();
  // A logo stays at most 80 frames. The first 20 frames always pass. The next 60 frames end early
  // while the decision key is held.
  for (int k = 0; k < 20; ++k) PassFrame();
  for (int k = 0; k < 60; ++k) {
    Input.Update();
    if (Input.Held & kButtonDecision) break;
    PassFrame();
  }
  // The key that cut a logo short is flushed before the fade-out.
  Input.Flush();
  FadeOutBy(10);
}

void TQelTitleScene::Start() {
  Started = true;
  Picture.SetSize(320, 240);
  if (FirstShow && flags_.NormalPlay) {
    for (int k = 0; k < 10; ++k) PassFrame();
    for (const char* logo : {"LOGO1", "LOGO2", "LOGO3"}) ShowLogo(logo);
    // Clearing the flag keeps the logos from showing again this run. After that, Draw shows the
    // title picture only when ShowTitle is set.
    flags_.NormalPlay = false;
  }
  SaveExists = false;
  // Continue is enabled when any slot from 1 to kSlotCount has a header that loads with a SaveTime
  // above 0. The search stops at the first such slot.
  for (int32_t slot = 1; slot <= TQelgSaveData::kSlotCount; ++slot) {
    if (game_.SaveData.LoadHeader(slot) && game_.State.Header.SaveTime > 0) {
      SaveExists = true;
      break;
    }
  }
  const TQelDataBase& dataBase = game_.Services.DataBase;
  Picture.LoadFromFile(game_.Services.Project.FindFile(dataBase.System.TitleGraphic, kTitleFolder, kPictureExtensions),
                       true);
  TQelgSystem& system = game_.State.System;
  const bool showTitle = flags_.ShowTitle;
  if (showTitle) system.PlayMusic(system.TitleMusic(), false);

  const TQelVocabulary& words = dataBase.Vocabulary;
  size_t longest = std::max({words.CmdNewGame.size(), words.CmdContinue.size(), words.CmdShutdown.size()});
  // The window is sized to the longest command, at 6 pixels a character plus 16. For example, 8
  // characters give 6*8+16 = 64, and the window's left edge is 160-32 = 128, centred on the
  // 320-pixel screen.
  int32_t width = 6 * static_cast<int32_t>(longest) + 16;
  if (showTitle && FirstShow) FadeInBy(3);
  CommandWindow.Setup(160 - width / 2, showTitle ? 148 : 88, width, 64, showTitle && FirstShow);
  CommandWindow.DrawText(8, 8, words.CmdNewGame, 0, true);
  // Continue is drawn in colour 3 instead of 0 when no save exists.
  CommandWindow.DrawText(8, 24, words.CmdContinue, SaveExists ? 0 : 3, true);
  CommandWindow.DrawText(8, 40, words.CmdShutdown, 0, true);
  CommandWindow.SetActive(true);
  // On every show after the first, the cursor starts on Continue, index 1.
  if (!FirstShow) CommandWindow.SetCursor(1);
  FadeInBy(20);
}

void TQelTitleScene::Leave() {
  FadeOutBy(20);
  Display.Board.Clear();
  Display.Present();
  Reset();
  // This must follow Reset, because Reset sets FirstShow back to true.
  FirstShow = false;
}

void TQelTitleScene::StartNewGame() {
  game_.SaveData.Reset();
  const auto& start = game_.Services.MapTree.StartPosition;
  // A map id of 0 means the map tree has no start position, so no new game can begin.
  if (start.PartyMapId == 0) throw EKelvastError("Create Start Party Position");
  // The party moves to the start at once, and the first map fades in from the title's update.
  TQelFieldScene& field = scenes_.Field();
  field.RequestTeleport(start.PartyMapId, start.PartyX, start.PartyY);
  // The teleport is processed at once instead of waiting for the field's next frame.
  field.ProcessTeleport();
  field.FadeInBy(3);
}

void TQelTitleScene::Update() {
  if (!Started) Start();
  TQelgSystem& system = game_.State.System;
  CommandWindow.Update();
  if (!CommandWindow.IsOpen() || !(Input.Trigger & kButtonDecision)) return;
  // Cursor 0 is New Game, 1 is Continue, and any other value is Shut Down.
  switch (CommandWindow.Cursor) {
    case 0:
      system.PlaySound(TSoundKind::Decision);
      system.FadeOutMusic(800);
      Leave();
      // The screen stays dark for 48 frames while the music fades. The music then stops, and 16
      // more frames pass before the field takes over.
      for (int k = 0; k < 48; ++k) Display.WaitFrame();
      system.StopMusic();
      for (int k = 0; k < 16; ++k) Display.WaitFrame();
      system.ChangeScene(TSceneId::Field);
      StartNewGame();
      break;
    case 1:
      if (SaveExists) {
        system.PlaySound(TSoundKind::Decision);
        Leave();
        system.ChangeScene(TSceneId::SaveFile);
      } else {
        // Choosing Continue with no save only sounds the buzzer and leaves the title as it is.
        system.PlaySound(TSoundKind::Buzzer);
      }
      break;
    default:
      system.PlaySound(TSoundKind::Decision);
      system.FadeOutMusic(400);
      FadeOutBy(4);
      // The program ends: the main loop leaves once this frame is over.
      Display.Terminate();
      break;
  }
}

void TQelTitleScene::Draw() {
  // Nothing is drawn until Start has run after a reset.
  if (!Started) return;
  uint32_t background = game_.Services.SystemGraphic.BackgroundColor();
  Display.Board.FillRect(TRect(0, 0, 320, 240), background);
  if (flags_.NormalPlay || flags_.ShowTitle) Display.Board.Draw(0, 0, Picture, Picture.BoundsRect());
  CommandWindow.Draw();
}

}  // namespace kelvast
