#pragma once
// Where the game's screen (1080 x 1920) lands in a target of another size: scaled to fit with its
// aspect kept and centred, the rest left as the letterbox. The window draws through it at its own
// pixel size, and maps the pointer back through it.
#include <SDL2/SDL.h>

#include <glm/glm.hpp>
#include <string>

namespace engine {

class ScreenView {
 public:
  ScreenView() = default;
  ScreenView(int screenWidth, int screenHeight, int targetWidth, int targetHeight);

  // Target pixels a screen pixel takes, the same across and down.
  float scale() const { return scale_; }
  // The target pixels the screen covers.
  const SDL_Rect& area() const { return area_; }
  // Whether screen and target are the same pixels.
  bool identity() const { return identity_; }
  // A screen point (y down) in the target, and back.
  glm::vec2 ToTarget(glm::vec2 p) const { return offset_ + p * scale_; }
  glm::vec2 ToScreen(glm::vec2 p) const { return (p - offset_) / scale_; }
  // A target point on whole pixels, alike for points a hair apart. The area was rounded from the
  // screen's size once, so a point on the screen's far edges or past them goes to the area's,
  // whichever way its own rounding falls.
  glm::vec2 Snap(glm::vec2 p) const;
  // A scale in a cache key: its bits, which tell every scale apart and cost no float formatting.
  static const std::string& ScaleKey(float scale);

 private:
  float scale_ = 1.0f;
  glm::vec2 offset_{0.0f};
  glm::vec2 far_{1.0f};  // the screen's far corner in the target
  SDL_Rect area_{0, 0, 1, 1};
  bool identity_ = true;
};

}  // namespace engine
