/*
 * Sends each draw call one of two ways, fixed by the constructor: a recording canvas hashes the
 * call and stores the hash with a bounding box in ops_, the other passes it to raster_ with
 * coordinates moved to the corner of its part. Changed compares two such lists by position and
 * returns one rectangle, which can serve as the part of a drawing canvas. That works when the same
 * calls are then repeated in the same order.
 */
#include "platform/drawing/frame_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// FNV-1a over the bytes of plain values.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void Add(const T& v) {
    // Hashes the object's raw bytes, so T must be a plain value without padding.
    Bytes(&v, sizeof v);
  }
  void Add(glm::vec2 v) {
    Add(v.x);
    Add(v.y);
  }
};

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  // An empty rectangle adds nothing, which lets Changed start from an empty one and grow it.
  if (a.w <= 0 || a.h <= 0) return b;
  if (b.w <= 0 || b.h <= 0) return a;
  SDL_Rect out;
  SDL_UnionRect(&a, &b, &out);
  return out;
}

}  // namespace

FrameCanvas::FrameCanvas(int width, int height)
    : recording_(true), width_(width), height_(height), raster_(nullptr, 0, 0, 0) {}

// The rasterizer's pixel (0, 0) is the part's corner: part.x 100, part.y 50 and pitch 800 start it
// 40100 pixels in. The part must lie inside the block, while width_ and height_ stay those of the
// whole target.
FrameCanvas::FrameCanvas(uint32_t* pixels, int width, int height, int pitch, SDL_Rect part)
    : recording_(false),
      width_(width),
      height_(height),
      part_(part),
      raster_(pixels + static_cast<size_t>(part.y) * pitch + part.x, part.w, part.h, pitch) {}

uint64_t FrameCanvas::Name(std::string_view text, int a, int b) {
  Hasher h;
  h.Bytes(text.data(), text.size());
  h.Add(a);
  h.Add(b);
  return h.h;
}

void FrameCanvas::Clear(uint32_t colour) {
  if (!recording_) {
    raster_.Clear(colour);
    return;
  }
  Hasher h;
  // The leading 0 here and 1 in DrawQuad keep a clear and a quad apart.
  h.Add(0);
  h.Add(colour);
  ops_.push_back({h.h, {0, 0, width_, height_}});
}

void FrameCanvas::DrawQuad(glm::vec2 tl, glm::vec2 tr, glm::vec2 bl, const Rasterizer::Source* src,
                           uint32_t tint, const std::vector<ClipPolygon>& clips, uint64_t what) {
  glm::vec2 br = tr + (bl - tl);
  float x0 = std::min({tl.x, tr.x, bl.x, br.x}), x1 = std::max({tl.x, tr.x, bl.x, br.x});
  float y0 = std::min({tl.y, tr.y, bl.y, br.y}), y1 = std::max({tl.y, tr.y, bl.y, br.y});
  // A pixel is covered by its centre: one pixel more on each side holds every one touched.
  SDL_Rect bounds{0, 0, 0, 0};
  // Corners that are not finite leave the bounds empty, so the quad is neither recorded nor drawn.
  if (std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1)) {
    // An x range of 10.2 to 20.7 gives ix0 = 9 and ix1 = 22, a width of 13.
    int ix0 = static_cast<int>(std::max(-1.0f, std::floor(x0) - 1));
    int iy0 = static_cast<int>(std::max(-1.0f, std::floor(y0) - 1));
    int ix1 = static_cast<int>(std::min(width_ + 1.0f, std::ceil(x1) + 1));
    int iy1 = static_cast<int>(std::min(height_ + 1.0f, std::ceil(y1) + 1));
    SDL_Rect all{0, 0, width_, height_}, raw{ix0, iy0, ix1 - ix0, iy1 - iy0};
    if (!SDL_IntersectRect(&raw, &all, &bounds)) bounds = {0, 0, 0, 0};
  }
  if (!recording_) {
    if (!SDL_HasIntersection(&bounds, &part_)) return;
    glm::vec2 o{static_cast<float>(part_.x), static_cast<float>(part_.y)};
    if (o == glm::vec2(0.0f)) {
      raster_.DrawQuad(tl, tr, bl, src, tint, clips);
      return;
    }
    // The clip polygons must shift with the corners, or the masks would cut in the wrong place.
    std::vector<ClipPolygon> moved = clips;
    for (auto& poly : moved) {
      for (auto& p : poly) p -= o;
    }
    raster_.DrawQuad(tl - o, tr - o, bl - o, src, tint, moved);
    return;
  }
  Hasher h;
  h.Add(1);
  h.Add(tl);
  h.Add(tr);
  h.Add(bl);
  h.Add(tint);
  // The source's pixel address is not hashed; `what` has to stand for its contents.
  h.Add(what);
  if (src) {
    h.Add(src->width);
    h.Add(src->height);
    h.Add(src->offset);
    h.Add(src->wrap);
  }
  for (auto& poly : clips) {
    // The point count marks where one polygon ends and the next begins.
    h.Add(poly.size());
    for (auto& p : poly) h.Add(p);
  }
  if (bounds.w > 0 && bounds.h > 0) ops_.push_back({h.h, bounds});
}

SDL_Rect FrameCanvas::Changed(const std::vector<Op>& before, const std::vector<Op>& after,
                              int width, int height) {
  SDL_Rect dirty{0, 0, 0, 0};
  auto same = [](const Op& a, const Op& b) {
    return a.signature == b.signature && SDL_RectEquals(&a.bounds, &b.bounds);
  };
  if (before.size() == after.size()) {
    // A pixel that no differing op reaches is made by the same ops in the same order.
    for (size_t i = 0; i < after.size(); ++i) {
      if (!same(before[i], after[i])) {
        // Both places count: the old one has to be painted over and the new one filled.
        dirty = Union(dirty, Union(before[i].bounds, after[i].bounds));
      }
    }
  } else {
    // Ops came or went: what lies between the common start and the common end may differ.
    size_t head = 0;
    while (head < before.size() && head < after.size() && same(before[head], after[head])) ++head;
    size_t tail = 0;
    // Stopping at head keeps an op from being matched twice. From A B C to A X B C, head is 1 and
    // tail is 2, so only X's bounds are dirty.
    while (tail < before.size() - head && tail < after.size() - head &&
           same(before[before.size() - 1 - tail], after[after.size() - 1 - tail])) {
      ++tail;
    }
    for (size_t i = head; i < before.size() - tail; ++i) dirty = Union(dirty, before[i].bounds);
    for (size_t i = head; i < after.size() - tail; ++i) dirty = Union(dirty, after[i].bounds);
  }
  SDL_Rect all{0, 0, width, height}, out{0, 0, 0, 0};
  if (dirty.w <= 0 || dirty.h <= 0 || !SDL_IntersectRect(&dirty, &all, &out)) return {0, 0, 0, 0};
  return out;
}

}  // namespace engine
