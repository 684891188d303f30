// The screen drawn at a window's own size, as the window draws it, is the 1080 x 1920 frame made
// small: pictures and text painted small may move an edge by a pixel or shape a glyph anew, but
// no difference is thicker than such an edge and no line runs through a picture that the frame
// does not have.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/build_list.h"
#include "platform/ads.h"
#include "platform/drawing/renderer_2d.h"
#include "platform/drawing/screen_view.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/settings_store.h"
#include "platform/transform.h"
#include "platform/ui.h"
#include "tests/drawing/box_scaler.h"
#include "tests/drawing/label_ink.h"

namespace {

using engine::Engine;

constexpr int kScreenW = 1080, kScreenH = 1920;
// A channel off by more than this is a real difference, not anti-aliasing.
constexpr int kFar = 64;
// A pixel whose whole 3 x 3 neighbourhood differs that much lies in a difference thicker than
// a moved edge: a picture drawn otherwise. Outside the labels there may be none but a stray few.
constexpr int kMostThick = 8;
// Glyphs drawn small are shaped anew, their strokes landing a pixel off here and there, so a
// label is held to the frame by where its ink lies: a label broken into other lines or drawn at
// another size moves the edges of its ink by more than this many pixels.
constexpr int kMostInkShift = 2;
// A column (or row) darker than the frame's by this much through most of a picture is a line.
constexpr int kLineDarker = 40;

struct Surface {
  SDL_Surface* s;
  Surface(int w, int h) : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {
    SDL_FillRect(s, nullptr, 0xff000000u);
  }
  ~Surface() { SDL_FreeSurface(s); }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  uint32_t At(int x, int y) const {
    return static_cast<const uint32_t*>(s->pixels)[static_cast<size_t>(y) * (s->pitch / 4) + x];
  }
};

int Channel(uint32_t p, int ch) {
  return static_cast<int>((p >> (16 - 8 * ch)) & 0xff);
}

int Luma(uint32_t p) {
  return (Channel(p, 0) * 3 + Channel(p, 1) * 6 + Channel(p, 2)) / 10;
}

struct Difference {
  double mean = 0;          // per channel over the screen's area
  int thick = 0;            // pixels in a difference thicker than an edge, outside the labels
  int ink_shift = 0;        // the most a label's ink edge moved
  std::string worst_label;  // which label
};

using Label = engine::LabelInk::Label;

// Columns and rows of `in` (window pixels) darker than the frame's through more than half of it.
int Lines(const Surface& window, const Surface& reference, const SDL_Rect& in) {
  int lines = 0;
  auto darker = [&](int x, int y) {
    return Luma(window.At(x, y)) + kLineDarker < Luma(reference.At(x, y));
  };
  for (int x = in.x; x < in.x + in.w; ++x) {
    int n = 0;
    for (int y = in.y; y < in.y + in.h; ++y) n += darker(x, y);
    lines += 2 * n > in.h;
  }
  for (int y = in.y; y < in.y + in.h; ++y) {
    int n = 0;
    for (int x = in.x; x < in.x + in.w; ++x) n += darker(x, y);
    lines += 2 * n > in.w;
  }
  return lines;
}

// Where the thick differences are can be marked on a copy of the window's picture.
Difference Compare(const Surface& window, const Surface& reference, const SDL_Rect& area,
                   const std::vector<Label>& labels, SDL_Surface* marks = nullptr) {
  Difference d;
  const int w = area.w, h = area.h;
  std::vector<uint8_t> far(static_cast<size_t>(w) * h);
  long sum = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint32_t p = window.At(area.x + x, area.y + y), q = reference.At(area.x + x, area.y + y);
      int worst = 0;
      for (int ch = 0; ch < 3; ++ch) {
        int e = std::abs(Channel(p, ch) - Channel(q, ch));
        sum += e;
        worst = std::max(worst, e);
      }
      far[static_cast<size_t>(y) * w + x] = worst > kFar;
    }
  }
  for (int y = 1; y + 1 < h; ++y) {
    for (int x = 1; x + 1 < w; ++x) {
      bool all = true;
      for (int j = -1; j <= 1 && all; ++j) {
        for (int i = -1; i <= 1 && all; ++i) all = far[static_cast<size_t>(y + j) * w + x + i];
      }
      if (!all) continue;
      d.thick += !engine::LabelInk::Inside(labels, area.x + x, area.y + y);
      if (all && marks) {
        static_cast<uint32_t*>(
            marks->pixels)[static_cast<size_t>(area.y + y) * (marks->pitch / 4) + area.x + x] =
            0xffff00ffu;
      }
    }
  }
  for (const Label& l : labels) {
    int shift = engine::LabelInk::Shift(*window.s, *reference.s, l.at);
    if (shift > d.ink_shift) {
      d.ink_shift = shift;
      d.worst_label = l.name;
    }
  }
  d.mean = static_cast<double>(sum) / (3.0 * w * h);
  return d;
}

