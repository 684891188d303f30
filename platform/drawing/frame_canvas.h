#pragma once
// What a frame draws, either drawn for real into a part of the target or only written down, so
// that two frames can be compared before any pixel is touched. A frame that draws the same
// things as the last one looks the same; only the places where they differ need drawing again.
#include <SDL2/SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/drawing/rasterizer.h"

namespace engine {

class FrameCanvas {
 public:
  // One thing drawn: a signature of everything that decides its pixels, and where they can be.
  struct Op {
    uint64_t signature = 0;
    SDL_Rect bounds{0, 0, 0, 0};
  };

  // Writes down what is drawn, drawing nothing.
  FrameCanvas(int width, int height);
  // Draws into the area `part` of a pixel block (pitch in pixels) only: what falls outside it is
  // left as it is.
  FrameCanvas(uint32_t* pixels, int width, int height, int pitch, SDL_Rect part);

  void Clear(uint32_t colour);
  // As Rasterizer::DrawQuad; `what` names the source's picture (its sprite or text and size),
  // since the same name and size always paint the same pixels.
  void DrawQuad(glm::vec2 topLeft, glm::vec2 topRight, glm::vec2 bottomLeft,
                const Rasterizer::Source* src, uint32_t tint, const std::vector<ClipPolygon>& clips,
                uint64_t what);

  const std::vector<Op>& ops() const { return ops_; }

  // A name of a picture for DrawQuad.
  static uint64_t Name(std::string_view text, int a, int b);
  // The part of the target where two frames' drawings can differ; empty when they cannot.
  static SDL_Rect Changed(const std::vector<Op>& before, const std::vector<Op>& after, int width,
                          int height);

 private:
  bool recording_;
  int width_;
  int height_;
  SDL_Rect part_{0, 0, 0, 0};
  Rasterizer raster_;
  std::vector<Op> ops_;
};

}  // namespace engine
