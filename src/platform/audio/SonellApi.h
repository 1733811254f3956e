// The process-wide audio engine, called by the game's units under the audio library's own names.
#pragma once

#include <string>

#include "platform/audio/Sonell.h"

namespace kelvast {

// The one engine the game uses. Configure it before SonellCreate (output, SoundFont, reports).
TSonell& SonellEngine();
void SonellConfigure(const TSonellSettings& settings);

void SonellCreate();
void SonellInitMidi();
void SonellInitWave();
void SonellTermWave();
void SonellRelease();

void SonellPlayMusic(const std::string& path);
void SonellFadeInMusic(int milliseconds);
void SonellStopMusic();
void SonellFadeOutMusic(int milliseconds);
void SonellSetMusicVolume(int volume);
void SonellSetMusicSpeed(int tempo);
void SonellSetMusicPanpot(int balance);
bool SonellGetMusicPlaying();
bool SonellGetMusicLooping();
int SonellGetMidiTick();

void SonellPlaySoundEx(const std::string& path, int volume, int tempo, int balance);
void SonellStopSound();
void SonellReserveSound(const std::string& path);
void SonellCancelSound(const std::string& path);

// The display calls this once per 60 Hz frame (every WaitFrame), in every mode: it moves the
// virtual clock of a headless or device-less run and does nothing when a device keeps time.
void SonellAdvanceFrame();

}  // namespace kelvast
