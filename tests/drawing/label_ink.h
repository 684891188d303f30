#pragma once
// Glyphs painted small are shaped anew, their strokes landing a pixel off here and there, so a
// picture test holds a label to the frame by where its ink lies rather than pixel by pixel: a
// label broken into other lines or drawn at another size moves the edges of its ink by more than
// a pixel or two.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/drawing/screen_view.h"
#include "platform/engine.h"
#include "platform/transform.h"
#include "platform/ui.h"

namespace engine {

class LabelInk {
 public:
  struct Label {
    std::string name;
    SDL_Rect at;  // target pixels
  };

  // The rectangles, in a target of the given size, of the labels shown with nothing drawn over.
  static std::vector<Label> Shown(Engine& eng, int targetWidth, int targetHeight) {
    struct Item {
      GameObject* g;
      RectTransform::Rect r;
      bool label;
    };
    std::vector<Item> shown;
    for (GameObject* g : eng.GetModule<EventSystem>().DrawOrder()) {
      auto* rt = g->transform().AsRect();
      auto* text = g->FindComponent<Text>();
      auto* image = g->FindComponent<Image>();
      bool label = text && text->enabled && text->color.a > 0 && !text->text.empty();
      bool picture = image && image->enabled && image->color.a > 0;
      if (rt && (label || picture)) shown.push_back({g, rt->WorldBounds(), label});
    }
    auto overlap = [](const RectTransform::Rect& a, const RectTransform::Rect& b) {
      return std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x) > 1 &&
             std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y) > 1;
    };
    std::vector<Label> out;
    ScreenView view(kScreenW, kScreenH, targetWidth, targetHeight);
    for (size_t i = 0; i < shown.size(); ++i) {
      if (!shown[i].label) continue;
      bool covered = false;
      for (size_t j = i + 1; j < shown.size() && !covered; ++j) {
        covered = shown[j].g != shown[i].g && overlap(shown[i].r, shown[j].r);
      }
      if (covered) continue;
      const RectTransform::Rect& r = shown[i].r;
      glm::vec2 a = view.ToTarget({r.x, kScreenH - r.y - r.height});
      glm::vec2 b = view.ToTarget({r.x + r.width, kScreenH - r.y});
      int x0 = static_cast<int>(std::floor(a.x)), y0 = static_cast<int>(std::floor(a.y));
      out.push_back(
          {shown[i].g->name(),
           {x0, y0, static_cast<int>(std::ceil(b.x)) - x0, static_cast<int>(std::ceil(b.y)) - y0}});
    }
    return out;
  }

  // How far a label's ink lies from the frame's, in 32-bit ARGB surfaces of one size: the bright
  // ink of each within the faint ink of the other, so that a pixel just at the level does not count
  // as a move.
  static int Shift(const SDL_Surface& window, const SDL_Surface& reference, const SDL_Rect& label) {
    constexpr int kBright = 230, kFaint = 170;
    return std::max(Outside(Ink(reference, label, kBright), Ink(window, label, kFaint)),
                    Outside(Ink(window, label, kBright), Ink(reference, label, kFaint)));
  }

  static bool Inside(const std::vector<Label>& labels, int x, int y) {
    SDL_Point p{x, y};
    for (const Label& l : labels) {
      if (SDL_PointInRect(&p, &l.at)) return true;
    }
    return false;
  }

 private:
  static constexpr int kScreenW = 1080, kScreenH = 1920;

  // The box round the white ink of a label (its text is light on the buttons and the panels): the
  // pixels whose every channel reaches `level`.
  static SDL_Rect Ink(const SDL_Surface& s, const SDL_Rect& in, int level) {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    for (int y = std::max(in.y, 0); y < std::min(in.y + in.h, s.h); ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const Uint8*>(s.pixels) +
                                                          static_cast<size_t>(y) * s.pitch);
      for (int x = std::max(in.x, 0); x < std::min(in.x + in.w, s.w); ++x) {
        uint32_t p = row[x];
        int least = std::min({(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff});
        if (least < level) continue;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    }
    return x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  }

  // How far one box reaches out of another.
  static int Outside(const SDL_Rect& inner, const SDL_Rect& outer) {
    if (inner.w == 0) return 0;
    if (outer.w == 0) return std::max(inner.w, inner.h);
    return std::max({outer.x - inner.x, outer.y - inner.y, inner.x + inner.w - outer.x - outer.w,
                     inner.y + inner.h - outer.y - outer.h, 0});
  }
};

}  // namespace engine
