#pragma once
// What the audio sources play, heard through SDL_mixer: short sounds generated at start-up (the
// stage music, which loops, the page turn, a blip for anything else). Each frame the sources'
// state is followed: a start plays, a stop halts, mute silences.
#include <SDL2/SDL_mixer.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace engine {

class Engine;

class AudioOutput {
 public:
  AudioOutput();
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  bool ready() const { return ready_; }
  // Why there is no sound, when there is none; the window reports it once the log stands.
  const std::string& error() const { return error_; }
  void Sync(Engine& engine);

  enum class Sound { Music, PageTurn, Blip };
  // Which generated sound a clip name stands for.
  static Sound SoundFor(const std::string& clip, bool looping);
  // The samples of a generated sound: 16-bit stereo at 44.1 kHz.
  static std::vector<int16_t> Generate(Sound s);

 private:
  struct Track {
    Ref<AudioSource> source;
    bool was_playing = false;
    std::string last_name;
    int loop_channel = -1;
    std::vector<int> channels;  // one-shots started by this source
    bool seen = false;
  };
  void Start(Track& t, AudioSource& s);
  void Halt(Track& t);

  bool ready_ = false;
  std::string error_;
  std::vector<int16_t> samples_[3];
  Mix_Chunk* chunks_[3] = {nullptr, nullptr, nullptr};
  std::map<const AudioSource*, Track> tracks_;
};

}  // namespace engine
