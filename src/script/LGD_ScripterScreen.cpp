// The interpreter commands of screen effects, pictures, audio and system settings.
#include "script/LGD_ScripterCommands.h"

#include <algorithm>
#include <cstdio>

#include "data/LD_System.h"
#include "platform/audio/Sonell.h"
#include "shell/Globals.h"
#include "shell/LGD_System.h"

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
  if (command.Param(fromVariables) != 0 && GameSystem) {
    x = GameSystem->Variable(x);
    y = GameSystem->Variable(y);
  }
}

// ---- System settings ----

void ChangeSystemMusic(TScriptCommand& command) {
  int32_t which = command.Param(0);
  // The database's kinds after the title music, in the command's order.
  if (!GameSystem || which < 0 || which >= kMusicKindCount - 1) return;
  GameSystem->SetMusic(static_cast<TMusicKind>(which + 1), MusicFrom(command, 1));
}

void ChangeSystemSound(TScriptCommand& command) {
  int32_t which = command.Param(0);
  if (!GameSystem || which < 0 || which >= kSoundKindCount) return;
  GameSystem->SetSound(static_cast<TSoundKind>(which), SoundFrom(command, 1));
}

void ChangeSystemGraphic(TScriptCommand& command) {
  if (GameSystem) GameSystem->SetSystemGraphic(command.Line.Text, command.Param(0), command.Param(1));
}

void ChangeTransition(TScriptCommand& command) {
  int32_t which = command.Param(0);
  if (!GameSystem || which < 0 || which >= kTransitionKindCount) return;
  // Stored in a byte whose top value means "no override"; no transition type comes near it.
  uint8_t type = static_cast<uint8_t>(std::clamp(command.Param(1), 0, TQelgSystem::kNoTransitionOverride - 1));
  GameSystem->SetTransition(static_cast<TTransitionKind>(which), type);
}

// ---- Screen ----

void EraseScreen(TScriptCommand& command) {
  Host().ReleaseMessage();
  Host().EraseScreen(command.Param(0));
}

void ShowScreen(TScriptCommand& command) {
  Host().ReleaseMessage();
  Host().ShowScreen(command.Param(0));
}

// Tint, flash and shake wait at least one frame when asked to, even when instant.
void WaitAtLeastOne(TScriptCommand& command, int32_t frames) {
  command.Scripter.WaitFrames = std::max(1, frames);
}

void TintScreen(TScriptCommand& command) {
  int32_t frames = TenthsToFrames(command.Param(4));
  Host().TintScreen(command.Param(0), command.Param(1), command.Param(2), command.Param(3), frames);
  if (WaitFlag(command.Param(5))) WaitAtLeastOne(command, frames);
}

void FlashScreen(TScriptCommand& command) {
  int32_t frames = TenthsToFrames(command.Param(4));
  Host().FlashScreen(ClampColour(command.Param(0)), ClampColour(command.Param(1)), ClampColour(command.Param(2)),
                     ClampColour(command.Param(3)), frames);
  if (WaitFlag(command.Param(5))) WaitAtLeastOne(command, frames);
}

void ShakeScreen(TScriptCommand& command) {
  int32_t frames = TenthsToFrames(command.Param(2));
  Host().ShakeScreen(command.Param(0), command.Param(1), frames);
  if (WaitFlag(command.Param(3))) WaitAtLeastOne(command, frames);
}

void PanScreen(TScriptCommand& command) {
  TScripterHost& host = Host();
  int32_t frames = 0;
  switch (command.Param(0)) {
    case 0: host.SetCameraFollows(false); return;
    case 1: host.SetCameraFollows(true); return;
    case 2: frames = host.PanCamera(command.Param(1), command.Param(2), command.Param(3)); break;
    case 3: frames = host.ReturnCamera(command.Param(3)); break;
    default: return;
  }
  // A camera already where it is going waits no frame at all.
  if (WaitFlag(command.Param(4))) command.Scripter.WaitFrames = std::max(0, frames);
}

