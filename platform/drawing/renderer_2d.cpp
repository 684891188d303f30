#include "platform/drawing/renderer_2d.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/ads.h"
#include "platform/animation.h"
#include "platform/drawing/rasterizer.h"
#include "platform/engine.h"
#include "platform/rendering.h"
#include "platform/ui.h"

namespace engine {
namespace {

uint32_t Tint(const Color& c) {
  auto u8 = [](float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  return Premultiply({u8(c.r), u8(c.g), u8(c.b), u8(c.a)});
}

Rasterizer::Source SourceOf(const Bitmap& b) {
  Rasterizer::Source s;
  s.pixels = b.data();
  s.width = b.width();
  s.height = b.height();
  s.pitch = b.width();
  s.opaque = b.opaque();
  return s;
}

// Screen pixels (origin bottom left) to the surface's (origin top left).
glm::vec2 Flip(glm::vec3 p, int height) {
  return {p.x, static_cast<float>(height) - p.y};
}

// An upright mask clips at whole pixels, as upright pictures are snapped; what lies inside it is
// drawn moved with its edges onto those pixels, turned or not. A turned page then meets the edge
// of the book where the pages it lies on end, with no row of them showing between.
struct MaskFit {
  glm::vec2 from{0.0f}, to{0.0f}, scale{1.0f};
  glm::vec2 operator()(glm::vec2 p) const { return to + (p - from) * scale; }
};

struct Masks {
  std::vector<ClipPolygon> clips;  // on the target
  std::optional<MaskFit> fit;      // from the nearest upright mask above, if any
};

// The rectangles of the masks above an element, as polygons on the target.
Masks MasksAbove(const Transform& t, int height, const ScreenView& view) {
  Masks out;
  for (const Transform* a = t.parent(); a; a = a->parent()) {
    Mask* m = a->gameObject().FindComponent<Mask>();
    const RectTransform* rt = a->AsRect();
    if (!m || !m->enabled || !rt) continue;
    glm::vec3 c[4];
    rt->GetWorldCorners(c);
    auto at = [&](glm::vec3 p) { return view.ToTarget(Flip(p, height)); };
    glm::vec2 bl = at(c[0]), tl = at(c[1]), tr = at(c[2]), br = at(c[3]);
    const bool upright = std::fabs(tl.x - bl.x) < 1e-3f && std::fabs(tl.y - tr.y) < 1e-3f &&
                         tr.x > tl.x && bl.y > tl.y;
    if (!view.identity() && upright) {
      const glm::vec2 a = view.Snap(tl), b = view.Snap(br);
      if (!out.fit && b.x > a.x && b.y > a.y) {
        // The masks inside this one, and the element, move with it.
        MaskFit fit{tl, a, (b - a) / (br - tl)};
        for (ClipPolygon& inner : out.clips) {
          for (glm::vec2& p : inner) p = fit(p);
        }
        out.fit = fit;
      }
      bl = {a.x, b.y}, tl = a, tr = {b.x, a.y}, br = b;
    }
    out.clips.push_back({bl, tl, tr, br});
  }
  return out;
}

// A playing animation makes its element and everything on it pulse gently about its centre.
float Pulse(const Transform& t, double time, glm::vec2& centre) {
  for (const Transform* a = &t; a; a = a->parent()) {
    Animation* anim = a->gameObject().FindComponent<Animation>();
    if (anim && anim->enabled && anim->isPlaying()) {
      if (const RectTransform* rt = a->AsRect()) centre = rt->WorldBounds().center();
      return 1.0f + 0.06f * static_cast<float>(std::sin(time * 2.0 * 3.14159265 * 1.2));
    }
  }
  return 1.0f;
}

}  // namespace

Renderer2D::Renderer2D() : sprites_(text_) {
  sprites_.Warm();
}

std::string Renderer2D::SpriteNameOf(const Renderer& r) {
  if (auto* sr = dynamic_cast<const SpriteRenderer*>(&r); sr && !sr->sprite.empty()) {
    return sr->sprite;
  }
  if (r.hasSharedMaterial() && !r.sharedMaterial().name.empty()) return r.sharedMaterial().name;
  return r.gameObject().name();
}

RectTransform::Rect Renderer2D::AdCloseButton(int w, int h) {
  return AdSdk::CloseButton(w, h);
}

void Renderer2D::PaintAhead(const std::string& name, float width, float height, int screenWidth,
                            int screenHeight, int targetWidth, int targetHeight) {
  view_ = ScreenView(screenWidth, screenHeight, targetWidth, targetHeight);
  sprites_.Get(name, Pixels(width), Pixels(height), view_.scale());
}

int Renderer2D::Pixels(float screenLength) const {
  return static_cast<int>(std::lround(screenLength * view_.scale()));
}

bool Renderer2D::Straight(glm::vec2 tl, glm::vec2 tr, glm::vec2 bl) const {
  if (view_.identity()) return false;
  glm::vec2 ex = tr - tl, ey = bl - tl;
  return std::fabs(ex.y) <= 1e-3f && std::fabs(ey.x) <= 1e-3f && ex.x > 0 && ey.y > 0;
}

bool Renderer2D::Upright(glm::vec2 tl, glm::vec2 tr, glm::vec2 bl, int width, int height) const {
  if (!Straight(tl, tr, bl)) return false;
  glm::vec2 ex = tr - tl, ey = bl - tl;
  // A picture squeezed by a turn, or stretched, is drawn at the shape it has.
  return std::fabs(ex.x - width) <= 1.0f && std::fabs(ey.y - height) <= 1.0f;
}

void Renderer2D::SnapEdges(glm::vec2& tl, glm::vec2& tr, glm::vec2& bl, int& width,
                           int& height) const {
  if (!Upright(tl, tr, bl, width, height)) return;
  const glm::vec2 a = view_.Snap(tl), b = view_.Snap(glm::vec2(tr.x, bl.y));
  if (b.x <= a.x || b.y <= a.y) return;
  tl = a;
  tr = {b.x, a.y};
  bl = {a.x, b.y};
  width = static_cast<int>(b.x - a.x);
  height = static_cast<int>(b.y - a.y);
}

void Renderer2D::SnapBox(glm::vec2& tl, glm::vec2& tr, glm::vec2& bl) const {
  if (!Straight(tl, tr, bl)) return;
  const glm::vec2 a = view_.Snap(tl), b = view_.Snap(glm::vec2(tr.x, bl.y));
  if (b.x <= a.x || b.y <= a.y) return;
  tl = a;
  tr = {b.x, a.y};
  bl = {a.x, b.y};
}

void Renderer2D::SnapCorner(glm::vec2& tl, glm::vec2& tr, glm::vec2& bl, int width,
                            int height) const {
  if (!Upright(tl, tr, bl, width, height)) return;
  tl = glm::round(tl);
  tr = tl + glm::vec2(static_cast<float>(width), 0.0f);
  bl = tl + glm::vec2(0.0f, static_cast<float>(height));
}

void Renderer2D::ClearScreen(FrameCanvas& c) {
  if (view_.identity()) {
    c.Clear(kClearColour);
    return;
  }
  const SDL_Rect& a = view_.area();
  glm::vec2 tl{static_cast<float>(a.x), static_cast<float>(a.y)};
  c.DrawQuad(tl, tl + glm::vec2(a.w, 0), tl + glm::vec2(0, a.h), nullptr, kClearColour, {}, 0);
}

void Renderer2D::Draw(Engine& engine, SDL_Surface& target) {
  view_ = ScreenView(engine.screen().width, engine.screen().height, target.w, target.h);
  sprites_.NewFrame();
  if (SDL_MUSTLOCK(&target)) SDL_LockSurface(&target);
  FrameCanvas c(static_cast<uint32_t*>(target.pixels), target.w, target.h, target.pitch / 4,
                view_.area());
  DrawAll(engine, c, engine.screen().width, engine.screen().height);
  if (SDL_MUSTLOCK(&target)) SDL_UnlockSurface(&target);
}

SDL_Rect Renderer2D::DrawChanges(Engine& engine, SDL_Surface& target) {
  view_ = ScreenView(engine.screen().width, engine.screen().height, target.w, target.h);
  const int width = engine.screen().width, height = engine.screen().height;
  FrameCanvas record(target.w, target.h);
  // New pictures are painted for a limited time each frame; a frame that still lacks some is
  // not shown, and the last one stays on screen while the next frames paint the rest.
  sprites_.NewFrame();
  // After a few frames left undrawn, one paints all it needs: the screen never stands still.
  if (paint_budget_ && skipped_ < kMostSkipped) paint_until_ = Clock::now() + kPaintBudget;
  painting_ = Clock::duration::zero();
  incomplete_ = false;
  DrawAll(engine, record, width, height);
  paint_until_.reset();
  // A frame that painted for long is drawn by the next one, from the kept pictures, so that
  // painting and drawing the whole screen do not add up in one frame.
  if (incomplete_ || (paint_budget_ && painting_ > kDrawAfterPainting && skipped_ < kMostSkipped)) {
    ++skipped_;
    return {0, 0, 0, 0};
  }
  skipped_ = 0;
  const SDL_Rect whole{0, 0, target.w, target.h};
  SDL_Rect changed = whole;  // where this frame can differ from the picture in the target
  SDL_Rect part = whole;     // what is drawn again
  if (target.w == last_width_ && target.h == last_height_ &&
      SDL_RectEquals(&view_.area(), &last_area_) && !last_ops_.empty()) {
    changed = part = FrameCanvas::Changed(last_ops_, record.ops(), target.w, target.h);
    // A part is drawn shifted to its own corner, and a shifted picture's edge can round to the
    // pixel beside it. A large part is drawn whole instead, at little more cost, and once the
    // picture stands still it is drawn whole again, edges and all.
    bool large = part.w * part.h > target.w * target.h / 4;
    if (large || (part.w <= 0 && drawn_in_parts_)) part = whole;
    if (drawn_in_parts_ && part.w == whole.w && part.h == whole.h) changed = whole;
  }
  last_ops_ = record.ops();
  last_width_ = target.w;
  last_height_ = target.h;
  last_area_ = view_.area();
  // Nothing is drawn on the letterbox, whatever reaches past the screen's edges.
  SDL_Rect screen = view_.area();
  if (!SDL_IntersectRect(&part, &screen, &part)) return {0, 0, 0, 0};
  if (!SDL_IntersectRect(&changed, &screen, &changed)) changed = part;
  drawn_in_parts_ =
      part.x > screen.x || part.y > screen.y || part.w < screen.w || part.h < screen.h;
  if (SDL_MUSTLOCK(&target)) SDL_LockSurface(&target);
  FrameCanvas c(static_cast<uint32_t*>(target.pixels), target.w, target.h, target.pitch / 4, part);
  DrawAll(engine, c, width, height);
  if (SDL_MUSTLOCK(&target)) SDL_UnlockSurface(&target);
  return changed;
}

bool Renderer2D::OverBudget() {
  if (!paint_until_ || Clock::now() <= *paint_until_) return false;
  // What is not kept waits for the next frame, which is then drawn instead of this one.
  incomplete_ = true;
  return true;
}

const Bitmap* Renderer2D::Painted(bool kept, const std::function<const Bitmap&()>& get) {
  if (kept) return &get();
  if (OverBudget()) return nullptr;
  const Clock::time_point start = Clock::now();
  const Bitmap& b = get();
  painting_ += Clock::now() - start;
  return &b;
}

const Bitmap* Renderer2D::Sprite(const std::string& name, int width, int height) {
  const float scale = view_.scale();
  return Painted(sprites_.Has(name, width, height, scale),
                 [&]() -> const Bitmap& { return sprites_.Get(name, width, height, scale); });
}

const Bitmap* Renderer2D::TextBlock(const std::string& text, int pixels, int wrapWidth) {
  return Painted(text_.HasRendered(text, pixels, wrapWidth),
                 [&]() -> const Bitmap& { return text_.Render(text, pixels, wrapWidth); });
}

uint64_t Renderer2D::LabelName(const std::string& text, int pixels, int width, int height) {
  // Told apart from a sprite and a text block of the same name by its height.
  return FrameCanvas::Name(text, -pixels, width) ^
         (static_cast<uint64_t>(height) * 0x9E3779B97F4A7C15ull);
}

const Bitmap* Renderer2D::LabelBlock(const std::string& text, int pixels, int width, int height) {
  const float scale = view_.scale();
  return Painted(text_.HasFittedScaled(text, pixels, width, height, scale), [&]() -> const Bitmap& {
    return text_.FitScaled(text, pixels, width, height, scale);
  });
}

void Renderer2D::DrawAll(Engine& engine, FrameCanvas& c, int width, int height) {
  DrawWorld(engine, c, height);
  DrawUi(engine, c, height);
  DrawAds(engine, c, width, height);
}

void Renderer2D::DrawWorld(Engine& engine, FrameCanvas& r, int height) {
  Ref<Camera> cam_ref = Camera::main();
  Camera* cam = cam_ref.get();
  if (!cam) {
    ClearScreen(r);
    return;
  }
  bool cleared = false;
  struct Item {
    Renderer* renderer;
    float depth;
  };
  std::vector<Item> items;
  // An object draws its one renderer.
  for (GameObject* g : engine.Objects()) {
    Renderer* rend = g->FindComponent<Renderer>();
    if (!rend || !rend->isActiveAndEnabled()) continue;
    items.push_back({rend, cam->WorldToViewportPoint(g->transform().position()).z});
  }
  // Lower sorting orders first, then the farther ones.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.renderer->sortingOrder != b.renderer->sortingOrder) {
      return a.renderer->sortingOrder < b.renderer->sortingOrder;
    }
    return a.depth > b.depth;
  });
  if (items.empty()) ClearScreen(r);
  for (auto& it : items) {
    Renderer& rend = *it.renderer;
    const Transform& t = rend.transform();
    glm::mat4 m = t.localToWorldMatrix();
    // A unit quad about the object's origin, sized by its scale.
    auto corner = [&](float x, float y) {
      glm::vec3 w = glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f));
      return view_.ToTarget(Flip(cam->WorldToScreenPoint(w), height));
    };
    glm::vec2 tl = corner(-0.5f, 0.5f), tr = corner(0.5f, 0.5f), bl = corner(-0.5f, -0.5f);
    std::string name = SpriteNameOf(rend);
    glm::vec2 offset{0.0f};
    if (rend.hasSharedMaterial()) offset = rend.sharedMaterial().GetTextureOffset("_MainTex");
    // Painted at the size the object has facing the camera, so that turning it never asks for
    // a new picture.
    glm::vec3 scale = t.lossyScale();
    float per_unit =
        cam->orthographic && cam->orthographicSize > 0
            ? view_.scale() * static_cast<float>(height) / (2.0f * cam->orthographicSize)
            : glm::length(tr - tl) / std::max(std::fabs(scale.x), 1e-6f);
    const SpriteCatalogue::Entry* entry = SpriteCatalogue::Find(name);
    if (entry && entry->tiled) {
      // One picture per world unit, repeated cell by cell, so that a large surface seen in
      // perspective keeps its shape and costs one small picture.
      int nx = std::clamp(static_cast<int>(std::ceil(std::fabs(scale.x) - 1e-3f)), 1, 64);
      int ny = std::clamp(static_cast<int>(std::ceil(std::fabs(scale.y) - 1e-3f)), 1, 64);
      glm::vec2 br = corner(0.5f, -0.5f);
      float unit = std::max(glm::length(tr - tl) / nx, glm::length(br - bl) / nx);
      int px = std::clamp(static_cast<int>(std::lround(unit)), 1, 1024);
      const Bitmap* cellPicture = Sprite(name, px, px);
      if (!cellPicture) continue;
      Rasterizer::Source src = SourceOf(*cellPicture);
      const uint64_t what = FrameCanvas::Name(name, px, px);
      if (!cleared) ClearScreen(r);
      cleared = true;
      for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
          float x0 = -0.5f + static_cast<float>(i) / nx,
                x1 = -0.5f + static_cast<float>(i + 1) / nx;
          float y1 = 0.5f - static_cast<float>(j) / ny, y0 = 0.5f - static_cast<float>(j + 1) / ny;
          // A cell seen in perspective is no parallelogram: it is drawn from two opposite
          // corners, each cut to the cell, so that the two meet without a gap.
          glm::vec2 a = corner(x0, y1), b = corner(x1, y1), c = corner(x0, y0), d = corner(x1, y0);
          std::vector<ClipPolygon> cell{{a, b, d, c}};
          r.DrawQuad(a, b, c, &src, 0xffffffffu, cell, what);
          r.DrawQuad(d, c, b, &src, 0xffffffffu, cell, what);
        }
      }
      continue;
    }
    int w = static_cast<int>(std::lround(std::fabs(scale.x) * per_unit));
    int h = static_cast<int>(std::lround(std::fabs(scale.y) * per_unit));
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) continue;
    SnapEdges(tl, tr, bl, w, h);
    const Bitmap* tex = Sprite(name, w, h);
    if (!tex) continue;
    Rasterizer::Source src = SourceOf(*tex);
    src.offset = offset;
    src.wrap = offset != glm::vec2(0.0f);
    if (!cleared) {
      // An opaque upright picture over the whole screen leaves nothing of the clear to see.
      const SDL_Rect& a = view_.area();
      bool covers = src.opaque && std::fabs(tl.y - tr.y) < 1e-3f &&
                    std::fabs(tl.x - bl.x) < 1e-3f && std::min(tl.x, tr.x) <= a.x &&
                    std::max(tl.x, tr.x) >= a.x + a.w && std::min(tl.y, bl.y) <= a.y &&
                    std::max(tl.y, bl.y) >= a.y + a.h;
      if (!covers) ClearScreen(r);
      cleared = true;
    }
    r.DrawQuad(tl, tr, bl, &src, 0xffffffffu, {}, FrameCanvas::Name(name, w, h));
  }
  if (!cleared) ClearScreen(r);
}

