/*
 * Fills a parallelogram scan line by scan line. DrawQuad cuts the shape with Clip against each
 * mask in turn, finds the span of pixel centres inside it on each row, and fills that span by the
 * cheapest way that fits: flat colour, texels matched one to one with pixels, or texels looked up
 * through the inverse of the quad's two edge vectors. Spans are cut to the block's width and
 * height before anything is written. The block belongs to the caller, and no state is kept between
 * calls.
 */
#include "platform/drawing/rasterizer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float Cross(glm::vec2 a, glm::vec2 b) {
  return a.x * b.y - a.y * b.x;
}

// Shoelace sum, where j trails i and starts at the last point to include the closing edge. The
// sign tells the winding.
float SignedArea(const ClipPolygon& p) {
  float a = 0;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += Cross(p[j], p[i]);
  return a * 0.5f;
}

int Wrap(int v, int n) {
  // C++ remainders take the sign of v: for v = -1 and n = 8, m is -1 and the result is 7. n must
  // be positive.
  int m = v % n;
  return m < 0 ? m + n : m;
}

}  // namespace

Rasterizer::Rasterizer(uint32_t* pixels, int width, int height, int pitch)
    : pixels_(pixels), width_(width), height_(height), pitch_(pitch) {}

void Rasterizer::Clear(uint32_t colour) {
  // Goes row by row because the pitch may exceed the width; pixels between the rows are left
  // alone.
  for (int y = 0; y < height_; ++y)
    std::fill_n(pixels_ + static_cast<size_t>(y) * pitch_, width_, colour);
}

// Sutherland-Hodgman clipping: each clip edge in turn cuts what the previous edges left. A clip of
// fewer than three points leaves nothing.
ClipPolygon Rasterizer::Clip(const ClipPolygon& subject, const ClipPolygon& clip) {
  if (clip.size() < 3 || subject.empty()) return {};
  // Lets the clip polygon wind either way.
  float orient = SignedArea(clip) >= 0 ? 1.0f : -1.0f;
  ClipPolygon out = subject;
  for (size_t i = 0; i < clip.size() && !out.empty(); ++i) {
    glm::vec2 a = clip[i], b = clip[(i + 1) % clip.size()];
    glm::vec2 edge = b - a;
    auto inside = [&](glm::vec2 p) { return Cross(edge, p - a) * orient >= 0; };
    ClipPolygon in = std::move(out);
    out.clear();
    for (size_t k = 0; k < in.size(); ++k) {
      glm::vec2 p = in[k], q = in[(k + 1) % in.size()];
      bool pi = inside(p), qi = inside(q);
      if (pi) out.push_back(p);
      if (pi != qi) {
        float dp = Cross(edge, p - a), dq = Cross(edge, q - a);
        // p and q lie on different sides, so dp - dq cannot be zero. With dp = 3 and dq = -1 the
        // cut is at t = 0.75 of the way to q.
        float t = dp / (dp - dq);
        out.push_back(p + (q - p) * t);
      }
    }
  }
  return out;
}

