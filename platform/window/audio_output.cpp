/*
 * Keeps SDL_mixer channels in step with the engine's audio sources, playing three sounds generated
 * once in the constructor. Sync compares each source with the Track it left on the previous call:
 * a source that began playing or changed its sound goes to Start, one that stopped goes to Halt,
 * and tracks not seen in this pass are halted and erased. If the device does not open, ready_
 * stays false and both Sync and the destructor return at once.
 */
#include "platform/window/audio_output.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/engine.h"

namespace engine {
namespace {

// Shared by Generate and the device, because Mix_QuickLoad_RAW converts nothing.
constexpr int kRate = 44100;
constexpr float kTau = 6.2831853f;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

AudioOutput::Sound AudioOutput::SoundFor(const std::string& clip, bool looping) {
  std::string n = Lower(clip);
  // Page words are tested before looping, so a looping "Notebook" clip is still a page turn.
  if (n.find("page") != std::string::npos || n.find("turn") != std::string::npos ||
      n.find("book") != std::string::npos || n.find("flip") != std::string::npos) {
    return Sound::PageTurn;
  }
  if (looping || n.find("music") != std::string::npos || n.find("bgm") != std::string::npos) {
    return Sound::Music;
  }
  return Sound::Blip;
}

std::vector<int16_t> AudioOutput::Generate(Sound s) {
  std::vector<int16_t> out;
  auto push = [&out](float v) {
    auto x = static_cast<int16_t>(std::clamp(v, -1.0f, 1.0f) * 30000.0f);
    out.push_back(x);
    out.push_back(x);
  };
  if (s == Sound::Music) {
    // Eight seconds of a light pentatonic tune over a soft bass, looping without a click.
    static constexpr int kNotes[16] = {0, 4, 7, 9, 7, 4, 2, 4, 0, 4, 7, 12, 9, 7, 4, 2};
    static constexpr int kBass[4] = {-24, -19, -15, -17};
    const int beat = kRate / 2;
    for (int i = 0; i < beat * 16; ++i) {
      int n = i / beat;
      float t = static_cast<float>(i % beat) / kRate;
      // Notes count semitones with 9 at 440 Hz, so 0 gives about 261.6 Hz.
      float f = 440.0f * std::pow(2.0f, (kNotes[n] - 9) / 12.0f);
      float fb = 440.0f * std::pow(2.0f, (kBass[n / 4] - 9) / 12.0f);
      // Rises over the first 5 ms of the beat, then decays to about 0.14 at its end.
      float env = std::exp(-t * 4.0f) * std::min(1.0f, t * 200.0f);
      float tt = static_cast<float>(i) / kRate;
      float lead = std::sin(kTau * f * tt) + 0.3f * std::sin(kTau * 2 * f * tt);
      push(0.18f * env * lead + 0.12f * std::sin(kTau * fb * tt));
    }
  } else if (s == Sound::PageTurn) {
    // A swish of filtered noise.
    uint32_t seed = 12345;
    float low = 0.0f;
    int n = kRate * 35 / 100;
    for (int i = 0; i < n; ++i) {
      seed = seed * 1664525u + 1013904223u;
      float noise = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
      float t = static_cast<float>(i) / n;
      // A low-pass filter whose factor grows from 0.08 to nearly 0.38, so the swish brightens as
      // it goes.
      low += (noise - low) * (0.08f + 0.3f * t);
      push(0.5f * low * std::sin(3.14159f * t) * (1.0f - t * 0.5f));
    }
  } else {
    int n = kRate / 8;
    for (int i = 0; i < n; ++i) {
      float t = static_cast<float>(i) / kRate;
      // The phase is quadratic in t, so the pitch climbs from 880 Hz to about 1180 Hz over the
      // eighth of a second.
      push(0.25f * std::sin(kTau * (880.0f + 1200.0f * t) * t) * std::exp(-t * 30.0f));
    }
  }
  return out;
}

AudioOutput::AudioOutput() {
  // The sound system's libraries write their own complaints to standard error while they look
  // for a device; the player gets our one line instead.
  std::fflush(stderr);
  int saved = dup(STDERR_FILENO);
  int null = open("/dev/null", O_WRONLY);
  // Redirected only when both descriptors exist, so that standard error can be put back
  // afterwards.
  if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  bool opened = started && Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) == 0;
  if (saved >= 0 && null >= 0) dup2(saved, STDERR_FILENO);
  if (null >= 0) close(null);
  if (saved >= 0) close(saved);
  if (!opened) {
    error_ = std::string("no sound: ") + Mix_GetError();
    if (started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  ready_ = true;
  Mix_AllocateChannels(16);
  for (int i = 0; i < 3; ++i) {
    samples_[i] = Generate(static_cast<Sound>(i));
    // The chunk points at samples_ without copying, so the buffer must stay in place while the
    // chunk lives.
    chunks_[i] = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(samples_[i].data()),
                                   static_cast<Uint32>(samples_[i].size() * sizeof(int16_t)));
  }
}

AudioOutput::~AudioOutput() {
  if (!ready_) return;
  Mix_HaltChannel(-1);
  for (auto* c : chunks_) {
    if (c) Mix_FreeChunk(c);
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::Start(Track& t, AudioSource& s) {
  // The loop flag counts only when the source last played its own clip; another sound on a looping
  // source is judged by name alone.
  Sound kind = SoundFor(s.lastPlayed(), s.loop && s.lastPlayed() == s.clip.name);
  Mix_Chunk* chunk = chunks_[static_cast<int>(kind)];
  if (!chunk) return;
  if (kind == Sound::Music) {
    if (t.loop_channel >= 0) Mix_HaltChannel(t.loop_channel);
    t.loop_channel = Mix_PlayChannel(-1, chunk, s.loop ? -1 : 0);
  } else {
    int ch = Mix_PlayChannel(-1, chunk, 0);
    if (ch >= 0) t.channels.push_back(ch);
  }
}

void AudioOutput::Halt(Track& t) {
  if (t.loop_channel >= 0) Mix_HaltChannel(t.loop_channel);
  // Mixer channels are reused, so a number kept here could later halt another source's sound.
  t.loop_channel = -1;
  for (int ch : t.channels) Mix_HaltChannel(ch);
  t.channels.clear();
}

void AudioOutput::Sync(Engine& engine) {
  if (!ready_) return;
  for (auto& [key, t] : tracks_) t.seen = false;
  for (GameObject* g : engine.Objects()) {
    for (auto& c : g->components()) {
      auto* s = dynamic_cast<AudioSource*>(c.get());
      if (!s || s->destroyed()) continue;
      Track& t = tracks_[s];
      // Tracks are keyed by address, which a new source can reuse; the Ref tells the two apart.
      if (t.source.get() != s) {
        // A new source where a gone one was.
        Halt(t);
        t = Track{};
        t.source = Ref<AudioSource>(*s);
      }
      t.seen = true;
      bool playing = s->isActiveAndEnabled() && s->isPlaying();
      if (playing && (!t.was_playing || s->lastPlayed() != t.last_name)) Start(t, *s);
      if (!playing && t.was_playing) Halt(t);
      t.was_playing = playing;
      t.last_name = s->lastPlayed();
      // Finished one-shots are dropped before the volume is set, as their channels may be given to
      // another source.
      std::erase_if(t.channels, [](int ch) { return !Mix_Playing(ch); });
      // Applied on every call, so that muting takes effect in the middle of a sound.
      int volume = s->mute ? 0 : MIX_MAX_VOLUME;
      if (t.loop_channel >= 0) Mix_Volume(t.loop_channel, volume);
      for (int ch : t.channels) Mix_Volume(ch, volume);
    }
  }
  // Sources gone with their scene stop sounding.
  for (auto it = tracks_.begin(); it != tracks_.end();) {
    if (!it->second.seen || !it->second.source) {
      Halt(it->second);
      it = tracks_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
