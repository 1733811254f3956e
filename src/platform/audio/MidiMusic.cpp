// MIDI music through FluidSynth: the synthesiser with its SoundFont, and a looping song on it.
#include "platform/audio/MidiMusic.h"

#include <fluidsynth.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <mutex>

#include "platform/audio/AudioLevels.h"

namespace kelvast {
namespace {

// FluidSynth's default gain of 0.2 leaves General MIDI music far quieter than typical game
// sound effects; this brings a busy arrangement near -15 dBFS without clipping.
constexpr double kSynthGain = 0.7;
// Linear interpolation of the SoundFont's samples costs about 15 % less than FluidSynth's
// fourth-order default, and the difference in the sound lies some 30 dB below the music.
constexpr int kInterpolation = FLUID_INTERP_LINEAR;
// Voices beyond this many at once are dropped, released ones first: game music of this kind
// rarely holds more, and it bounds what a dense passage can cost.
constexpr int kPolyphony = 64;

constexpr const char* kDefaultSoundFonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/soundfonts/default.sf2",
};

bool FileExists(const char* path) {
  struct stat info {};
  return ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// FluidSynth's own messages (missing presets, parse notes) are not for players; the engine
// reports the problems that matter in its own words.
void SilenceFluidLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
      fluid_set_log_function(level, nullptr, nullptr);
    }
  });
}

int PlayEvent(void* data, fluid_midi_event_t* event) {
  auto* synth = static_cast<fluid_synth_t*>(data);
  // The player resets every channel, and with it the interpolation, each time it starts the
  // song; setting it on the channel of each note before the note starts keeps it in force.
  if (fluid_midi_event_get_type(event) == 0x90) {
    fluid_synth_set_interp_method(synth, fluid_midi_event_get_channel(event), kInterpolation);
  }
  return fluid_synth_handle_midi_event(synth, event);
}

}  // namespace

std::string DefaultSoundFontPath() {
  for (const char* path : kDefaultSoundFonts) {
    if (FileExists(path)) return path;
  }
  return kDefaultSoundFonts[0];
}

struct TMidiSynth::TImpl {
  fluid_settings_t* Settings = nullptr;
  fluid_synth_t* Synth = nullptr;
  bool Audible = false;
  bool Loaded = false;
  std::string Path;
  std::string Problem;
};

TMidiSynth::TMidiSynth(bool audible, const std::string& soundFont) : impl_(std::make_unique<TImpl>()) {
  SilenceFluidLog();
  TImpl& s = *impl_;
  s.Audible = audible;
  s.Settings = new_fluid_settings();
  fluid_settings_setnum(s.Settings, "synth.sample-rate", kMixRate);
  fluid_settings_setnum(s.Settings, "synth.gain", kSynthGain);
  fluid_settings_setint(s.Settings, "synth.lock-memory", 0);
  // Every call is made under the engine's own lock.
  fluid_settings_setint(s.Settings, "synth.threadsafe-api", 0);
  fluid_settings_setint(s.Settings, "synth.cpu-cores", 1);
  fluid_settings_setint(s.Settings, "synth.polyphony", kPolyphony);
  fluid_settings_setint(s.Settings, "synth.reverb.active", audible ? 1 : 0);
  fluid_settings_setint(s.Settings, "synth.chorus.active", audible ? 1 : 0);
  // The song's clock runs on rendered samples, so offline and headless timing is exact.
  fluid_settings_setstr(s.Settings, "player.timing-source", "sample");
  fluid_settings_setint(s.Settings, "player.reset-synth", 1);
  s.Synth = new_fluid_synth(s.Settings);
  if (!audible) return;
  s.Path = soundFont.empty() ? DefaultSoundFontPath() : soundFont;
  if (!FileExists(s.Path.c_str())) {
    s.Problem = "file not found";
  } else if (!fluid_is_soundfont(s.Path.c_str())) {
    s.Problem = "not a SoundFont";
  } else if (s.Synth == nullptr || fluid_synth_sfload(s.Synth, s.Path.c_str(), 1) == FLUID_FAILED) {
    s.Problem = "cannot be loaded";
  } else {
    s.Loaded = true;
  }
}

TMidiSynth::~TMidiSynth() {
  if (impl_->Synth) delete_fluid_synth(impl_->Synth);
  if (impl_->Settings) delete_fluid_settings(impl_->Settings);
}

bool TMidiSynth::Audible() const { return impl_->Audible; }
bool TMidiSynth::SoundFontLoaded() const { return impl_->Loaded; }
const std::string& TMidiSynth::SoundFontProblem() const { return impl_->Problem; }
const std::string& TMidiSynth::SoundFontPath() const { return impl_->Path; }

struct TMidiMusic::TPlayer {
  fluid_player_t* Player = nullptr;
};

TMidiMusic::TMidiMusic(TMidiSynth& synth, TMidiSong song)
    : synth_(synth), song_(std::move(song)), player_(std::make_unique<TPlayer>()) {}

TMidiMusic::~TMidiMusic() {
  fluid_synth_t* synth = synth_.Impl().Synth;
  if (player_->Player) {
    fluid_player_stop(player_->Player);
    delete_fluid_player(player_->Player);
    // Notes the song left sounding and controllers it changed must not reach the next music.
    if (synth) fluid_synth_system_reset(synth);
  }
}

void TMidiMusic::Begin() {
  fluid_synth_t* synth = synth_.Impl().Synth;
  if (!synth || player_->Player) return;
  fluid_player_t* player = new_fluid_player(synth);
  if (!player) return;
  if (fluid_player_add_mem(player, song_.Smf.data(), song_.Smf.size()) != FLUID_OK) {
    delete_fluid_player(player);
    return;
  }
  fluid_player_set_loop(player, -1);
  fluid_player_set_tick_callback(player, &TMidiMusic::OnTick, this);
  fluid_player_set_playback_callback(player, &PlayEvent, synth);
  fluid_player_play(player);
  player_->Player = player;
  lastTick_ = 0;
  SetTempo(tempo_);
}

int TMidiMusic::OnTick(void* data, int tick) {
  auto* self = static_cast<TMidiMusic*>(data);
  // The player wraps to the start when every track has ended: that is one full play.
  if (tick < self->lastTick_) self->playedThrough_ = true;
  self->lastTick_ = tick;
  return FLUID_OK;
}

void TMidiMusic::Render(float* stereo, size_t frames) {
  fluid_synth_t* synth = synth_.Impl().Synth;
  if (!synth) {
    std::fill(stereo, stereo + frames * 2, 0.0f);
    return;
  }
  while (frames > 0) {
    int n = static_cast<int>(std::min<size_t>(frames, 4096));
    fluid_synth_write_float(synth, n, stereo, 0, 2, stereo, 1, 2);
    stereo += static_cast<size_t>(n) * 2;
    frames -= static_cast<size_t>(n);
  }
}

void TMidiMusic::SetTempo(int percent) {
  tempo_ = ClampTempo(percent);
  if (player_->Player) {
    fluid_player_set_tempo(player_->Player, FLUID_PLAYER_TEMPO_INTERNAL, tempo_ / 100.0);
  }
}

int TMidiMusic::Tick() const {
  if (!player_->Player) return 0;
  int tick = fluid_player_get_current_tick(player_->Player);
  return tick < 0 ? 0 : tick;
}

}  // namespace kelvast