struct Size {
  int w, h;
};
// The default windows on displays 800, 1100 and 1200 pixels high.
const Size kSizes[] = {{405, 720}, {556, 990}, {607, 1080}};

// The game on an in-memory store, drawn by two renderers: one at the screen's own size for the
// frame, one at window sizes as the window draws.
class WindowSizePicture : public ::testing::Test {
 protected:
  WindowSizePicture() : eng_(Config()), frame_(kScreenW, kScreenH) {
    eng_.SetBuildList(game::BuildList::Scenes());
  }
  static engine::EngineConfig Config() {
    engine::EngineConfig c;
    c.echo_log = false;
    c.store = engine::SettingsStore::InMemory();
    c.store->SetInt("AgreeSceneCheck", 1);
    c.store->SetInt("StageSwich1", 1);
    c.store->SetInt("StagePoint1", 100);
    return c;
  }
  void Load(const char* scene, int frames = 30) {
    eng_.LoadScene(scene);
    for (int i = 0; i < frames; ++i) eng_.RunFrame();
  }
  void Input(std::function<void(engine::InputState&)> fn) {
    static_cast<engine::VirtualBackend&>(eng_.backend()).pending.push_back(std::move(fn));
  }
  void Show(const char* name, bool on) {
    engine::Ref<engine::GameObject> g = eng_.Find(name);
    ASSERT_TRUE(g) << name;
    g->SetActive(on);
  }
  // The frame as it stands now, for the comparisons that follow.
  void DrawFrame() { frame_renderer_.Draw(eng_, *frame_.s); }

  // The window's picture at a size and the frame made small; both kept as PNGs when asked for.
  struct Pair {
    Surface window, reference;
    SDL_Rect area;
    Pair(int w, int h) : window(w, h), reference(w, h) {}
  };
  // With `part`, the frame is made small only there.
  std::unique_ptr<Pair> At(Size size, const std::string& name = {},
                           const SDL_Rect* part = nullptr) {
    auto p = std::make_unique<Pair>(size.w, size.h);
    window_renderer_.Draw(eng_, *p->window.s);
    engine::BoxScaler scaler(kScreenW, kScreenH, size.w, size.h);
    if (part) {
      scaler.Scale(*frame_.s, *p->reference.s, *part);
    } else {
      scaler.Scale(*frame_.s, *p->reference.s);
    }
    p->area = scaler.area();
    if (const char* keep = std::getenv("STAR_KEEP_PICTURES"); keep && !name.empty()) {
      std::string base = std::string(keep) + "/" + name + "_" + std::to_string(size.w) + "x" +
                         std::to_string(size.h);
      IMG_SavePNG(p->window.s, (base + "_window.png").c_str());
      IMG_SavePNG(p->reference.s, (base + "_reference.png").c_str());
    }
    return p;
  }
  // Holds the picture at each default size to the frame made small.
  void ExpectLikeTheFrame(const std::string& name) {
    DrawFrame();
    for (Size size : kSizes) {
      auto p = At(size, name);
      const char* keep = std::getenv("STAR_KEEP_PICTURES");
      SDL_Surface* marks = keep ? SDL_DuplicateSurface(p->window.s) : nullptr;
      Difference d = Compare(p->window, p->reference, p->area, LabelsAt(size), marks);
      if (marks) {
        std::string file = std::string(keep) + "/" + name + "_" + std::to_string(size.w) + "x" +
                           std::to_string(size.h) + "_thick.png";
        IMG_SavePNG(marks, file.c_str());
        SDL_FreeSurface(marks);
      }
      std::printf("%s %dx%d: mean %.2f thick %d, ink moved %d (%s)\n", name.c_str(), size.w, size.h,
                  d.mean, d.thick, d.ink_shift, d.worst_label.c_str());
      EXPECT_LE(d.thick, kMostThick) << name << " at " << size.w << "x" << size.h;
      EXPECT_LE(d.ink_shift, kMostInkShift)
          << name << " at " << size.w << "x" << size.h << ": " << d.worst_label;
      EXPECT_LT(d.mean, 4.0) << name << " at " << size.w << "x" << size.h;
    }
  }
  // A rectangle of the screen (origin bottom left) in window pixels, a pixel inside its edges.
  static SDL_Rect Inside(const engine::RectTransform::Rect& r, Size size) {
    engine::ScreenView view(kScreenW, kScreenH, size.w, size.h);
    glm::vec2 a = view.ToTarget({r.x, kScreenH - r.y - r.height});
    glm::vec2 b = view.ToTarget({r.x + r.width, kScreenH - r.y});
    int x0 = static_cast<int>(std::ceil(a.x)) + 1, y0 = static_cast<int>(std::ceil(a.y)) + 1;
    int x1 = static_cast<int>(std::floor(b.x)) - 1, y1 = static_cast<int>(std::floor(b.y)) - 1;
    return {x0, y0, x1 - x0, y1 - y0};
  }
  std::vector<Label> LabelsAt(Size size) { return engine::LabelInk::Shown(eng_, size.w, size.h); }
  engine::RectTransform::Rect Bounds(const char* name) {
    return static_cast<engine::RectTransform&>(eng_.Find(name)->transform()).WorldBounds();
  }

