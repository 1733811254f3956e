// The title scene's start, logos, commands and drawing.
#include "shell/LS_Title.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/FileLookup.h"
#include "graphics/GR_System.h"
#include "platform/GlimraDraw.h"
#include "platform/MultiInput.h"
#include "shell/Globals.h"
#include "shell/LGD_SaveData.h"
#include "shell/LogoResources.h"

namespace kelvast {

// Calling Reset here makes the scene begin unstarted, with no picture and no window.
TQelTitleScene::TQelTitleScene(TGlimraDraw& display, TMultiInput& input, const TWindowEnvironment& windows)
    : TQelScene(display, input), CommandWindow(windows) {
  Reset();
}

// Clearing Started makes the next Update run Start again. FirstShow is set true here, and Leave
// sets it false after its own call to Reset.
void TQelTitleScene::Reset() {
  TQelScene::Reset();
  Started = false;
  FirstShow = true;
  Picture.Release();
  CommandWindow.Release();
}

// The logo fades in over 10, then holds for 20 frames no matter what. After that, up to 60 more
// frames can be cut short by holding decision. The flush keeps that press from reaching the title
// commands.
void TQelTitleScene::ShowLogo(std::string_view name) {
  Picture.LoadFromKvzResource(LogoResource(name), true);
  FadeInBy(10);
  Display.ResetTiming();
  for (int k = 0; k < 20; ++k) PassFrame();
  for (int k = 0; k < 60; ++k) {
    Input.Update();
    if (Input.Held & kButtonDecision) break;
    PassFrame();
  }
  Input.Flush();
  FadeOutBy(10);
}

void TQelTitleScene::Start() {
  Started = true;
  Picture.SetSize(320, 240);
  // Clearing NormalPlay makes the logos appear only once per run. After that, Draw shows the
  // picture only when ShowTitle is set.
  if (FirstShow && NormalPlay) {
    for (int k = 0; k < 10; ++k) PassFrame();
    for (const char* logo : {"LOGO1", "LOGO2", "LOGO3"}) ShowLogo(logo);
    NormalPlay = false;
  }
  SaveExists = false;
  // Slots are scanned from 1 and the scan stops at the first header with a positive SaveTime. Each
  // call overwrites SaveData->Header.
  for (int32_t slot = 1; slot <= TQelgSaveData::kSlotCount; ++slot) {
    if (SaveData->LoadHeader(slot) && SaveData->Header.SaveTime > 0) {
      SaveExists = true;
      break;
    }
  }
  const TQelSystem& db = DataBase().System;
  Picture.LoadFromFile(FindProjectFile(db.TitleGraphic, kTitleFolder, kPictureExtensions), true);
  if (ShowTitle) GameSystem->PlayMusic(GameSystem->TitleMusic(), false);

  const TQelVocabulary& words = DataBase().Vocabulary;
  size_t longest = std::max({words.CmdNewGame.size(), words.CmdContinue.size(), words.CmdShutdown.size()});
  // The window is 6 pixels per character of the longest command plus 16, centred on x 160.
  // Example: 8 characters give a width of 64 at x 128.
  int32_t width = 6 * static_cast<int32_t>(longest) + 16;
  if (ShowTitle && FirstShow) FadeInBy(3);
  CommandWindow.Setup(160 - width / 2, ShowTitle ? 148 : 88, width, 64, ShowTitle && FirstShow);
  CommandWindow.DrawText(8, 8, words.CmdNewGame, 0, true);
  CommandWindow.DrawText(8, 24, words.CmdContinue, SaveExists ? 0 : 3, true);
  CommandWindow.DrawText(8, 40, words.CmdShutdown, 0, true);
  CommandWindow.SetActive(true);
  // On a return to the title, the cursor starts on the second command.
  if (!FirstShow) CommandWindow.SetCursor(1);
  FadeInBy(20);
}

void TQelTitleScene::Leave() {
  FadeOutBy(20);
  Display.Board.Clear();
  Display.Present();
  Reset();
  FirstShow = false;
}

void TQelTitleScene::Update() {
  if (!Started) Start();
  CommandWindow.Update();
  if (!CommandWindow.IsOpen() || !(Input.Trigger & kButtonDecision)) return;
  switch (CommandWindow.Cursor) {
    case 0:
      GameSystem->PlaySound(TSoundKind::Decision);
      GameSystem->FadeOutMusic(800);
      Leave();
      // Leave fades the screen while the music fades, then the scene waits 48 frames before
      // stopping the music and 16 more before NewGame. Scene is set to 0 before NewGame, so it
      // stays 0 if NewGame throws.
      for (int k = 0; k < 48; ++k) Display.WaitFrame();
      GameSystem->StopMusic();
      for (int k = 0; k < 16; ++k) Display.WaitFrame();
      GameSystem->Scene = 0;
      SaveData->NewGame();
      if (OnNewGameStarted) OnNewGameStarted();
      break;
    case 1:
      if (SaveExists) {
        GameSystem->PlaySound(TSoundKind::Decision);
        Leave();
        // Scene 5 is set only after a save was found by Start's scan; without one, the buzzer
        // plays and nothing changes.
        GameSystem->Scene = 5;
      } else {
        GameSystem->PlaySound(TSoundKind::Buzzer);
      }
      break;
    default:
      GameSystem->PlaySound(TSoundKind::Decision);
      GameSystem->FadeOutMusic(400);
      FadeOutBy(4);
      if (OnShutdown) OnShutdown();
      break;
  }
}

void TQelTitleScene::Draw() {
  if (!Started) return;
  // Nothing is drawn until Start has run. The background is 0 when no system graphic is set.
  uint32_t background = SystemGraphic ? SystemGraphic->BackgroundColor() : 0;
  Display.Board.FillRect(TRect(0, 0, 320, 240), background);
  if (NormalPlay || ShowTitle) Display.Board.Draw(0, 0, Picture, Picture.BoundsRect());
  CommandWindow.Draw();
}

}  // namespace kelvast
