/*
 * Passes each call to the current engine's settings store and keeps no state of its own.
 */
#include "platform/player_prefs.h"

#include "platform/engine.h"
#include "platform/settings_store.h"

namespace engine {

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  return Engine::Current().store().GetInt(key, defaultValue);
}
void PlayerPrefs::SetInt(std::string_view key, int value) {
  Engine::Current().store().SetInt(key, value);
}
bool PlayerPrefs::HasKey(std::string_view key) {
  return Engine::Current().store().HasKey(key);
}
// SetInt only changes memory; with a file-backed store this commits the changed keys now and asks
// for a disk sync.
void PlayerPrefs::Save() {
  Engine::Current().store().Save();
}

}  // namespace engine