  Engine eng_;
  engine::Renderer2D frame_renderer_, window_renderer_;
  Surface frame_;
};

TEST_F(WindowSizePicture, EveryFullScreenMenuPanelKeepsItsDimAndCard) {
  Load("MainScenen");
  ExpectLikeTheFrame("menu");
  struct Panel {
    const char* name;
    const char* under;  // a panel it opens from, shown with it
  };
  for (Panel p : {Panel{"MainLocalPannel", nullptr}, Panel{"SettingPanel", nullptr},
                  Panel{"MainQuitPannel", nullptr}, Panel{"RewardPannel1", nullptr},
                  Panel{"MainLocalYesNoPannel", nullptr}, Panel{"HelpPannel", "SettingPanel"}}) {
    if (p.under) Show(p.under, true);
    Show(p.name, true);
    eng_.RunFrame();
    ExpectLikeTheFrame(p.name);
    Show(p.name, false);
    if (p.under) Show(p.under, false);
    eng_.RunFrame();
  }
}

TEST_F(WindowSizePicture, StagesAndThePinwheelThroughItsTurn) {
  Load("Stage4");
  ExpectLikeTheFrame("Stage4");
  Load("Stage1");
  ExpectLikeTheFrame("Stage1");
  // Turned about the upright axis the pinwheel is squeezed to its edge and back: at every point
  // of the turn it keeps the frame's width.
  engine::Ref<engine::GameObject> pinwheel = eng_.Find("SpinningStar");
  ASSERT_TRUE(pinwheel);
  for (float angle : {0.0f, 20.0f, 45.0f, 70.0f, 85.0f, 120.0f, 160.0f}) {
    pinwheel->transform().SetLocalEulerAngles({0.0f, angle, 0.0f});
    ExpectLikeTheFrame("pinwheel" + std::to_string(static_cast<int>(angle)));
  }
}

// Where the screen is not a whole number of window pixels wide (or high), the pictures that reach
// its edges still reach the edges of its area: no column or row there is left bare.
TEST_F(WindowSizePicture, PicturesReachTheEdgesOfTheScreensArea) {
  auto& sdk = eng_.GetModule<engine::AdSdk>();
  sdk.SetLatency(0.0, 30.0);
  Load("MainScenen");
  ASSERT_GT(sdk.stats().bannersOnScreen, 0);
  auto check = [&](const std::string& name) {
    DrawFrame();
    for (Size size : {Size{1190, 1000}, Size{556, 990}}) {
      auto p = At(size, name);
      const SDL_Rect& a = p->area;
      // Each outermost column and row of the area, as the far pixels along it.
      auto far = [&](int x, int y) {
        uint32_t w = p->window.At(x, y), r = p->reference.At(x, y);
        int worst = 0;
        for (int ch = 0; ch < 3; ++ch) {
          worst = std::max(worst, std::abs(Channel(w, ch) - Channel(r, ch)));
        }
        return worst > kFar;
      };
      int left = 0, right = 0, top = 0, bottom = 0;
      for (int y = a.y; y < a.y + a.h; ++y) {
        left += far(a.x, y);
        right += far(a.x + a.w - 1, y);
      }
      for (int x = a.x; x < a.x + a.w; ++x) {
        top += far(x, a.y);
        bottom += far(x, a.y + a.h - 1);
      }
      EXPECT_LE(std::max({left, right, top, bottom}), kMostThick)
          << name << " at " << size.w << "x" << size.h << ": left " << left << ", right " << right
          << ", top " << top << ", bottom " << bottom;
    }
  };
  check("menu_banner");
  // A full-screen ad over it all.
  const engine::RectTransform::Rect reward = Bounds("RewardBtn1");
  Input([reward](engine::InputState& in) {
    in.pointer = reward.center();
    in.MouseDown(0);
  });
  eng_.RunFrame();
  Input([](engine::InputState& in) { in.MouseUp(0); });
  for (int i = 0; i < 5; ++i) eng_.RunFrame();
  ASSERT_EQ(sdk.adsOnScreen(), 1);
  check("full_screen_ad");
}

