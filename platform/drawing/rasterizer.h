#pragma once
// Draws textured or flat parallelograms into a pixel block of premultiplied ARGB, clipped to
// convex polygons (the masks), with nearest-texel sampling. Everything the window shows goes
// through here.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

using ClipPolygon = std::vector<glm::vec2>;

class Rasterizer {
 public:
  // pitch counts pixels, not bytes. Points are in pixels of the block, y down.
  Rasterizer(uint32_t* pixels, int width, int height, int pitch);

  struct Source {
    const uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    // A texture offset in texture units (v up), with the texture repeated.
    glm::vec2 offset{0.0f};
    bool wrap = false;
    // Every texel fully opaque: rows are copied, not blended.
    bool opaque = false;
  };

  void Clear(uint32_t colour);
  // The picture's top left, top right and bottom left corners; a null source fills with the tint
  // alone. The tint is a premultiplied colour that the source's texels are multiplied by.
  void DrawQuad(glm::vec2 topLeft, glm::vec2 topRight, glm::vec2 bottomLeft, const Source* src,
                uint32_t tint, const std::vector<ClipPolygon>& clips);

  // Cuts a convex polygon down to the part inside a convex clip polygon.
  static ClipPolygon Clip(const ClipPolygon& subject, const ClipPolygon& clip);

 private:
  uint32_t* pixels_;
  int width_;
  int height_;
  int pitch_;
};

// Premultiplied source over destination.
inline uint32_t BlendOver(uint32_t d, uint32_t s) {
  uint32_t sa = s >> 24;
  if (sa == 255) return s;
  if (sa == 0) return d;
  uint32_t inv = 255 - sa;
  uint32_t rb = (d & 0x00ff00ffu) * inv + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
  uint32_t ag = ((d >> 8) & 0x00ff00ffu) * inv + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
  return s + rb + ag;
}

// Channel-wise product of two premultiplied colours.
inline uint32_t Modulate(uint32_t s, uint32_t t) {
  auto ch = [&](int sh) {
    uint32_t v = ((s >> sh) & 0xffu) * ((t >> sh) & 0xffu) + 128u;
    return (((v + (v >> 8)) >> 8) & 0xffu) << sh;
  };
  return ch(24) | ch(16) | ch(8) | ch(0);
}

}  // namespace engine
