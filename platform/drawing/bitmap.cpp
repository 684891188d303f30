/*
 * Paints anti-aliased shapes by turning a signed distance, sampled at each pixel's centre, into a
 * coverage and blending the colour by it. The shape methods supply a bounding box and a distance
 * function to FillShape, which clips the box and visits its pixels. Round rectangles and circles
 * also name a box whose coverage is known beforehand, so that its pixels skip the distance and, if
 * solid, go through a lookup table. Whatever changes pixels must set opaque_ back to -1, because
 * opaque() caches its answer there.
 */
#include "platform/drawing/bitmap.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine {
namespace {

float Clamp01(float v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Distance from p to the segment a-b.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  float dx = bx - ax, dy = by - ay;
  float len2 = dx * dx + dy * dy;
  // t is how far along a-b the nearest point lies, held to the ends. For a (0,0), b (10,0) and p
  // (13,4) it is 1.3, cut to 1, and the distance is 5. A segment of no length takes t = 0, which
  // avoids dividing by zero and measures to a.
  float t = len2 > 0 ? Clamp01(((px - ax) * dx + (py - ay) * dy) / len2) : 0.0f;
  float qx = ax + t * dx - px, qy = ay + t * dy - py;
  return std::sqrt(qx * qx + qy * qy);
}

// Signed distance to a rounded rectangle. fabs folds the four quadrants into one, and qx, qy are
// measured from the centre of that corner's arc. For a 20 by 10 box with r = 4, the middle gives
// qx = -6, qy = -1 and so -1 - 4 = -5, the depth below the nearest edge.
float RoundRectDistance(float px, float py, float x, float y, float w, float h, float r) {
  r = std::min(r, std::min(w, h) * 0.5f);
  float cx = x + w * 0.5f, cy = y + h * 0.5f;
  float qx = std::fabs(px - cx) - (w * 0.5f - r);
  float qy = std::fabs(py - cy) - (h * 0.5f - r);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Blend at full coverage of one colour, its sums worked out once for each value a channel can
// have: the same results as Blend, for long runs of pixels.
class SpanBlend {
 public:
  // Channel 0 is alpha, blended towards 255; the others are red, green and blue. With alpha 128
  // and red 200, a transparent pixel (v = 0) becomes alpha 128 and red 100, which is already
  // premultiplied.
  explicit SpanBlend(Rgba c) {
    float a = c.a / 255.0f, inv = 1.0f - a;
    const float src[4] = {255.0f, static_cast<float>(c.r), static_cast<float>(c.g),
                          static_cast<float>(c.b)};
    for (int ch = 0; ch < 4; ++ch) {
      for (int v = 0; v < 256; ++v) {
        table_[ch][v] = static_cast<uint8_t>(std::lround(std::min(255.0f, src[ch] * a + v * inv)));
      }
    }
  }
  // Covers x0 up to but not including x1, with row pointing at column 0. Nothing is clipped here,
  // so the caller must have done it.
  void Apply(uint32_t* row, int x0, int x1) const {
    for (int x = x0; x < x1; ++x) {
      uint32_t d = row[x];
      row[x] = (static_cast<uint32_t>(table_[0][d >> 24]) << 24) |
               (static_cast<uint32_t>(table_[1][(d >> 16) & 0xff]) << 16) |
               (static_cast<uint32_t>(table_[2][(d >> 8) & 0xff]) << 8) | table_[3][d & 0xff];
    }
  }

 private:
  uint8_t table_[4][256];
};

}  // namespace

uint32_t Premultiply(Rgba c) {
  uint32_t a = c.a;
  // Adding 127 before the division rounds to the nearest value. No channel can come out above a,
  // as a premultiplied pixel requires.
  uint32_t r = (c.r * a + 127) / 255, g = (c.g * a + 127) / 255, b = (c.b * a + 127) / 255;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

Rgba Hex(uint32_t rgb, uint8_t alpha) {
  return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
          static_cast<uint8_t>(rgb), alpha};
}

Rgba Mix(Rgba a, Rgba b, float t) {
  t = Clamp01(t);
  auto m = [t](uint8_t x, uint8_t y) {
    return static_cast<uint8_t>(std::lround(x + (static_cast<float>(y) - x) * t));
  };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Bitmap::Bitmap(int width, int height, uint32_t fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * height_, fill) {}

// opaque_ is -1 for not known, else 0 or 1. An empty bitmap counts as opaque. The non-const data()
// resets the cache only when it is called, so fetch the pointer again before writing after a call
// to this.
bool Bitmap::opaque() const {
  if (opaque_ < 0) {
    opaque_ =
        std::all_of(pixels_.begin(), pixels_.end(), [](uint32_t p) { return (p >> 24) == 255; });
  }
  return opaque_ == 1;
}

// Pixels outside the bitmap are ignored, so callers need not clip. Coverage and the colour's alpha
// multiply into one weight: opaque white at coverage 0.5 over a transparent pixel gives 128 in all
// four channels.
void Bitmap::Blend(int x, int y, Rgba c, float coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
  opaque_ = -1;
  float a = Clamp01(coverage) * c.a / 255.0f;
  uint32_t& d = pixels_[static_cast<size_t>(y) * width_ + x];
  float inv = 1.0f - a;
  auto ch = [&](int shift, float src) {
    float dv = static_cast<float>((d >> shift) & 0xff);
    return static_cast<uint32_t>(std::lround(std::min(255.0f, src * a + dv * inv)));
  };
  uint32_t na = ch(24, 255.0f), nr = ch(16, c.r), ng = ch(8, c.g), nb = ch(0, c.b);
  d = (na << 24) | (nr << 16) | (ng << 8) | nb;
}

void Bitmap::FillShape(float x0, float y0, float x1, float y1,
                       const std::function<Rgba(float, float)>& colour, const Distance& dist) {
  // The box grows by a pixel because the soft edge reaches half a pixel beyond the outline; it is
  // then clipped to the bitmap.
  int ix0 = std::max(0, static_cast<int>(std::floor(x0 - 1)));
  int iy0 = std::max(0, static_cast<int>(std::floor(y0 - 1)));
  int ix1 = std::min(width_, static_cast<int>(std::ceil(x1 + 1)));
  int iy1 = std::min(height_, static_cast<int>(std::ceil(y1 + 1)));
  for (int y = iy0; y < iy1; ++y) {
    for (int x = ix0; x < ix1; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      // A centre on the outline gets coverage 0.5; half a pixel inside gives 1 and half a pixel
      // outside gives 0.
      float cov = Clamp01(0.5f - dist(px, py));
      if (cov > 0) Blend(x, y, colour(px, py), cov);
    }
  }
}

void Bitmap::FillShape(float x0, float y0, float x1, float y1, Rgba c, const Distance& d) {
  // The default Known is an empty box (x1 = -1 lies left of x0 = 0), so kx0 >= kx1 holds and every
  // row is painted by distance.
  FillShape(x0, y0, x1, y1, c, d, Known{});
}

void Bitmap::FillShape(float x0, float y0, float x1, float y1, Rgba c, const Distance& dist,
                       const Known& known) {
  int ix0 = std::max(0, static_cast<int>(std::floor(x0 - 1)));
  int iy0 = std::max(0, static_cast<int>(std::floor(y0 - 1)));
  int ix1 = std::min(width_, static_cast<int>(std::ceil(x1 + 1)));
  int iy1 = std::min(height_, static_cast<int>(std::ceil(y1 + 1)));
  // The pixels whose centres lie in the known box need no distance: large shapes are mostly that.
  int kx0 = std::max(ix0, static_cast<int>(std::ceil(known.x0 - 0.5f)));
  // The + 1 makes the end exclusive. A known box from x = 10 to 20 gives kx0 = 10 and kx1 = 20:
  // the last pixel is 19, with its centre at 19.5.
  int kx1 = std::min(ix1, static_cast<int>(std::floor(known.x1 - 0.5f)) + 1);
  auto edge = [&](int y, int from, int to) {
    for (int x = from; x < to; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      float cov = Clamp01(0.5f - dist(px, py));
      if (cov > 0) Blend(x, y, c, cov);
    }
  };
  std::optional<SpanBlend> span;
  for (int y = iy0; y < iy1; ++y) {
    float py = y + 0.5f;
    if (kx0 >= kx1 || py < known.y0 || py > known.y1) {
      edge(y, ix0, ix1);
      continue;
    }
    edge(y, ix0, kx0);
    if (known.solid && c.a > 0) {
      // The table takes 1024 roundings to fill, so it is built only when the first solid row needs
      // it, then reused.
      if (!span) span.emplace(c);
      // The span writes pixels directly, without the reset that Blend does.
      opaque_ = -1;
      span->Apply(pixels_.data() + static_cast<size_t>(y) * width_, kx0, kx1);
    }
    edge(y, kx1, ix1);
  }
}

void Bitmap::FillRoundRect(float x, float y, float w, float h, float radius, Rgba c) {
  // Inside the middle band every centre lies at least a pixel within the edge.
  float r = std::max(0.0f, std::min(radius, std::min(w, h) * 0.5f));
  // For a 100 by 40 box at the origin with radius 8 this is x 1..99, y 9..31, so rows 9 to 30 use
  // the table. In a pill shape y0 passes y1, no row qualifies, and all go by distance.
  Known inside{x + 1, y + r + 1, x + w - 1, y + h - r - 1, true};
  FillShape(
      x, y, x + w, y + h, c,
      [=](float px, float py) { return RoundRectDistance(px, py, x, y, w, h, radius); }, inside);
}

void Bitmap::StrokeRoundRect(float x, float y, float w, float h, float radius, float thickness,
                             Rgba c) {
  // The hole's middle band lies at least a pixel inside the border: nothing is painted there.
  float r = std::max(0.0f, std::min(radius, std::min(w, h) * 0.5f));
  float t = std::max(thickness, 0.0f);
  Known hole{x + t + 1, y + r + t + 1, x + w - t - 1, y + h - r - t - 1, false};
  FillShape(
      x, y, x + w, y + h, c,
      [=](float px, float py) {
        float d = RoundRectDistance(px, py, x, y, w, h, radius);
        // Joins two limits: outside the outline, and deeper than the border. With thickness 3, d =
        // -1 gives -1 and is painted, while d = -5 gives 2 and is not.
        return std::max(d, -d - thickness);
      },
      hole);
}

void Bitmap::FillCircle(float cx, float cy, float r, Rgba c) {
  // The square inside the circle, a pixel clear of its edge.
  float k = std::max(0.0f, r - 1) * 0.70710678f;
  // k is half the side of the inscribed square: for r = 11 it is about 7.07, which puts the
  // corners 10 from the centre.
  Known inside{cx - k, cy - k, cx + k, cy + k, true};
  FillShape(
      cx - r, cy - r, cx + r, cy + r, c,
      [=](float px, float py) { return std::hypot(px - cx, py - cy) - r; }, inside);
}

void Bitmap::StrokeCircle(float cx, float cy, float r, float thickness, Rgba c) {
  float k = std::max(0.0f, r - std::max(thickness, 0.0f) - 1) * 0.70710678f;
  Known hole{cx - k, cy - k, cx + k, cy + k, false};
  FillShape(
      cx - r, cy - r, cx + r, cy + r, c,
      [=](float px, float py) {
        float d = std::hypot(px - cx, py - cy) - r;
        return std::max(d, -d - thickness);
      },
      hole);
}

void Bitmap::FillPolygon(const std::vector<float>& xy, Rgba c) {
  size_t n = xy.size() / 2;
  if (n < 3) return;
  float x0 = xy[0], x1 = xy[0], y0 = xy[1], y1 = xy[1];
  for (size_t i = 0; i < n; ++i) {
    x0 = std::min(x0, xy[2 * i]);
    x1 = std::max(x1, xy[2 * i]);
    y0 = std::min(y0, xy[2 * i + 1]);
    y1 = std::max(y1, xy[2 * i + 1]);
  }
  FillShape(x0, y0, x1, y1, c, [&xy, n](float px, float py) {
    float best = 1e9f;
    bool inside = false;
    // j trails i and starts at the last point, so the closing edge is included.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      float ax = xy[2 * j], ay = xy[2 * j + 1], bx = xy[2 * i], by = xy[2 * i + 1];
      best = std::min(best, SegmentDistance(px, py, ax, ay, bx, by));
      // Counts the edges crossed by a ray going right from the centre; an odd count means inside.
      // The first test also rules out ay == by, so the division is never by zero.
      if ((by > py) != (ay > py) && px < (ax - bx) * (py - by) / (ay - by) + bx) inside = !inside;
    }
    return inside ? -best : best;
  });
}

void Bitmap::Line(float x0, float y0, float x1, float y1, float thickness, Rgba c) {
  float r = thickness * 0.5f;
  FillShape(std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r,
            c, [=](float px, float py) { return SegmentDistance(px, py, x0, y0, x1, y1) - r; });
}

void Bitmap::VerticalGradient(Rgba top, Rgba bottom) {
  opaque_ = -1;
  for (int y = 0; y < height_; ++y) {
    // Dividing by height_ - 1 makes the last row exactly bottom; a single row takes top.
    Rgba c = Mix(top, bottom, height_ > 1 ? static_cast<float>(y) / (height_ - 1) : 0.0f);
    c.a = 255;
    std::fill_n(pixels_.begin() + static_cast<size_t>(y) * width_, width_, Premultiply(c));
  }
}

void Bitmap::Draw(const Bitmap& src, int x, int y) {
  opaque_ = -1;
  for (int sy = 0; sy < src.height(); ++sy) {
    int dy = y + sy;
    if (dy < 0 || dy >= height_) continue;
    for (int sx = 0; sx < src.width(); ++sx) {
      int dx = x + sx;
      if (dx < 0 || dx >= width_) continue;
      uint32_t s = src.at(sx, sy);
      uint32_t sa = s >> 24;
      if (sa == 0) continue;
      uint32_t& d = pixels_[static_cast<size_t>(dy) * width_ + dx];
      uint32_t inv = 255 - sa;
      // Source channels already hold their alpha, so only the destination is scaled. Red 100 at
      // alpha 128 over opaque red 200 gives 100 + 100 = 200.
      auto ch = [&](int sh) {
        uint32_t v = ((s >> sh) & 0xff) + (((d >> sh) & 0xff) * inv + 127) / 255;
        return std::min<uint32_t>(v, 255) << sh;
      };
      d = ch(24) | ch(16) | ch(8) | ch(0);
    }
  }
}

}  // namespace engine