void Renderer2D::DrawUi(Engine& engine, FrameCanvas& r, int height) {
  double now = engine.unscaled_time();
  for (GameObject* g : engine.GetModule<EventSystem>().DrawOrder()) {
    RectTransform* rt = g->transform().AsRect();
    if (!rt) continue;
    Image* img = g->FindComponent<Image>();
    Text* text = g->FindComponent<Text>();
    // A mask's own picture only marks the area it clips to.
    bool draw_image = img && img->enabled && img->color.a > 0.0f && !g->FindComponent<Mask>();
    bool draw_text = text && text->enabled && text->color.a > 0.0f && !text->text.empty();
    if (!draw_image && !draw_text) continue;

    glm::vec3 c[4];
    rt->GetWorldCorners(c);
    glm::vec2 centre{0.0f};
    float pulse = Pulse(*rt, now, centre);
    const Masks above = MasksAbove(*rt, height, view_);
    const std::vector<ClipPolygon>& masks = above.clips;
    auto place = [&](glm::vec3 p) {
      glm::vec2 q{p.x, p.y};
      if (pulse != 1.0f) q = centre + (q - centre) * pulse;
      const glm::vec2 on = view_.ToTarget(Flip(glm::vec3(q, 0.0f), height));
      return above.fit ? (*above.fit)(on) : on;
    };

    if (draw_image) {
      Button* button = g->FindComponent<Button>();
      // As a UI toolkit shows it: a button that cannot be pressed is dimmed and half clear.
      Color colour = img->color;
      if (button && button->enabled && !button->interactable) {
        colour = {colour.r * 0.62f, colour.g * 0.62f, colour.b * 0.62f, colour.a * 0.5f};
      }
      glm::vec2 tl = place(c[1]), tr = place(c[2]), bl = place(c[0]);
      // Painted at the rectangle's own size, whatever turns it.
      glm::vec3 scale = rt->lossyScale();
      int w = Pixels(std::fabs(rt->sizeDelta.x * scale.x) * pulse);
      int h = Pixels(std::fabs(rt->sizeDelta.y * scale.y) * pulse);
      if (img->sprite.empty()) {
        SnapBox(tl, tr, bl);
        r.DrawQuad(tl, tr, bl, nullptr, Tint(colour), masks, 0);
      } else if (w > 0 && h > 0 && w <= 8192 && h <= 8192) {
        SnapEdges(tl, tr, bl, w, h);
        const Bitmap* pic = Sprite(img->sprite, w, h);
        Rasterizer::Source src = pic ? SourceOf(*pic) : Rasterizer::Source{};
        if (pic)
          r.DrawQuad(tl, tr, bl, &src, Tint(colour), masks, FrameCanvas::Name(img->sprite, w, h));
      }
    }
    if (draw_text && rt->sizeDelta.x > 0 && rt->sizeDelta.y > 0) {
      // Screen pixels per unit of the rectangle: the text is fitted to it as on the screen,
      // whatever the target's size, then drawn at the target's.
      float fx = glm::length(c[2] - c[1]) / rt->sizeDelta.x * pulse;
      float fy = glm::length(c[0] - c[1]) / rt->sizeDelta.y * pulse;
      // Target pixels per unit.
      float sx = fx * view_.scale(), sy = fy * view_.scale();
      if (sx <= 0 || sy <= 0) continue;
      const int fitWidth = static_cast<int>(std::floor(rt->sizeDelta.x * fx));
      const int fitHeight = static_cast<int>(std::floor(rt->sizeDelta.y * fy));
      const int pixels = static_cast<int>(std::lround(text->fontSize * fy));
      const Bitmap* rendered = LabelBlock(text->text, pixels, fitWidth, fitHeight);
      if (!rendered || rendered->empty()) continue;
      const Bitmap& block = *rendered;
      auto rect = rt->rect();
      glm::vec2 mid = rect.center();
      float bw = block.width() / sx, bh = block.height() / sy;
      glm::mat4 m = rt->localToWorldMatrix();
      auto local = [&](float x, float y) {
        return place(glm::vec3(m * glm::vec4(mid.x + x, mid.y + y, 0.0f, 1.0f)));
      };
      glm::vec2 tl = local(-bw / 2, bh / 2), tr = local(bw / 2, bh / 2),
                bl = local(-bw / 2, -bh / 2);
      SnapCorner(tl, tr, bl, block.width(), block.height());
      Rasterizer::Source src = SourceOf(block);
      // A soft shadow keeps light text readable on light pictures; set off as on the screen.
      float px = text->fontSize * fy;
      glm::vec2 drop =
          glm::vec2(std::max(1.0f, px * 0.05f), std::max(1.0f, px * 0.06f)) * view_.scale();
      uint32_t shadow =
          Premultiply(Hex(0, static_cast<uint8_t>(110 * std::clamp(text->color.a, 0.0f, 1.0f))));
      uint64_t what = LabelName(text->text, pixels, fitWidth, fitHeight);
      r.DrawQuad(tl + drop, tr + drop, bl + drop, &src, shadow, masks, what);
      r.DrawQuad(tl, tr, bl, &src, Tint(text->color), masks, what);
    }
  }
}

