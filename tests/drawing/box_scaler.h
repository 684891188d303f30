#pragma once
// The big picture made small, as the eye sees it: each target pixel is the average of the frame
// pixels it covers (a box filter), so a thin line or a seam of the frame survives the scaling as
// a faint one. The frame lands where the window's view puts the screen; the rest stays as it is.
#include <SDL2/SDL.h>

namespace engine {

class BoxScaler {
 public:
  // A frame of frameWidth x frameHeight shown in a target of targetWidth x targetHeight.
  BoxScaler(int frameWidth, int frameHeight, int targetWidth, int targetHeight);
  // Where the frame sits in the target.
  const SDL_Rect& area() const { return area_; }
  // Scales a 32-bit ARGB frame into the target's area; the target is 32-bit ARGB too. Only the
  // target pixels in `part` are made, when it is given.
  void Scale(const SDL_Surface& frame, SDL_Surface& target) const;
  void Scale(const SDL_Surface& frame, SDL_Surface& target, const SDL_Rect& part) const;

 private:
  int frame_w_;
  int frame_h_;
  double scale_ = 1.0;
  SDL_Rect area_{0, 0, 0, 0};
};

}  // namespace engine