// The sanitizers look for memory faults, which every width meets alike, and run ten times slower:
// there a sample of the widths does.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kWidthStep = 13;
#else
constexpr int kWidthStep = 1;
#endif

// At every window width from 400 to 800, with the height the screen's shape gives it, the book
// shows no line the frame lacks: not down its spine nor anywhere across its pages.
TEST_F(WindowSizePicture, TheBookHasNoSeamAtAnyWidth) {
  Load("Stage6");
  auto scan = [&](const std::string& name) {
    ExpectLikeTheFrame(name);
    const engine::RectTransform::Rect book = Bounds("BookPanel");
    int bad = 0;
    for (int w = 400; w <= 800; w += kWidthStep) {
      Size size{w, static_cast<int>(std::lround(w * 16.0 / 9.0))};
      auto p = At(size);
      int lines = Lines(p->window, p->reference, Inside(book, size));
      if (lines > 0) {
        ++bad;
        ADD_FAILURE() << name << " at " << size.w << "x" << size.h << ": " << lines << " lines";
      }
    }
    std::printf("%s: %d widths with a line, every %d from 400 to 800\n", name.c_str(), bad,
                kWidthStep);
  };
  scan("book");
  // The right page's corner dragged half across: the page mid-curl.
  Input([](engine::InputState& in) {
    in.pointer = {1000, 1100};
    in.MouseDown(0);
  });
  eng_.RunFrame();
  for (float x = 1000; x > 560; x -= 40) {
    Input([x](engine::InputState& in) { in.pointer = {x, 1000}; });
    eng_.RunFrame();
  }
  scan("book_curl");
}

// The book drawn in colours of its own: the pages beneath the turn magenta, the turning pages
// cyan, the board behind the left page yellow. What shows of each can then be told by its colour,
// whatever its picture, shadow or blend; the screen's clear colour is what lies behind the rest.
struct PageTint {
  static bool Beneath(uint32_t p, int strength) {
    return std::min(Channel(p, 0), Channel(p, 2)) - Channel(p, 1) > strength;
  }
  static bool Turning(uint32_t p, int strength) {
    return std::min(Channel(p, 1), Channel(p, 2)) - Channel(p, 0) > strength;
  }
  static bool Behind(uint32_t p) {
    const uint32_t clear = engine::Renderer2D::kClearColour;
    int off = 0;
    for (int ch = 0; ch < 3; ++ch) off += std::abs(Channel(p, ch) - Channel(clear, ch));
    const bool board = Channel(p, 2) < 10 && Channel(p, 0) > 60;
    return off < 12 || board;
  }
};

// Pixels of the book in the window that show what the frame made small has none of within a
// pixel: the page beneath where the frame has a turning page, or what lies behind the book where
// the frame has a page all about.
struct Showing {
  int beneath = 0, behind = 0;
  SDL_Point beneath_at{0, 0}, behind_at{0, 0};
};