const Bitmap& Renderer2D::LabelImage(const Text& text, glm::vec2 size, glm::vec2 scale) {
  int px = static_cast<int>(std::lround(text.fontSize * scale.y));
  int w = static_cast<int>(std::floor(size.x * scale.x));
  int h = static_cast<int>(std::floor(size.y * scale.y));
  return text_.Fit(text.text, px, w, h);
}

void Renderer2D::DrawLabel(FrameCanvas& r, const std::string& s, int screenPixels,
                           glm::vec2 screenCentre, uint32_t tint) {
  const glm::vec2 centre = view_.ToTarget(screenCentre);
  // In a window the text takes the screen's size scaled, not a size rounded to window pixels.
  constexpr int kUnbounded = 4096;
  const int pixels = std::max(1, Pixels(static_cast<float>(screenPixels)));
  const Bitmap* rendered = view_.identity() ? TextBlock(s, pixels, kUnbounded)
                                            : LabelBlock(s, screenPixels, kUnbounded, kUnbounded);
  if (!rendered || rendered->empty()) return;
  const Bitmap& b = *rendered;
  Rasterizer::Source src = SourceOf(b);
  glm::vec2 tl{std::round(centre.x - b.width() / 2.0f), std::round(centre.y - b.height() / 2.0f)};
  r.DrawQuad(tl, tl + glm::vec2(b.width(), 0), tl + glm::vec2(0, b.height()), &src, tint, {},
             view_.identity() ? FrameCanvas::Name(s, pixels, kUnbounded)
                              : LabelName(s, screenPixels, kUnbounded, kUnbounded));
}

