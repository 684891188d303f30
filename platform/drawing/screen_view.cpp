#include "platform/drawing/screen_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine {

ScreenView::ScreenView(int sw, int sh, int tw, int th) {
  sw = std::max(sw, 1);
  sh = std::max(sh, 1);
  tw = std::max(tw, 1);
  th = std::max(th, 1);
  identity_ = sw == tw && sh == th;
  double s = std::min(static_cast<double>(tw) / sw, static_cast<double>(th) / sh);
  int w = std::max(1, static_cast<int>(std::lround(sw * s)));
  int h = std::max(1, static_cast<int>(std::lround(sh * s)));
  area_ = {(tw - w) / 2, (th - h) / 2, w, h};
  scale_ = identity_ ? 1.0f : static_cast<float>(s);
  offset_ = {static_cast<float>(area_.x), static_cast<float>(area_.y)};
  far_ = ToTarget({static_cast<float>(sw), static_cast<float>(sh)});
}

glm::vec2 ScreenView::Snap(glm::vec2 p) const {
  // Rounded on a grid of 1/256 pixel first: an edge that a transform's rounding left a hair off
  // its place (a page put back at 539.9999 rather than 540) snaps where the exact one does, even
  // from a pixel's middle. An edge at a place of its own never lies that close to a middle.
  auto round = [](float v) { return std::round(std::round(v * 256.0f) / 256.0f); };
  glm::vec2 q{round(p.x), round(p.y)};
  const glm::vec2 end{static_cast<float>(area_.x + area_.w), static_cast<float>(area_.y + area_.h)};
  for (int i = 0; i < 2; ++i) {
    if (p[i] >= far_[i] - 1e-3f) q[i] = std::max(q[i], end[i]);
  }
  return q;
}

const std::string& ScreenView::ScaleKey(float scale) {
  // Every lookup of a frame asks with the same scale: its key is made once.
  thread_local uint32_t last = 0;
  thread_local std::string key;
  uint32_t bits = 0;
  std::memcpy(&bits, &scale, sizeof bits);
  if (bits == last && !key.empty()) return key;
  char digits[8];
  char* end = std::to_chars(digits, digits + sizeof digits, bits, 16).ptr;
  key.assign(digits, end);
  last = bits;
  return key;
}

}  // namespace engine