Showing ThroughTheBook(const Surface& window, const Surface& reference, const SDL_Rect& book) {
  Showing out;
  for (int y = book.y; y < book.y + book.h; ++y) {
    for (int x = book.x; x < book.x + book.w; ++x) {
      const uint32_t p = window.At(x, y);
      const bool beneath = PageTint::Beneath(p, 120);
      const bool behind = PageTint::Behind(p);
      if (!beneath && !behind) continue;
      bool some_beneath = false, all_page = true;
      for (int j = std::max(y - 1, 0); j <= std::min(y + 1, window.s->h - 1); ++j) {
        for (int i = std::max(x - 1, 0); i <= std::min(x + 1, window.s->w - 1); ++i) {
          const uint32_t q = reference.At(i, j);
          some_beneath = some_beneath || PageTint::Beneath(q, 30);
          all_page = all_page && (PageTint::Beneath(q, 160) || PageTint::Turning(q, 160));
        }
      }
      if (beneath && !some_beneath && out.beneath++ == 0) out.beneath_at = {x, y};
      if (behind && all_page && out.behind++ == 0) out.behind_at = {x, y};
    }
  }
  return out;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr int kTurnFrameStep = 6, kTurnScanFrames = 60, kTurnScanWidthStep = 37;
#else
constexpr int kTurnFrameStep = 1, kTurnScanFrames = 20, kTurnScanWidthStep = 5;
#endif

// Turns of the book frame by frame, on the game's own clock: by the auto button, a corner
// dragged across and let go, and a left page lifted and let fall back. At the default window
// sizes every frame, and at widths from 400 to 800 every few frames, no pixel of the page beneath
// or of what lies behind the book shows where the frame has none of it, along the book's edges
// or anywhere in it, and no line runs through the book that the frame lacks.
TEST_F(WindowSizePicture, NothingBeneathShowsThroughTheBookAtAnyPointOfATurn) {
  Load("Stage6");
  const engine::RectTransform::Rect bounds = Bounds("BookPanel");
  struct Tint {
    const char* name;
    engine::Color colour;
  };
  for (Tint t :
       {Tint{"LeftNext", {1, 0, 1, 1}}, Tint{"RightNext", {1, 0, 1, 1}}, Tint{"Left", {0, 1, 1, 1}},
        Tint{"Right", {0, 1, 1, 1}}, Tint{"LeftstartObj", {1, 1, 0, 1}}}) {
    eng_.Find(t.name)->GetComponent<engine::Image>()->color = t.colour;
  }
  // The book's pixels in a window of the size, from where the window snaps its edges.
  auto book = [&](Size size) {
    engine::ScreenView view(kScreenW, kScreenH, size.w, size.h);
    glm::vec2 a = view.Snap(view.ToTarget({bounds.x, kScreenH - bounds.y - bounds.height}));
    glm::vec2 b = view.Snap(view.ToTarget({bounds.x + bounds.width, kScreenH - bounds.y}));
    return SDL_Rect{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x - a.x),
                    static_cast<int>(b.y - a.y)};
  };
  int frame = 0, checked = 0, bad = 0;
  auto check = [&](const std::string& name, Size size) {
    const SDL_Rect in = book(size);
    const SDL_Rect around{in.x - 2, in.y - 2, in.w + 4, in.h + 4};
    auto p = At(size, name, &around);
    Showing s = ThroughTheBook(p->window, p->reference, in);
    int lines = Lines(p->window, p->reference, Inside(bounds, size));
    if ((s.beneath > 0 || s.behind > 0 || lines > 0) && ++bad <= 10) {
      ADD_FAILURE() << name << " at " << size.w << "x" << size.h << ": " << s.beneath
                    << " pixels of the page beneath, the first at " << s.beneath_at.x << ","
                    << s.beneath_at.y << "; " << s.behind << " of what lies behind, the first at "
                    << s.behind_at.x << "," << s.behind_at.y << "; " << lines << " lines";
    }
  };
  auto each = [&](const std::string& what) {
    eng_.RunFrame();
    const std::string name = what + std::to_string(frame);
    const bool scan = frame % kTurnScanFrames == 0;
    if (frame++ % kTurnFrameStep != 0) return;
    ++checked;
    DrawFrame();
    for (Size size : kSizes) check(name, size);
    for (int w = 400; scan && w <= 800; w += kTurnScanWidthStep) {
      check(name, {w, static_cast<int>(std::lround(w * 16.0 / 9.0))});
    }
  };
  auto press = [&](glm::vec2 at, bool down) {
    Input([at, down](engine::InputState& in) {
      in.pointer = at;
      down ? in.MouseDown(0) : in.MouseUp(0);
    });
  };
  auto drag = [&](const std::string& what, glm::vec2 from, glm::vec2 to, int frames) {
    press(from, true);
    each(what);
    for (int i = 1; i <= frames; ++i) {
      glm::vec2 at = from + (to - from) * (static_cast<float>(i) / frames);
      Input([at](engine::InputState& in) { in.pointer = at; });
      each(what);
    }
    press(to, false);
    for (int i = 0; i < 30; ++i) each(what + "_let_go");
  };
  const glm::vec2 autoBtn = Bounds("AutoBtn").center();
  press(autoBtn, true);
  each("auto");
  press(autoBtn, false);
  for (int i = 0; i < 75; ++i) each("auto");
  press(Bounds("STOPbtn").center(), true);
  eng_.RunFrame();
  press(Bounds("STOPbtn").center(), false);
  for (int i = 0; i < 90; ++i) eng_.RunFrame();
  drag("drag_right", {1000, 620}, {100, 740}, 30);
  drag("drag_left", {80, 640}, {300, 700}, 12);
  std::printf("%d frames of turns checked, %d faults\n", checked, bad);
}

}  // namespace