void Rasterizer::DrawQuad(glm::vec2 tl, glm::vec2 tr, glm::vec2 bl, const Source* src,
                          uint32_t tint, const std::vector<ClipPolygon>& clips) {
  if ((tint >> 24) == 0) return;
  glm::vec2 ex = tr - tl, ey = bl - tl;
  float det = Cross(ex, ey);
  // A quad without area covers nothing, and det is a divisor below.
  if (std::fabs(det) < 1e-6f) return;
  ClipPolygon poly{tl, tr, tr + ey, bl};
  for (auto& c : clips) {
    poly = Clip(poly, c);
    if (poly.size() < 3) return;
  }
  float ymin = poly[0].y, ymax = poly[0].y;
  for (auto& p : poly) {
    ymin = std::min(ymin, p.y);
    ymax = std::max(ymax, p.y);
  }
  // A row belongs to the quad when its centre lies in [ymin, ymax): 2.5 to 5.5 gives rows 2, 3 and
  // 4. Quads that share an edge thus neither overlap nor leave a gap; columns follow the same
  // rule.
  int y0 = std::max(0, static_cast<int>(std::ceil(ymin - 0.5f)));
  int y1 = std::min(height_, static_cast<int>(std::ceil(ymax - 0.5f)));

  // Texture coordinates s (along the top edge) and t (down the left edge), both 0..1.
  float dsdx = ey.y / det, dtdx = -ex.y / det;
  bool white = tint == 0xffffffffu;
  // True for an unturned, unmirrored quad of the source's own size, where each pixel takes one
  // whole texel and no sampling is needed.
  bool exact = src && std::fabs(ex.y) < 1e-4f && std::fabs(ey.x) < 1e-4f &&
               std::fabs(ex.x - src->width) < 0.01f && std::fabs(ey.y - src->height) < 0.01f;
  int ox = 0, oy = 0;
  if (src) {
    ox = static_cast<int>(std::lround(src->offset.x * src->width));
    // Negated because the offset's v points up while rows count down.
    oy = static_cast<int>(std::lround(-src->offset.y * src->height));
  }
  int tlx = static_cast<int>(std::lround(tl.x)), tly = static_cast<int>(std::lround(tl.y));

  for (int y = y0; y < y1; ++y) {
    float yc = y + 0.5f;
    float xl = 1e30f, xr = -1e30f;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
      glm::vec2 a = poly[j], b = poly[i];
      // The half-open test counts a corner shared by two edges once and skips level edges, so the
      // division below is never by zero.
      if ((a.y <= yc && yc < b.y) || (b.y <= yc && yc < a.y)) {
        float x = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
        xl = std::min(xl, x);
        xr = std::max(xr, x);
      }
    }
    // No edge crossed this row, so xl and xr still hold their starting values.
    if (xl > xr) continue;
    int x0 = std::max(0, static_cast<int>(std::ceil(xl - 0.5f)));
    int x1 = std::min(width_, static_cast<int>(std::ceil(xr - 0.5f)));
    if (x0 >= x1) continue;
    uint32_t* row = pixels_ + static_cast<size_t>(y) * pitch_;
    if (!src) {
      if ((tint >> 24) == 255) {
        std::fill(row + x0, row + x1, tint);
      } else {
        for (int x = x0; x < x1; ++x) row[x] = BlendOver(row[x], tint);
      }
      continue;
    }
    if (exact) {
      int ty = y - tly + oy;
      // Rounding the corner can put ty one row outside the picture; clamping repeats the border
      // row.
      ty = src->wrap ? Wrap(ty, src->height) : std::clamp(ty, 0, src->height - 1);
      const uint32_t* srow = src->pixels + static_cast<size_t>(ty) * src->pitch;
      int tx = x0 - tlx + ox;
      if (src->wrap) tx = Wrap(tx, src->width);
      if (src->opaque && white) {
        // Straight copies, in two pieces where a repeated texture wraps round.
        int x = x0;
        // With width 10, tx = 7 and 8 pixels to fill, the first pass copies 3 texels from column 7
        // and the second 5 from column 0.
        while (x < x1) {
          int t = std::clamp(tx, 0, src->width - 1);
          int n = std::min(x1 - x, src->width - t);
          if (!src->wrap && tx >= src->width) n = 1;
          std::copy_n(srow + t, n, row + x);
          x += n;
          tx = src->wrap ? 0 : tx + n;
        }
        continue;
      }
      // Piece by piece between wraps, so the inner loops only blend.
      int x = x0;
      while (x < x1) {
        int t = std::clamp(tx, 0, src->width - 1);
        int n = std::min(x1 - x, src->width - t);
        if (!src->wrap && tx >= src->width) n = 1;
        const uint32_t* sp = srow + t;
        uint32_t* dp = row + x;
        if (white) {
          for (int i = 0; i < n; ++i) {
            uint32_t s = sp[i];
            if (s >> 24) dp[i] = BlendOver(dp[i], s);
          }
        } else {
          for (int i = 0; i < n; ++i) {
            if (sp[i] >> 24) dp[i] = BlendOver(dp[i], Modulate(sp[i], tint));
          }
        }
        x += n;
        tx = src->wrap ? 0 : tx + n;
      }
      continue;
    }
    float px = x0 + 0.5f - tl.x, py = yc - tl.y;
    // Solves p = s * ex + t * ey for the first pixel's centre by Cramer's rule. Starting afresh on
    // each row keeps the rounding of the du and dv steps from building up down the quad.
    float s = (px * ey.y - py * ey.x) / det;
    float t = (ex.x * py - ex.y * px) / det;
    float fw = static_cast<float>(src->width), fh = static_cast<float>(src->height);
    float u = (s + src->offset.x) * fw, v = (t - src->offset.y) * fh;
    float du = dsdx * fw, dv = dtdx * fh;
    if (src->wrap) {
      for (int x = x0; x < x1; ++x, u += du, v += dv) {
        // Needs a true floor: u = -0.3 must become -1 and wrap to the last column, where
        // truncation would give column 0.
        int tx = Wrap(static_cast<int>(std::floor(u)), src->width);
        int ty = Wrap(static_cast<int>(std::floor(v)), src->height);
        uint32_t sp = src->pixels[static_cast<size_t>(ty) * src->pitch + tx];
        row[x] = BlendOver(row[x], white ? sp : Modulate(sp, tint));
      }
      continue;
    }
    const int wmax = src->width - 1, hmax = src->height - 1;
    for (int x = x0; x < x1; ++x, u += du, v += dv) {
      // Truncation is flooring here: anything below zero clamps to the first texel anyway.
      int tx = std::clamp(static_cast<int>(u), 0, wmax);
      int ty = std::clamp(static_cast<int>(v), 0, hmax);
      uint32_t sp = src->pixels[static_cast<size_t>(ty) * src->pitch + tx];
      if ((sp >> 24) == 0) continue;
      row[x] = BlendOver(row[x], white ? sp : Modulate(sp, tint));
    }
  }
}

}  // namespace engine
