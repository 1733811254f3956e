// The interpreter commands of screen effects, pictures, audio and system settings.
#include "script/LGD_ScripterCommands.h"
#include "data/CommandCodes.h"

#include <algorithm>
#include <cstdio>

#include "data/LD_System.h"
#include "platform/audio/Sonell.h"
#include "script/Scripts.h"

namespace kelvast {

namespace {

// Tenths of a second to frames, in 64 bits and kept to what a wait can count.
int32_t TenthsToFrames(int64_t tenths) {
  return static_cast<int32_t>(std::clamp<int64_t>(tenths * 6, 0, INT32_MAX));
}
// A wait flag is its low byte.
bool WaitFlag(int32_t value) { return (value & 0xFF) != 0; }

int32_t ClampColour(int32_t value) { return std::clamp(value, 0, 31); }

TQelMusic MusicFrom(const TScriptCommand& command, int32_t first) {
  TQelMusic music;
  music.FileName = command.Line.Text;
  music.FadeIn = command.Param(first);
  music.Volume = command.Param(first + 1);
  music.Tempo = command.Param(first + 2);
  music.Balance = command.Param(first + 3);
  return music;
}

TQelSound SoundFrom(const TScriptCommand& command, int32_t first) {
  TQelSound sound;
  sound.FileName = command.Line.Text;
  sound.Volume = command.Param(first);
  sound.Tempo = command.Param(first + 1);
  sound.Balance = command.Param(first + 2);
  return sound;
}

// A position given directly or by two variables.
void PositionFrom(const TScriptCommand& command, int32_t fromVariables, int32_t& x, int32_t& y) {
  x = command.Param(fromVariables + 1);
  y = command.Param(fromVariables + 2);
  if (command.Param(fromVariables) != 0) {
    x = command.System().Variable(x);
    y = command.System().Variable(y);
  }
}

// ---- System settings ----

void ChangeSystemMusic(TScriptCommand& command) {
  int32_t which = command.Param(0);
  // The database's kinds after the title music, in the command's order.
  if (which < 0 || which >= kMusicKindCount - 1) return;
  command.System().SetMusic(static_cast<TMusicKind>(which + 1), MusicFrom(command, 1));
}

void ChangeSystemSound(TScriptCommand& command) {
  int32_t which = command.Param(0);
  if (which < 0 || which >= kSoundKindCount) return;
  command.System().SetSound(static_cast<TSoundKind>(which), SoundFrom(command, 1));
}

void ChangeSystemGraphic(TScriptCommand& command) {
  command.System().SetSystemGraphic(command.Line.Text, command.Param(0), command.Param(1));
}

void ChangeTransition(TScriptCommand& command) {
  int32_t which = command.Param(0);
  if (which < 0 || which >= kTransitionKindCount) return;
  // Stored in a byte whose top value means "no override"; no transition type comes near it.
  uint8_t type = static_cast<uint8_t>(std::clamp(command.Param(1), 0, TQelgSystem::kNoTransitionOverride - 1));
  command.System().SetTransition(static_cast<TTransitionKind>(which), type);
}

// ---- Screen ----

void EraseScreen(TScriptCommand& command) {
  command.Window().Release();
  command.Scripts().Scenes().EraseScreen(command.Param(0));
}

void ShowScreen(TScriptCommand& command) {
  command.Window().Release();
  command.Scripts().Scenes().ShowScreen(command.Param(0));
}

// Tint, flash and shake wait at least one frame when asked to, even when instant.
void WaitAtLeastOne(TScriptCommand& command, int32_t frames) {
  command.Scripter.WaitFrames = std::max(1, frames);
}

void TintScreen(TScriptCommand& command) {
  int32_t frames = TenthsToFrames(command.Param(4));
  command.World().Screen.Tint(command.Param(0), command.Param(1), command.Param(2), command.Param(3), frames);
  if (WaitFlag(command.Param(5))) WaitAtLeastOne(command, frames);
}

void FlashScreen(TScriptCommand& command) {
  int32_t frames = TenthsToFrames(command.Param(4));
  command.World().Screen.Flash(ClampColour(command.Param(0)), ClampColour(command.Param(1)), ClampColour(command.Param(2)),
                     ClampColour(command.Param(3)), frames);
  if (WaitFlag(command.Param(5))) WaitAtLeastOne(command, frames);
}

void ShakeScreen(TScriptCommand& command) {
  int32_t frames = TenthsToFrames(command.Param(2));
  command.World().Screen.Shake(command.Param(0), command.Param(1), frames);
  if (WaitFlag(command.Param(3))) WaitAtLeastOne(command, frames);
}

void PanScreen(TScriptCommand& command) {
  TQelgParty& party = command.World().PartyCharacter;
  int32_t frames = 0;
  switch (command.Param(0)) {
    case 0: party.CameraFollows = 0; return;
    case 1: party.CameraFollows = 1; return;
    case 2: party.Pan(command.Param(1), command.Param(2), command.Param(3)); break;
    case 3: party.ResetPan(command.Param(3)); break;
    default: return;
  }
  // The frames the camera takes to arrive.
  frames = party.PanFrames();
  // A camera already where it is going waits no frame at all.
  if (WaitFlag(command.Param(4))) command.Scripter.WaitFrames = std::max(0, frames);
}

// Kind and strength pick tables: none, rain, snow; weak, medium, strong.
void Weather(TScriptCommand& command) {
  command.World().Screen.SetWeather(std::clamp(command.Param(0), 0, 2), std::clamp(command.Param(1), 0, 2));
}

// ---- Pictures ----

TPictureLook LookFrom(const TScriptCommand& command) {
  TPictureLook look;
  PositionFrom(command, 1, look.X, look.Y);
  look.Magnification = command.Param(5);
  look.Transparency = command.Param(6);
  look.Red = command.Param(8);
  look.Green = command.Param(9);
  look.Blue = command.Param(10);
  look.Saturation = command.Param(11);
  look.Effect = command.Param(12);
  look.EffectPower = command.Param(13);
  return look;
}

void ShowPicture(TScriptCommand& command) {
  command.World().Pictures.ById(command.Param(0))
      .Show(command.Line.Text, LookFrom(command), command.Param(4) != 0, command.Param(7) != 0);
}

void MovePicture(TScriptCommand& command) {
  int32_t frames = TenthsToFrames(command.Param(14));
  command.World().Pictures.ById(command.Param(0)).MoveTo(LookFrom(command), frames);
  if (WaitFlag(command.Param(15))) WaitAtLeastOne(command, frames);
}

void ErasePicture(TScriptCommand& command) { command.World().Pictures.ById(command.Param(0)).Erase(); }

void ShowMapAnimation(TScriptCommand& command) {
  int32_t target = command.Param(1);
  // "This event" is named by its id, so a frame without one raises "Invalid Event!".
  if (target == 10005) {
    (void)command.Scripts().CharacterByCode(target, command.Frame.EventId);
    target = command.Frame.EventId;
  }
  TQelgScreen& screen = command.World().Screen;
  screen.ShowAnimation(command.Param(0), target, command.Param(3) != 0);
  // Its frame count, so a waiting script resumes as it ends.
  const int32_t frames = screen.AnimationGraphic.FrameCount();
  // The animation steps once every two game frames.
  if (WaitFlag(command.Param(2)))
    command.Scripter.WaitFrames = static_cast<int32_t>(std::clamp<int64_t>(int64_t{frames} * 2, 0, INT32_MAX));
}

// ---- Music and sound ----

void PlayMusic(TScriptCommand& command) {
  command.System().PlayMusic(MusicFrom(command, 0), false);
}

void FadeOutMusic(TScriptCommand& command) {
  command.System().FadeOutMusic(command.Param(0));
}

void MemorizeMusic(TScriptCommand& command) {
  command.System().MemorizedMusic.Assign(command.System().CurrentMusic);
}

void PlayMemorizedMusic(TScriptCommand& command) {
  // The memorized music comes back without its fade-in, now and every later time.
  command.System().MemorizedMusic.FadeIn = 0;
  TQelMusic music;
  music.Assign(command.System().MemorizedMusic);
  command.System().PlayMusic(music, false);
}

void PlaySound(TScriptCommand& command) {
  TQelSound sound = SoundFrom(command, 0);
  if (sound.FileName == "(OFF)") {
    command.Scripts().Services.Audio.StopSound();
    return;
  }
  command.System().PlaySound(sound);
}

void PlayMovie(TScriptCommand& command) {
  // Said once per game; the line is passed over every time.
  if (command.Scripts().PassOver(command.Line.Code)) {
    std::fprintf(stderr, "kelvast: movies are not played yet; \"%s\" and any later movie are passed over\n",
                 command.Line.Text.c_str());
  }
}

}  // namespace

std::span<const TCommandEntry> ScreenCommands() {
  static const TCommandEntry entries[] = {
      {kCmdChangeSystemMusic, "change system music", ChangeSystemMusic},
      {kCmdChangeSystemSound, "change system sound", ChangeSystemSound},
      {kCmdChangeSystemGraphic, "change system graphic", ChangeSystemGraphic},
      {kCmdChangeScreenTransitions, "change screen transitions", ChangeTransition},
      {kCmdEraseScreen, "erase screen", EraseScreen},
      {kCmdShowScreen, "show screen", ShowScreen},
      {kCmdTintScreen, "tint screen", TintScreen},
      {kCmdFlashScreen, "flash screen", FlashScreen},
      {kCmdShakeScreen, "shake screen", ShakeScreen},
      {kCmdPanScreen, "pan screen", PanScreen},
      {kCmdWeather, "weather", Weather},
      {kCmdShowPicture, "show picture", ShowPicture},
      {kCmdMovePicture, "move picture", MovePicture},
      {kCmdErasePicture, "erase picture", ErasePicture},
      {kCmdShowMapAnimation, "show battle animation on the map", ShowMapAnimation},
      {kCmdPlayMusic, "play music", PlayMusic},
      {kCmdFadeOutMusic, "fade out music", FadeOutMusic},
      {kCmdMemorizeMusic, "memorize music", MemorizeMusic},
      {kCmdPlayMemorizedMusic, "play memorized music", PlayMemorizedMusic},
      {kCmdPlaySound, "play sound", PlaySound},
      {kCmdPlayMovie, "play movie", PlayMovie},
  };
  return entries;
}

}  // namespace kelvast
