/*
 * Records input as held state plus one-frame edges, and answers the game's polling from it. The
 * InputState mutators note an edge only when the held state really changes, while the static Input
 * queries just read the state of Engine::Current(). NextFrame has to run before a new frame's
 * events are applied, or old edges would be seen again.
 */
#include "platform/input.h"

#include "platform/engine.h"

namespace engine {

void InputState::NextFrame() {
  for (int i = 0; i < 3; ++i) mouse_down[i] = mouse_up[i] = false;
  keys_down.clear();
  keys_up.clear();
}

// A press of a key already held adds no edge. Press then Release within one frame leaves both
// edges set and the key not held.
void InputState::Press(KeyCode k) {
  if (keys_held.insert(k).second) keys_down.insert(k);
}

void InputState::Release(KeyCode k) {
  if (keys_held.erase(k)) keys_up.insert(k);
}

// Precondition: button is 0 to 2, as it indexes the arrays directly.
void InputState::MouseDown(int button) {
  if (!mouse_held[button]) mouse_down[button] = true;
  mouse_held[button] = true;
}

void InputState::MouseUp(int button) {
  if (mouse_held[button]) mouse_up[button] = true;
  mouse_held[button] = false;
}

namespace {
const InputState& state() {
  return Engine::Current().input();
}
bool valid(int b) {
  return b >= 0 && b < 3;
}
}  // namespace

glm::vec3 Input::mousePosition() {
  return {state().pointer, 0.0f};
}
bool Input::GetMouseButton(int b) {
  return valid(b) && state().mouse_held[b];
}
bool Input::GetMouseButtonDown(int b) {
  return valid(b) && state().mouse_down[b];
}
bool Input::GetMouseButtonUp(int b) {
  return valid(b) && state().mouse_up[b];
}
bool Input::GetKey(KeyCode k) {
  return state().keys_held.count(k) > 0;
}
bool Input::GetKeyDown(KeyCode k) {
  return state().keys_down.count(k) > 0;
}
bool Input::GetKeyUp(KeyCode k) {
  return state().keys_up.count(k) > 0;
}

// Opposite arrows held together cancel out, 1 - 1 = 0; an unknown axis name also gives 0.
float Input::GetAxisRaw(std::string_view axis) {
  auto& s = state();
  if (axis == "Horizontal") {
    return (s.keys_held.count(KeyCode::RightArrow) ? 1.0f : 0.0f) -
           (s.keys_held.count(KeyCode::LeftArrow) ? 1.0f : 0.0f);
  }
  if (axis == "Vertical") {
    return (s.keys_held.count(KeyCode::UpArrow) ? 1.0f : 0.0f) -
           (s.keys_held.count(KeyCode::DownArrow) ? 1.0f : 0.0f);
  }
  return 0.0f;
}

}  // namespace engine
