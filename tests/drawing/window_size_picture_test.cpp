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
  std::unique_ptr<Pair> At(Size size, const std::string& name = {}) {
    auto p = std::make_unique<Pair>(size.w, size.h);
    window_renderer_.Draw(eng_, *p->window.s);
    engine::BoxScaler scaler(kScreenW, kScreenH, size.w, size.h);
    scaler.Scale(*frame_.s, *p->reference.s);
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

}  // namespace
