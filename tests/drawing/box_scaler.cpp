/*
 * Shrinks a 32-bit frame into its place in a target by a box filter done in two passes. The
 * constructor takes the scale and the area from the window's view. Scaling then works out, for
 * each target column and row, which frame pixels it covers and with what weights. Frame rows are
 * narrowed first and kept in a small ring, from which the target rows are summed.
 */
#include "tests/drawing/box_scaler.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/drawing/screen_view.h"

namespace engine {
namespace {

// One target pixel's run of frame pixels along one axis: weights[k] belongs to frame pixel from +
// k, and the weights add up to 1.
struct Tap {
  int from;  // the first frame pixel
  std::vector<double> weights;
};

// The frame pixels each of n target pixels covers, with the share of each.
std::vector<Tap> Taps(int n, int frameLength, double scale) {
  std::vector<Tap> out(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // With scale 0.4, target pixel 1 covers 2.5 to 5.0: frame pixels 2, 3 and 4 with shares 0.5, 1
    // and 1, which become 0.2, 0.4 and 0.4.
    double a = std::clamp(i / scale, 0.0, static_cast<double>(frameLength));
    double b = std::clamp((i + 1) / scale, 0.0, static_cast<double>(frameLength));
    Tap& t = out[static_cast<size_t>(i)];
    t.from = std::min(static_cast<int>(std::floor(a)), frameLength - 1);
    int to = std::max(t.from, std::min(static_cast<int>(std::ceil(b)) - 1, frameLength - 1));
    double sum = 0;
    for (int k = t.from; k <= to; ++k) {
      double w = std::max(0.0, std::min(b, k + 1.0) - std::max(a, static_cast<double>(k)));
      t.weights.push_back(w);
      sum += w;
    }
    // A target pixel that falls wholly past the frame's end has a sum of 0; it takes the last
    // frame pixel at full weight instead of dividing by zero.
    for (double& w : t.weights) w = sum > 0 ? w / sum : 1.0 / t.weights.size();
  }
  return out;
}

}  // namespace

BoxScaler::BoxScaler(int frameWidth, int frameHeight, int targetWidth, int targetHeight)
    : frame_w_(std::max(frameWidth, 1)), frame_h_(std::max(frameHeight, 1)) {
  ScreenView view(frame_w_, frame_h_, targetWidth, targetHeight);
  scale_ = view.identity() ? 1.0 : static_cast<double>(view.scale());
  area_ = view.area();
}

void BoxScaler::Scale(const SDL_Surface& frame, SDL_Surface& target) const {
  Scale(frame, target, area_);
}

void BoxScaler::Scale(const SDL_Surface& frame, SDL_Surface& target, const SDL_Rect& part) const {
  // A frame of another size than the constructor was told leaves the target untouched, since the
  // weights would index outside its rows.
  if (frame.w != frame_w_ || frame.h != frame_h_) return;
  SDL_Rect in_area;
  if (!SDL_IntersectRect(&part, &area_, &in_area)) return;
  // Target columns and rows of the area to make.
  const int i0 = in_area.x - area_.x, i1 = i0 + in_area.w;
  const int j0 = in_area.y - area_.y, j1 = j0 + in_area.h;
  // Weights are made for the whole area even when only a part is wanted, so a pixel comes out the
  // same either way.
  const std::vector<Tap> across = Taps(area_.w, frame_w_, scale_);
  const std::vector<Tap> down = Taps(area_.h, frame_h_, scale_);
  // Across first: each frame row scaled to the area's width as the rows down first need it, into
  // a ring that holds all the rows one target row takes.
  size_t ring_rows = 1;
  // One target row needs consecutive frame rows, fewer than the ring has slots, so none of them
  // overwrites another while their pointers are in use.
  for (const Tap& t : down) ring_rows = std::max(ring_rows, t.weights.size() + 1);
  std::vector<double> ring(static_cast<size_t>(area_.w) * 3 * ring_rows);
  std::vector<int> held(ring_rows, -1);
  auto row = [&](int y) -> const double* {
    const size_t slot = static_cast<size_t>(y) % ring_rows;
    double* out = &ring[slot * area_.w * 3];
    // Neighbouring target rows often share a frame row at their border, which is then narrowed
    // only once.
    if (held[slot] == y) return out;
    held[slot] = y;
    const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const Uint8*>(frame.pixels) +
                                                        static_cast<size_t>(y) * frame.pitch);
    for (int i = i0; i < i1; ++i) {
      const Tap& t = across[static_cast<size_t>(i)];
      double c[3] = {0, 0, 0};
      for (size_t k = 0; k < t.weights.size(); ++k) {
        uint32_t p = src[t.from + static_cast<int>(k)];
        for (int ch = 0; ch < 3; ++ch) c[ch] += t.weights[k] * ((p >> (16 - 8 * ch)) & 0xff);
      }
      for (int ch = 0; ch < 3; ++ch) out[static_cast<size_t>(i) * 3 + ch] = c[ch];
    }
    return out;
  };
  std::vector<const double*> in;
  for (int j = j0; j < j1; ++j) {
    const Tap& t = down[static_cast<size_t>(j)];
    auto* dst = reinterpret_cast<uint32_t*>(static_cast<Uint8*>(target.pixels) +
                                            static_cast<size_t>(area_.y + j) * target.pitch) +
                area_.x;
    in.clear();
    for (size_t k = 0; k < t.weights.size(); ++k) in.push_back(row(t.from + static_cast<int>(k)));
    for (int i = i0; i < i1; ++i) {
      double c[3] = {0, 0, 0};
      for (size_t k = 0; k < t.weights.size(); ++k) {
        for (int ch = 0; ch < 3; ++ch)
          c[ch] += t.weights[k] * in[k][static_cast<size_t>(i) * 3 + ch];
      }
      uint32_t p = 0xff000000u;
      for (int ch = 0; ch < 3; ++ch) {
        // Rounding happens only here, after both passes in doubles, so its error does not add up.
        p |= static_cast<uint32_t>(std::clamp(std::lround(c[ch]), 0L, 255L)) << (16 - 8 * ch);
      }
      dst[i] = p;
    }
  }
}

}  // namespace engine
