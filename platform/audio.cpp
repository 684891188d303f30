/*
 * Keeps playback as a loop flag and one end time, which isPlaying compares with the clock, so
 * nothing needs updating each frame.
 */
#include "platform/audio.h"

#include <algorithm>

#include "platform/engine.h"

namespace engine {

namespace {
double Now(const Component& c) {
  return c.gameObject().engine().unscaled_time();
}
}  // namespace

void AudioSource::Play() {
  looping_ = loop;
  ends_at_ = Now(*this) + clip.length;
  last_played_ = clip.name;
}

// Ends one-shots too, since they share the end time.
void AudioSource::Stop() {
  looping_ = false;
  ends_at_ = -1.0;
}

void AudioSource::PlayOneShot(const AudioClip& oneShot) {
  ends_at_ = std::max(ends_at_, Now(*this) + oneShot.length);
  last_played_ = oneShot.name;
}

bool AudioSource::isPlaying() const {
  // The strict comparison makes a zero-length clip without looping never count as playing.
  return looping_ || Now(*this) < ends_at_;
}

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::DumpState(std::string& out) const {
  out += mute ? " muted=true" : " muted=false";
}

}  // namespace engine
