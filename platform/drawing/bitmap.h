#pragma once
// A block of premultiplied ARGB pixels (0xAARRGGBB, row 0 at the top) with the few anti-aliased
// shapes that our generated sprites are painted from.
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

struct Rgba {
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Packs a straight-alpha colour as a premultiplied pixel.
uint32_t Premultiply(Rgba c);
// Turns "#RRGGBB" style numbers into colours: 0xRRGGBB, fully opaque.
Rgba Hex(uint32_t rgb, uint8_t alpha = 255);
// Mixes two colours, t = 0 gives a.
Rgba Mix(Rgba a, Rgba b, float t);

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, uint32_t fill = 0);
  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }
  uint32_t* data() {
    opaque_ = -1;
    return pixels_.data();
  }
  // Whether every pixel is fully opaque (worked out once after a change).
  bool opaque() const;
  const uint32_t* data() const { return pixels_.data(); }
  uint32_t at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  size_t bytes() const { return pixels_.size() * sizeof(uint32_t); }

  // Blends a colour over pixel (x, y) with the given coverage (0..1).
  void Blend(int x, int y, Rgba c, float coverage);

  // A shape given by its signed distance in pixels (negative inside), painted with a smooth
  // one-pixel edge. Only the box x0..x1, y0..y1 is visited.
  using Distance = std::function<float(float x, float y)>;
  void FillShape(float x0, float y0, float x1, float y1, Rgba c, const Distance& d);
  // The same, with the colour picked per pixel.
  void FillShape(float x0, float y0, float x1, float y1, const std::function<Rgba(float, float)>& c,
                 const Distance& d);

  void FillRoundRect(float x, float y, float w, float h, float radius, Rgba c);
  // A border of the given thickness inside the rounded rectangle.
  void StrokeRoundRect(float x, float y, float w, float h, float radius, float thickness, Rgba c);
  void FillCircle(float cx, float cy, float r, Rgba c);
  void StrokeCircle(float cx, float cy, float r, float thickness, Rgba c);
  // A convex or concave polygon (even-odd), points as x, y pairs.
  void FillPolygon(const std::vector<float>& xy, Rgba c);
  // A thick line with round ends.
  void Line(float x0, float y0, float x1, float y1, float thickness, Rgba c);
  // Top-to-bottom gradient over the whole bitmap, opaque.
  void VerticalGradient(Rgba top, Rgba bottom);
  // Copies another bitmap over this one at (x, y), blended.
  void Draw(const Bitmap& src, int x, int y);

 private:
  // A box of pixel centres where a shape's coverage is known: whole (solid) or none.
  struct Known {
    float x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool solid = true;
  };
  void FillShape(float x0, float y0, float x1, float y1, Rgba c, const Distance& d,
                 const Known& known);

  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
  mutable int opaque_ = -1;
};

}  // namespace engine