// Kind and strength pick tables: none, rain, snow; weak, medium, strong.
void Weather(TScriptCommand& command) {
  Host().SetWeather(std::clamp(command.Param(0), 0, 2), std::clamp(command.Param(1), 0, 2));
}

// ---- Pictures ----

TScriptPictureLook LookFrom(const TScriptCommand& command) {
  TScriptPictureLook look;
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
  Host().ShowPicture(command.Param(0), command.Line.Text, LookFrom(command), command.Param(4) != 0,
                     command.Param(7) != 0);
}

void MovePicture(TScriptCommand& command) {
  int32_t frames = TenthsToFrames(command.Param(14));
  Host().MovePicture(command.Param(0), LookFrom(command), frames);
  if (WaitFlag(command.Param(15))) WaitAtLeastOne(command, frames);
}

void ErasePicture(TScriptCommand& command) { Host().ErasePicture(command.Param(0)); }

void ShowMapAnimation(TScriptCommand& command) {
  int32_t target = command.Param(1);
  // "This event" is named by its id, so a frame without one raises "Invalid Event!".
  if (target == 10005) {
    (void)command.Scripter.CharacterFor(target, command.Frame);
    target = command.Frame.EventId;
  }
  int32_t frames = Host().ShowMapAnimation(command.Param(0), target, command.Param(3) != 0);
  // The animation steps once every two game frames.
  if (WaitFlag(command.Param(2)))
    command.Scripter.WaitFrames = static_cast<int32_t>(std::clamp<int64_t>(int64_t{frames} * 2, 0, INT32_MAX));
}

// ---- Music and sound ----

void PlayMusic(TScriptCommand& command) {
  if (GameSystem) GameSystem->PlayMusic(MusicFrom(command, 0), false);
}

void FadeOutMusic(TScriptCommand& command) {
  if (GameSystem) GameSystem->FadeOutMusic(command.Param(0));
}

void MemorizeMusic(TScriptCommand&) {
  if (GameSystem) GameSystem->MemorizedMusic.Assign(GameSystem->CurrentMusic);
}

void PlayMemorizedMusic(TScriptCommand&) {
  if (!GameSystem) return;
  // The memorized music comes back without its fade-in, now and every later time.
  GameSystem->MemorizedMusic.FadeIn = 0;
  TQelMusic music;
  music.Assign(GameSystem->MemorizedMusic);
  GameSystem->PlayMusic(music, false);
}

void PlaySound(TScriptCommand& command) {
  TQelSound sound = SoundFrom(command, 0);
  if (sound.FileName == "(OFF)") {
    if (Sonell) Sonell->StopSound();
    return;
  }
  if (GameSystem) GameSystem->PlaySound(sound);
}

void PlayMovie(TScriptCommand& command) {
  static bool told = false;
  if (!told) {
    told = true;
    std::fprintf(stderr, "kelvast: movies are not played yet; \"%s\" and any later movie are passed over\n",
                 command.Line.Text.c_str());
  }
}

}  // namespace

std::span<const TCommandEntry> ScreenCommands() {
  static const TCommandEntry entries[] = {
      {10660, "change system music", ChangeSystemMusic},
      {10670, "change system sound", ChangeSystemSound},
      {10680, "change system graphic", ChangeSystemGraphic},
      {10690, "change screen transitions", ChangeTransition},
      {11010, "erase screen", EraseScreen},
      {11020, "show screen", ShowScreen},
      {11030, "tint screen", TintScreen},
      {11040, "flash screen", FlashScreen},
      {11050, "shake screen", ShakeScreen},
      {11060, "pan screen", PanScreen},
      {11070, "weather", Weather},
      {11110, "show picture", ShowPicture},
      {11120, "move picture", MovePicture},
      {11130, "erase picture", ErasePicture},
      {11210, "show battle animation on the map", ShowMapAnimation},
      {11510, "play music", PlayMusic},
      {11520, "fade out music", FadeOutMusic},
      {11530, "memorize music", MemorizeMusic},
      {11540, "play memorized music", PlayMemorizedMusic},
      {11550, "play sound", PlaySound},
      {11560, "play movie", PlayMovie},
  };
  return entries;
}

}  // namespace kelvast