void Renderer2D::DrawAds(Engine& engine, FrameCanvas& r, int width, int height) {
  AdSdk* sdk = engine.FindModule<AdSdk>();
  if (!sdk) return;
  float w = static_cast<float>(width), h = static_cast<float>(height);
  // A flat box and a picture, placed by their top left corner and size in screen pixels.
  auto box = [&](glm::vec2 tl, glm::vec2 size, uint32_t colour) {
    glm::vec2 a = view_.ToTarget(tl), b = view_.ToTarget(tl + size);
    glm::vec2 tr{b.x, a.y}, bl{a.x, b.y};
    SnapBox(a, tr, bl);
    r.DrawQuad(a, tr, bl, nullptr, colour, {}, 0);
  };
  auto picture = [&](const char* name, glm::vec2 tl, glm::vec2 size) {
    int pw = Pixels(size.x), ph = Pixels(size.y);
    glm::vec2 a = view_.ToTarget(tl), b = view_.ToTarget(tl + size);
    glm::vec2 ptr{b.x, a.y}, pbl{a.x, b.y};
    SnapEdges(a, ptr, pbl, pw, ph);
    const Bitmap* pic = Sprite(name, pw, ph);
    if (!pic) return;
    Rasterizer::Source src = SourceOf(*pic);
    r.DrawQuad(a, ptr, pbl, &src, 0xffffffffu, {}, FrameCanvas::Name(name, pw, ph));
  };
  if (sdk->stats().bannersOnScreen > 0) {
    // The smart banner: the full width at the top of the screen.
    float bh = kBannerHeight;
    box({0, 0}, {w, bh}, Premultiply(Hex(0xF7F7F7)));
    box({0, bh - 4}, {w, 4}, Premultiply(Hex(0xC8CCD4)));
    box({24, 40}, {80, 56}, Premultiply(Hex(0xF2A23A)));
    DrawLabel(r, "Ad", 36, {64, 68}, Premultiply(Hex(0xFFFFFF)));
    DrawLabel(r, "Test banner ad", 48, {w / 2 + 40, bh / 2}, Premultiply(Hex(0x3C4150)));
  }
  double left_seconds = sdk->SecondsLeftOnTop();
  if (left_seconds < 0) return;
  // A full-screen ad over the game, with its close button at the top right.
  box({0, 0}, {w, h}, Premultiply(Hex(0x1B1F2A)));
  picture("ad_card", {(w - 900) / 2, (h - 1100) / 2}, {900, 1100});
  DrawLabel(r, "Test ad", 96, {w / 2, h / 2 - 80}, Premultiply(Hex(0xFFFFFF)));
  DrawLabel(r, "It closes by itself in a few seconds.", 44, {w / 2, h / 2 + 60},
            Premultiply(Hex(0xFFFFFF, 220)));
  auto close = AdCloseButton(width, height);
  glm::vec2 ctl{close.x, h - close.y - close.height};
  picture("btn_close", ctl, {close.width, close.height});
  int left = static_cast<int>(std::ceil(left_seconds));
  DrawLabel(r, std::to_string(left), 40, {ctl.x + close.width / 2, ctl.y + close.height + 36},
            Premultiply(Hex(0xFFFFFF, 200)));
}

}  // namespace engine
