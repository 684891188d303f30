#pragma once
// Pointer, mouse buttons, keys and raw axes, as they stand for the current frame.
#include <glm/glm.hpp>
#include <set>
#include <string_view>

namespace engine {

// The Android back key arrives as Escape.
enum class KeyCode { Escape, LeftArrow, RightArrow, UpArrow, DownArrow, Space };

// One frame's input, filled by the backend before the frame runs.
struct InputState {
  glm::vec2 pointer{0.0f};
  bool mouse_held[3] = {false, false, false};
  bool mouse_down[3] = {false, false, false};
  bool mouse_up[3] = {false, false, false};
  std::set<KeyCode> keys_held;
  std::set<KeyCode> keys_down;
  std::set<KeyCode> keys_up;

  // Carries what is held into the next frame and clears the frame's edges.
  void NextFrame();
  void Press(KeyCode k);
  void Release(KeyCode k);
  void MouseDown(int button);
  void MouseUp(int button);
};

class Input {
 public:
  static glm::vec3 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static bool GetKey(KeyCode k);
  static bool GetKeyDown(KeyCode k);
  static bool GetKeyUp(KeyCode k);
  // "Horizontal" (left/right arrows) and "Vertical" (down/up arrows): -1, 0 or 1.
  static float GetAxisRaw(std::string_view axis);
  // No smoothing here: the same as the raw value.
  static float GetAxis(std::string_view axis) { return GetAxisRaw(axis); }
};

}  // namespace engine
