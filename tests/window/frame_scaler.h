#pragma once
// The reference the window's own drawing is held to: the full 1080 x 1920 frame scaled into a
// window of any size, bilinear, letterboxed where the window's view puts the screen. Each window
// pixel samples the frame at the same place whichever part is scaled, so that a part scaled
// alone leaves no seam.
#include <SDL2/SDL.h>

#include <glm/glm.hpp>

namespace engine {

class FrameScaler {
 public:
  // A frame of frameWidth x frameHeight shown in a window of windowWidth x windowHeight.
  FrameScaler(int frameWidth, int frameHeight, int windowWidth, int windowHeight);

  // Where the frame sits in the window; the rest is the letterbox.
  const SDL_Rect& area() const { return area_; }
  // The window pixels that show a part of the frame.
  SDL_Rect WindowPart(const SDL_Rect& framePart) const;
  // Scales the part of the frame into the window surface; returns the window pixels written.
  // The frame is 32-bit ARGB.
  SDL_Rect Scale(const SDL_Surface& frame, const SDL_Rect& framePart, SDL_Surface& window) const;
  // The frame pixel (origin top left) under a window point.
  glm::vec2 ToFrame(float windowX, float windowY) const;

 private:
  int frame_w_;
  int frame_h_;
  int window_w_;
  int window_h_;
  double scale_ = 1.0;
  SDL_Rect area_{0, 0, 0, 0};
};

}  // namespace engine
