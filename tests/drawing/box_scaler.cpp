#include "tests/drawing/box_scaler.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/drawing/screen_view.h"

namespace engine {
namespace {

struct Tap {
  int from;  // the first frame pixel
  std::vector<double> weights;
};

// The frame pixels each of n target pixels covers, with the share of each.
std::vector<Tap> Taps(int n, int frameLength, double scale) {
  std::vector<Tap> out(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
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
  if (frame.w != frame_w_ || frame.h != frame_h_) return;
  const std::vector<Tap> across = Taps(area_.w, frame_w_, scale_);
  const std::vector<Tap> down = Taps(area_.h, frame_h_, scale_);
  // Across first, into rows of the frame's height and the area's width.
  std::vector<double> rows(static_cast<size_t>(area_.w) * frame_h_ * 3);
  for (int y = 0; y < frame_h_; ++y) {
    const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const Uint8*>(frame.pixels) +
                                                        static_cast<size_t>(y) * frame.pitch);
    for (int i = 0; i < area_.w; ++i) {
      const Tap& t = across[static_cast<size_t>(i)];
      double c[3] = {0, 0, 0};
      for (size_t k = 0; k < t.weights.size(); ++k) {
        uint32_t p = src[t.from + static_cast<int>(k)];
        for (int ch = 0; ch < 3; ++ch) c[ch] += t.weights[k] * ((p >> (16 - 8 * ch)) & 0xff);
      }
      double* out = &rows[(static_cast<size_t>(y) * area_.w + i) * 3];
      for (int ch = 0; ch < 3; ++ch) out[ch] = c[ch];
    }
  }
  for (int j = 0; j < area_.h; ++j) {
    const Tap& t = down[static_cast<size_t>(j)];
    auto* dst = reinterpret_cast<uint32_t*>(static_cast<Uint8*>(target.pixels) +
                                            static_cast<size_t>(area_.y + j) * target.pitch) +
                area_.x;
    for (int i = 0; i < area_.w; ++i) {
      double c[3] = {0, 0, 0};
      for (size_t k = 0; k < t.weights.size(); ++k) {
        const double* in = &rows[((t.from + k) * area_.w + i) * 3];
        for (int ch = 0; ch < 3; ++ch) c[ch] += t.weights[k] * in[ch];
      }
      uint32_t p = 0xff000000u;
      for (int ch = 0; ch < 3; ++ch) {
        p |= static_cast<uint32_t>(std::clamp(std::lround(c[ch]), 0L, 255L)) << (16 - 8 * ch);
      }
      dst[i] = p;
    }
  }
}

}  // namespace engine
