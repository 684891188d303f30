#pragma once
// Audio sources and clips. Nothing is heard here: a source keeps what it plays and for how long,
// on the engine's unscaled clock, as sound runs on whatever the time scale.
#include <string>

#include "platform/object.h"

namespace engine {

// A sound asset of the build: its name and its length in seconds.
struct AudioClip {
  std::string name;
  float length = 0.0f;
};

class AudioSource : public Component {
 public:
  std::string_view ClassName() const override { return "AudioSource"; }
  AudioClip clip;
  bool mute = false;
  bool loop = false;
  bool playOnAwake = false;

  // Plays `clip` from its start: until Stop when looping, else for the clip's length.
  void Play();
  void Stop();
  // Plays a clip once over whatever the source plays; the source counts as playing until the
  // longer of the two ends.
  void PlayOneShot(const AudioClip& oneShot);
  bool isPlaying() const;
  // The name of the clip last started, for tests and the curious.
  const std::string& lastPlayed() const { return last_played_; }

  void Awake() override;
  void DumpState(std::string& out) const override;

 private:
  bool looping_ = false;
  double ends_at_ = -1.0;  // unscaled time at which the last sound started ends
  std::string last_played_;
};

}  // namespace engine
