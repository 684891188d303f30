/*
 * Scales a 32-bit frame into a window surface in software. The constructor takes the scale and the
 * letterboxed area from ScreenView, and the other methods work from those two. Scale asks
 * WindowPart which window pixels a frame part touches, clips them to the surface, works out the
 * column samples once, and then blends four frame pixels into each window pixel. ToFrame goes the
 * other way, from a window point to the frame.
 */
#include "tests/window/frame_scaler.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/drawing/screen_view.h"

namespace engine {
namespace {

// Mixes two 0xAARRGGBB pixels channel by channel, weight w of b in 0..256.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w) {
  // Red and blue share one multiplication: a channel times 256 is at most 0xff00, so blue cannot
  // carry into red. Alpha is dropped. Mixing 0 and 255 at w = 128 gives 32640 >> 8 = 127.
  uint32_t rb = (((a & 0xff00ffu) * (256 - w) + (b & 0xff00ffu) * w) >> 8) & 0xff00ffu;
  uint32_t g = (((a & 0x00ff00u) * (256 - w) + (b & 0x00ff00u) * w) >> 8) & 0x00ff00u;
  return rb | g;
}

}  // namespace

FrameScaler::FrameScaler(int frameWidth, int frameHeight, int windowWidth, int windowHeight)
    : frame_w_(std::max(frameWidth, 1)),
      frame_h_(std::max(frameHeight, 1)),
      window_w_(std::max(windowWidth, 1)),
      window_h_(std::max(windowHeight, 1)) {
  ScreenView view(frame_w_, frame_h_, window_w_, window_h_);
  scale_ = view.identity() ? 1.0 : static_cast<double>(view.scale());
  area_ = view.area();
}

SDL_Rect FrameScaler::WindowPart(const SDL_Rect& p) const {
  // One window pixel more on each side: its bilinear sample reaches the frame pixel beside it.
  int x0 = static_cast<int>(std::floor(p.x * scale_)) - 1;
  int y0 = static_cast<int>(std::floor(p.y * scale_)) - 1;
  int x1 = static_cast<int>(std::ceil((p.x + p.w) * scale_)) + 1;
  int y1 = static_cast<int>(std::ceil((p.y + p.h) * scale_)) + 1;
  x0 = std::clamp(x0, 0, area_.w);
  y0 = std::clamp(y0, 0, area_.h);
  x1 = std::clamp(x1, 0, area_.w);
  y1 = std::clamp(y1, 0, area_.h);
  return {area_.x + x0, area_.y + y0, x1 - x0, y1 - y0};
}

// Nothing is clamped, so a point in the letterbox gives a position outside the frame, negative
// when it is left of or above the area.
glm::vec2 FrameScaler::ToFrame(float x, float y) const {
  return {static_cast<float>((x - area_.x) / scale_), static_cast<float>((y - area_.y) / scale_)};
}

SDL_Rect FrameScaler::Scale(const SDL_Surface& frame, const SDL_Rect& framePart,
                            SDL_Surface& window) const {
  SDL_Rect out = WindowPart(framePart);
  SDL_Rect bounds{0, 0, window.w, window.h};
  // Nothing is written when the part misses the surface, or when the frame is not the size given
  // to the constructor, which the sampling below relies on.
  if (!SDL_IntersectRect(&out, &bounds, &out) || frame.w != frame_w_ || frame.h != frame_h_) {
    return {0, 0, 0, 0};
  }
  const SDL_PixelFormat& f = *window.format;
  bool direct =
      f.BytesPerPixel == 4 && f.Rmask == 0xff0000u && f.Gmask == 0x00ff00u && f.Bmask == 0x0000ffu;
  // Where each window column samples the frame: the pixel left of it and the weight of the next.
  std::vector<int> sx(out.w);
  std::vector<uint32_t> wx(out.w);
  for (int i = 0; i < out.w; ++i) {
    // Pixel centres are matched, hence the two halves: at scale 0.5, column 10 of the area samples
    // 10.5 / 0.5 - 0.5 = 20.5, midway between frame pixels 20 and 21.
    double u = (out.x + i - area_.x + 0.5) / scale_ - 0.5;
    u = std::clamp(u, 0.0, frame_w_ - 1.0);
    // Stops one short of the last pixel so that a next one exists. In a frame 1080 wide, u = 1079
    // gives pixel 1078 with weight 256, which is pixel 1079 alone.
    sx[i] = std::min(static_cast<int>(u), frame_w_ - 2 < 0 ? 0 : frame_w_ - 2);
    wx[i] = frame_w_ < 2 ? 0 : static_cast<uint32_t>(std::lround((u - sx[i]) * 256));
  }
  if (SDL_MUSTLOCK(&window)) SDL_LockSurface(&window);
  const int step_x = frame_w_ < 2 ? 0 : 1;
  for (int j = 0; j < out.h; ++j) {
    double v = (out.y + j - area_.y + 0.5) / scale_ - 0.5;
    v = std::clamp(v, 0.0, frame_h_ - 1.0);
    int sy = std::min(static_cast<int>(v), std::max(frame_h_ - 2, 0));
    uint32_t wy = frame_h_ < 2 ? 0 : static_cast<uint32_t>(std::lround((v - sy) * 256));
    const auto* row0 = reinterpret_cast<const uint32_t*>(static_cast<const Uint8*>(frame.pixels) +
                                                         static_cast<size_t>(sy) * frame.pitch);
    // A frame of one row is blended with itself instead of reading past its end.
    const auto* row1 =
        frame_h_ < 2
            ? row0
            : reinterpret_cast<const uint32_t*>(reinterpret_cast<const Uint8*>(row0) + frame.pitch);
    auto* dst = static_cast<Uint8*>(window.pixels) + static_cast<size_t>(out.y + j) * window.pitch +
                static_cast<size_t>(out.x) * 4;
    for (int i = 0; i < out.w; ++i) {
      int x = sx[i];
      uint32_t top = Lerp(row0[x], row0[x + step_x], wx[i]);
      uint32_t bottom = Lerp(row1[x], row1[x + step_x], wx[i]);
      uint32_t p = Lerp(top, bottom, wy);
      if (direct) {
        // Lerp leaves alpha at 0, so the pixel is made opaque here.
        reinterpret_cast<uint32_t*>(dst)[i] = p | 0xff000000u;
      } else {
        // Other layouts go through SDL's colour mapping and are copied by the window's own pixel
        // size, which may be under 4 bytes.
        Uint32 mapped = SDL_MapRGB(window.format, (p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
        SDL_memcpy(static_cast<Uint8*>(window.pixels) +
                       static_cast<size_t>(out.y + j) * window.pitch +
                       static_cast<size_t>(out.x + i) * f.BytesPerPixel,
                   &mapped, f.BytesPerPixel);
      }
    }
  }
  if (SDL_MUSTLOCK(&window)) SDL_UnlockSurface(&window);
  return out;
}

}  // namespace engine
