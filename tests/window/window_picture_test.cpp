// The window's own pixels held to the screenshot of the same frame scaled into the window, on the
// screens a player meets and at the window sizes displays give by default. The window paints its
// pictures and texts at its own size, so edges may fall a pixel apart and glyphs take their own
// shapes; nothing else may differ: no difference thicker than an anti-aliased edge, no thin line
// the frame lacks, no block of the picture off as a whole.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/build_list.h"
#include "platform/ads.h"
#include "platform/drawing/renderer_2d.h"
#include "platform/engine.h"
#include "platform/settings_store.h"
#include "platform/transform.h"
#include "platform/window/window_backend.h"
#include "tests/drawing/label_ink.h"
#include "tests/scenarios/game_process.h"
#include "tests/window/frame_scaler.h"
#include "tests/window/virtual_display.h"

namespace {

using engine::VirtualDisplay;

// Besides the plain mean, a window pixel is held to the nearest match among the reference's pixels
// around it: an edge or a glyph a pixel off then differs by nothing, and what is left is thicker
// than a glyph's edge. Labels, whose glyphs are shaped anew at the window's size, are held by
// where their ink lies instead.
struct Difference {
  double mean = 0;         // per channel, 0..255, over the screen's part outside the labels
  double worst_block = 0;  // the nearest match's, per channel, over the worst 16 x 16 block
  int thick = 0;           // pixels with no match within 64 per channel, in the worst 32 x 32 block
  int line = 0;            // the longest thin line, across or down, that the reference lacks
  int letterbox = 0;       // letterbox pixels that are not black
  int ink_shift = 0;       // the most a label's ink edge moved, in window pixels
  std::string worst_label;
  // Where the worst block, the worst thick block and the longest line are, in window pixels.
  SDL_Point block_at{0, 0}, thick_at{0, 0}, line_at{0, 0};
  std::string Describe() const {
    char s[240];
    std::snprintf(s, sizeof s,
                  "mean %.2f, worst block %.1f at %d,%d, thick %d at %d,%d, line %d ending at "
                  "%d,%d, letterbox %d",
                  mean, worst_block, block_at.x, block_at.y, thick, thick_at.x, thick_at.y, line,
                  line_at.x, line_at.y, letterbox);
    return s + (", ink moved " + std::to_string(ink_shift) + " (" + worst_label + ")");
  }
};

// A channel off by more than this is far off.
constexpr int kFar = 64;

Difference Compare(SDL_Surface& window, const SDL_Surface& reference, const SDL_Rect& area,
                   const std::vector<engine::LabelInk::Label>& labels = {}) {
  SDL_Surface* a = SDL_ConvertSurfaceFormat(&window, SDL_PIXELFORMAT_ARGB8888, 0);
  const int w = a->w, h = a->h;
  auto at = [](const SDL_Surface* s, int x, int y) {
    return static_cast<const uint32_t*>(s->pixels)[static_cast<size_t>(y) * (s->pitch / 4) + x];
  };
  auto luma = [](uint32_t p) {
    return static_cast<int>((77 * ((p >> 16) & 0xff) + 150 * ((p >> 8) & 0xff) + 29 * (p & 0xff)) >>
                            8);
  };
  // Which pixels lie in a label, worked out once: every pixel asks.
  std::vector<uint8_t> label(static_cast<size_t>(w * h), 0);
  for (const engine::LabelInk::Label& l : labels) {
    for (int y = std::max(l.at.y, 0); y < std::min(l.at.y + l.at.h, h); ++y) {
      for (int x = std::max(l.at.x, 0); x < std::min(l.at.x + l.at.w, w); ++x) {
        label[static_cast<size_t>(y * w + x)] = 1;
      }
    }
  }
  std::vector<int> far(static_cast<size_t>(w * h), 0), sum(static_cast<size_t>(w * h), 0);
  std::vector<int> lw(static_cast<size_t>(w * h), 0), lr(static_cast<size_t>(w * h), 0);
  Difference d;
  long total = 0, inside = 0;
  auto in = [&](int x, int y) {
    return x >= area.x && y >= area.y && x < area.x + area.w && y < area.y + area.h;
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint32_t p = at(a, x, y), q = at(&reference, x, y);
      size_t i = static_cast<size_t>(y * w + x);
      if (!in(x, y)) {
        if ((p & 0xffffff) != 0) ++d.letterbox;
        continue;
      }
      int s = 0;
      for (int sh : {0, 8, 16}) {
        s += std::abs(static_cast<int>((p >> sh) & 0xff) - static_cast<int>((q >> sh) & 0xff));
      }
      sum[i] = s;
      lw[i] = luma(p);
      lr[i] = luma(q);
      if (label[i]) continue;
      total += s;
      ++inside;
    }
  }
  d.mean = inside ? static_cast<double>(total) / (3.0 * inside) : 0;
  auto idx = [w](int x, int y) { return static_cast<size_t>(y * w + x); };
  // The nearest match within a pixel, inside the screen's part.
  std::vector<int> near(static_cast<size_t>(w * h), 0);
  const int ax1 = area.x + area.w, ay1 = area.y + area.h;
  for (int y = area.y; y < ay1; ++y) {
    const int y0 = std::max(y - 1, area.y), y1 = std::min(y + 1, ay1 - 1);
    for (int x = area.x; x < ax1; ++x) {
      const uint32_t p = at(a, x, y);
      const int pr = (p >> 16) & 0xff, pg = (p >> 8) & 0xff, pb = p & 0xff;
      int best_sum = 1 << 20, best_worst = 1 << 20;
      const int x0 = std::max(x - 1, area.x), x1 = std::min(x + 1, ax1 - 1);
      for (int ny = y0; ny <= y1; ++ny) {
        for (int nx = x0; nx <= x1; ++nx) {
          const uint32_t q = at(&reference, nx, ny);
          const int er = std::abs(pr - static_cast<int>((q >> 16) & 0xff));
          const int eg = std::abs(pg - static_cast<int>((q >> 8) & 0xff));
          const int eb = std::abs(pb - static_cast<int>(q & 0xff));
          const int sum_here = er + eg + eb;
          if (sum_here < best_sum) best_sum = sum_here, best_worst = std::max({er, eg, eb});
        }
      }
      near[idx(x, y)] = best_sum;
      far[idx(x, y)] = best_worst > kFar && !label[idx(x, y)];
    }
  }
  // Blocks of the screen's part: the mean, and the far-off pixels whose 2 x 2 square is all far.
  for (int by = area.y; by < area.y + area.h; by += 16) {
    for (int bx = area.x; bx < area.x + area.w; bx += 16) {
      long s = 0, n = 0;
      for (int y = by; y < std::min(by + 16, area.y + area.h); ++y) {
        for (int x = bx; x < std::min(bx + 16, area.x + area.w); ++x, ++n) s += near[idx(x, y)];
      }
      double m = n ? static_cast<double>(s) / (3.0 * n) : 0;
      if (m > d.worst_block) d.worst_block = m, d.block_at = {bx, by};
    }
  }
  for (int by = area.y; by < area.y + area.h; by += 32) {
    for (int bx = area.x; bx < area.x + area.w; bx += 32) {
      int n = 0;
      for (int y = by; y < std::min(by + 32, area.y + area.h); ++y) {
        for (int x = bx; x < std::min(bx + 32, area.x + area.w); ++x) n += far[idx(x, y)];
      }
      if (n > d.thick) d.thick = n, d.thick_at = {bx, by};
    }
  }
  // A thin line: a pixel darker or brighter than both its neighbours across the line, where the
  // reference does not have the same ink across the five pixels about it. A line the frame has
  // thinner than a window pixel may be drawn a pixel wide, and an edge may fall a fraction of a
  // pixel to one side: its ink is the same, only sharper.
  auto thin = [&](int x, int y, int dx, int dy) {
    const size_t i = idx(x, y), before = idx(x - dx, y - dy), after = idx(x + dx, y + dy);
    if (sum[i] < 3 * 24) return false;
    bool dark = lw[i] + 24 < std::min(lw[before], lw[after]);
    bool bright = lw[i] > std::max(lw[before], lw[after]) + 24;
    if (!dark && !bright) return false;
    int ink = 0;
    for (int k = -2; k <= 2; ++k) {
      const int px = x + k * dx, py = y + k * dy;
      if (!in(px, py)) continue;
      ink += lw[idx(px, py)] - lr[idx(px, py)];
    }
    return (dark && ink < -24) || (bright && ink > 24);
  };
  for (int x = area.x + 1; x < area.x + area.w - 1; ++x) {
    int run = 0;
    for (int y = area.y; y < area.y + area.h; ++y) {
      run = thin(x, y, 1, 0) ? run + 1 : 0;
      if (run > d.line) d.line = run, d.line_at = {x, y};
    }
  }
  for (int y = area.y + 1; y < area.y + area.h - 1; ++y) {
    int run = 0;
    for (int x = area.x; x < area.x + area.w; ++x) {
      run = thin(x, y, 0, 1) ? run + 1 : 0;
      if (run > d.line) d.line = run, d.line_at = {x, y};
    }
  }
  for (const engine::LabelInk::Label& l : labels) {
    int shift = engine::LabelInk::Shift(*a, reference, l.at);
    if (shift > d.ink_shift) d.ink_shift = shift, d.worst_label = l.name;
  }
  SDL_FreeSurface(a);
  return d;
}

// The limits a window picture is held to: anti-aliasing and glyphs shaped anew at the window's
// size, a pixel off at most. A picture a few pixels off, a missing dim, a squeezed picture drawn
// flat, a band drawn thicker or a bare column is far more: hundreds of far-off pixels in a block,
// where the ad's own texts, which are no labels, reach some thirty.
constexpr double kMostMean = 3.0, kMostBlock = 20.0;
constexpr int kMostThick = 40, kMostLine = 24, kMostInkShift = 2;
bool Close(const Difference& d) {
  return d.mean < kMostMean && d.worst_block < kMostBlock && d.thick <= kMostThick &&
         d.line < kMostLine && d.letterbox == 0 && d.ink_shift <= kMostInkShift;
}
void ExpectClose(const Difference& d, const std::string& name) {
  EXPECT_LT(d.mean, kMostMean) << name << ": " << d.Describe();
  EXPECT_LT(d.worst_block, kMostBlock) << name << ": " << d.Describe();
  EXPECT_LE(d.thick, kMostThick) << name << ": " << d.Describe();
  EXPECT_LT(d.line, kMostLine) << name << ": " << d.Describe();
  EXPECT_EQ(d.letterbox, 0) << name << ": " << d.Describe();
  EXPECT_LE(d.ink_shift, kMostInkShift) << name << ": " << d.Describe();
}

// The game in a window driven as a person drives it, by the display's clicks, on a clock the
// test steps: every frame counts 1/60 s and is drawn whole before it is shown, so that a slow
// build checks the very frames a fast one does.
class WindowPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!VirtualDisplay::Get().ok()) GTEST_SKIP() << "Xvfb is missing (Debian package xvfb)";
    VirtualDisplay::Get().UseHere();
  }
  void TearDown() override {
    engine_.reset();
    // STAR_KEEP_PICTURES=DIR keeps the pictures of a failed run there, to look at.
    const char* keep = std::getenv("STAR_KEEP_PICTURES");
    if (::testing::Test::HasFailure() && keep) {
      std::error_code ec;
      std::filesystem::copy(keep_.dir(), keep,
                            std::filesystem::copy_options::recursive |
                                std::filesystem::copy_options::overwrite_existing,
                            ec);
      std::printf("pictures kept in %s%s\n", keep, ec ? " (not all: cannot copy)" : "");
    }
  }

  void Open(int width, int height) {
    std::string why;
    auto backend = engine::WindowBackend::Open(false, why);
    ASSERT_TRUE(backend) << why;
    window_ = backend.get();
    window_->StepClock(1.0f / 60.0f);
    Resize(width, height);
    engine::EngineConfig config;
    config.echo_log = false;
    config.store = engine::SettingsStore::InMemory();
    config.store->SetInt("AgreeSceneCheck", 1);
    config.store->SetInt("StageSwich1", 1);
    config.store->SetInt("StagePoint1", 100);
    config.backend = std::move(backend);
    engine_ = std::make_unique<engine::Engine>(std::move(config));
    engine_->SetBuildList(game::BuildList::Scenes());
  }
  void Resize(int width, int height) {
    SDL_SetWindowSize(window_->window(), width, height);
    width_ = width;
    height_ = height;
  }
  engine::Engine& eng() { return *engine_; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->RunFrame();
  }
  // A window point of a screen point (origin bottom left), through the layout at that size.
  SDL_Point WindowPoint(glm::vec2 screen, int width, int height) const {
    engine::FrameScaler scaler(1080, 1920, width, height);
    float scale = scaler.area().w / 1080.0f;
    return {static_cast<int>(scaler.area().x + screen.x * scale),
            static_cast<int>(scaler.area().y + (1920.0f - screen.y) * scale)};
  }
  void Mouse(Uint32 type, SDL_Point p) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = SDL_GetWindowID(window_->window());
      e.motion.x = p.x;
      e.motion.y = p.y;
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.windowID = SDL_GetWindowID(window_->window());
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = p.x;
      e.button.y = p.y;
    }
    SDL_PushEvent(&e);
  }
  glm::vec2 Centre(const char* name) {
    auto g = engine_->Find(name);
    auto* rect = g ? dynamic_cast<engine::RectTransform*>(&g->transform()) : nullptr;
    EXPECT_TRUE(rect) << "no " << name;
    return rect ? rect->WorldBounds().center() : glm::vec2(-100.0f);
  }
  void ClickAt(glm::vec2 screen) {
    SDL_Point p = WindowPoint(screen, width_, height_);
    Mouse(SDL_MOUSEBUTTONDOWN, p);
    Frames(1);
    Mouse(SDL_MOUSEBUTTONUP, p);
    Frames(8);
  }
  void Click(const char* name) { ClickAt(Centre(name)); }
  bool Shown(const char* name) {
    auto g = engine_->Find(name);
    return g && g->activeInHierarchy();
  }
  void Hide(const char* name) {
    if (auto g = engine_->Find(name)) g->SetActive(false);
  }

  // The window's picture against the screenshot of the same frame, scaled into the window. The
  // game's clock stands still for a few frames first: the picture as it stays when nothing moves.
  Difference Check(const std::string& screen, int settle = 12) {
    float scale = engine_->time_scale();
    engine_->set_time_scale(0.0f);
    Frames(settle);
    Difference d = Against(screen);
    engine_->set_time_scale(scale);
    ExpectClose(d, Name(screen));
    return d;
  }
  // The window as it is now against the frame as it is now; the pictures are kept only when
  // `keep` says so for the difference found.
  Difference Against(const std::string& screen,
                     const std::function<bool(const Difference&)>& keep = {}) {
    SDL_Surface* shown = SDL_GetWindowSurface(window_->window());
    EXPECT_TRUE(shown);
    if (!shown) return {};
    EXPECT_EQ(shown->w, width_);
    EXPECT_EQ(shown->h, height_);
    SDL_Surface* frame =
        SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* scaled =
        SDL_CreateRGBSurfaceWithFormat(0, shown->w, shown->h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(scaled, nullptr, 0xff000000u);
    offscreen_.Draw(*engine_, *frame);
    engine::FrameScaler scaler(1080, 1920, shown->w, shown->h);
    scaler.Scale(*frame, {0, 0, 1080, 1920}, *scaled);
    Difference d = Compare(*shown, *scaled, scaler.area(),
                           engine::LabelInk::Shown(*engine_, shown->w, shown->h));
    std::string name = Name(screen);
    if (!keep || keep(d)) {
      std::printf("%s: %s\n", name.c_str(), d.Describe().c_str());
      IMG_SavePNG(shown, (keep_.dir() / (name + "_window.png")).c_str());
      IMG_SavePNG(scaled, (keep_.dir() / (name + "_reference.png")).c_str());
    }
    SDL_FreeSurface(frame);
    SDL_FreeSurface(scaled);
    return d;
  }
  std::string Name(const std::string& screen) const {
    return screen + "_" + std::to_string(width_) + "x" + std::to_string(height_);
  }

  GameProcess keep_{"window_pictures"};
  // The frame's own renderer, kept with the pictures it has painted.
  engine::Renderer2D offscreen_;
  engine::WindowBackend* window_ = nullptr;
  std::unique_ptr<engine::Engine> engine_;
  int width_ = 0;
  int height_ = 0;
};

struct Size {
  int w, h;
};
// The default windows of displays 800, 1100 and 1200 pixels high, the screen's own size, and a
// wide window with a letterbox at the sides.
#if defined(__SANITIZE_ADDRESS__)
// The sanitizers look for memory faults, which every size meets alike, and run ten times slower:
// there the smallest default window and the wide one do.
const Size kSizes[] = {{405, 720}, {1190, 1000}};
constexpr int kTurnFrameStep = 6;
#else
const Size kSizes[] = {{405, 720}, {556, 990}, {607, 1080}, {1080, 1920}, {1190, 1000}};
constexpr int kTurnFrameStep = 2;
#endif

TEST_F(WindowPicture, MatchesTheScreenshotScaledToTheWindowOnEveryScreen) {
  for (Size size : kSizes) {
    Open(size.w, size.h);
    if (HasFatalFailure()) return;
    eng().LoadScene("MainScenen");
    // Long enough for the ads to load (half a second).
    Frames(70);
    Check("menu");

    Click("LANGUAGEPannelOpen");
    ASSERT_TRUE(Shown("MainLocalPannel")) << Name("language");
    Check("language");
    Click("Laguagebuttn2");
    ASSERT_TRUE(Shown("MainLocalYesNoPannel")) << Name("language_confirmation");
    Check("language_confirmation");
    Hide("MainLocalYesNoPannel");
    Hide("MainLocalPannel");

    Click("MainSetting");
    ASSERT_TRUE(Shown("SettingPanel")) << Name("settings");
    Check("settings");
    Click("MainHelpLinkBtn");
    ASSERT_TRUE(Shown("HelpPannel")) << Name("help");
    Check("help");
    Hide("HelpPannel");
    Hide("SettingPanel");

    Click("MainQuitPannelButton");
    ASSERT_TRUE(Shown("MainQuitPannel")) << Name("quit");
    Check("quit");
    Hide("MainQuitPannel");

    Click("RewardBtn1");
    auto& sdk = eng().GetModule<engine::AdSdk>();
    ASSERT_EQ(sdk.adsOnScreen(), 1) << Name("ad");
    Check("full_screen_ad");
    ClickAt(engine::AdSdk::CloseButton(1080, 1920).center());
    ASSERT_EQ(sdk.adsOnScreen(), 0) << Name("ad");
    ASSERT_TRUE(Shown("RewardPannel1")) << Name("reward");
    Check("reward");
    Hide("RewardPannel1");

    eng().LoadScene("Stage1");
    Frames(20);
    Check("stage1");
    // The pinwheel turns about its upright axis: facing, squeezed, edge-on, turning back.
    for (int step = 0; step < 6; ++step) {
      Frames(9);
      Check("pinwheel" + std::to_string(step), 10);
    }
    eng().LoadScene("Stage4");
    Frames(20);
    Check("stage4");

    eng().LoadScene("Stage6");
    Frames(20);
    Check("book_spread");
    // The right page's corner dragged half across: the page mid-curl.
    SDL_Point p = WindowPoint({1000, 1100}, width_, height_);
    Mouse(SDL_MOUSEBUTTONDOWN, p);
    Frames(1);
    for (float x = 1000; x > 560; x -= 40) {
      Mouse(SDL_MOUSEMOTION, WindowPoint({x, 1000}, width_, height_));
      Frames(1);
    }
    Check("book_mid_curl");
    Mouse(SDL_MOUSEBUTTONUP, WindowPoint({560, 1000}, width_, height_));
    Frames(60);
    // Turning by itself, caught at points of its turn.
    Click("AutoBtn");
    for (int step = 0; step < 3; ++step) {
      Frames(7);
      Check("book_turning" + std::to_string(step), 10);
    }
    engine_.reset();
  }
}

// The share of the window's screen part that the display shows pure black, from a capture of the
// display's own pixels; -1 when it cannot be captured.
double DisplayedBlack(SDL_Window* window, const std::string& file) {
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window, &x, &y);
  SDL_GetWindowSize(window, &w, &h);
  std::string grab = "import -window root " + file + " 2>/dev/null";
  if (std::system(grab.c_str()) != 0) return -1;
  SDL_Surface* raw = IMG_Load(file.c_str());
  if (!raw) return -1;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  engine::FrameScaler scaler(1080, 1920, w, h);
  const SDL_Rect& a = scaler.area();
  long black = 0, n = 0;
  for (int py = y + a.y; py < std::min(y + a.y + a.h, s->h); ++py) {
    for (int px = x + a.x; px < std::min(x + a.x + a.w, s->w); ++px, ++n) {
      uint32_t p = static_cast<const uint32_t*>(s->pixels)[py * (s->pitch / 4) + px];
      black += (p & 0xffffff) == 0;
    }
  }
  SDL_FreeSurface(s);
  return n ? static_cast<double>(black) / n : -1;
}

// A resize shows the last picture scaled into the window until the next is drawn at the new size:
// the frames right after it are the same screen, never a black one, and a click queued behind the
// size change goes through the new layout.
TEST_F(WindowPicture, AResizeKeepsThePictureAndTheClickAfterItUsesTheNewLayout) {
  if (std::system("command -v import >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "ImageMagick's import is missing (Debian package imagemagick)";
  }
  Open(556, 990);
  if (HasFatalFailure()) return;
  // All of the window on the display, to capture it.
  SDL_SetWindowPosition(window_->window(), 0, 0);
  eng().LoadScene("MainScenen");
  Frames(40);
  // The screen as it stands, held still so that only the resizes change the window.
  eng().set_time_scale(0.0f);
  Frames(10);
  for (Size size : {Size{405, 720}, Size{1190, 1000}, Size{460, 818}, Size{607, 1080}}) {
    Resize(size.w, size.h);
    for (int i = 0; i < 10; ++i) {
      Frames(1);
      if (size.h <= 1024) {
        std::string file = (keep_.dir() / "display.png").string();
        double black = DisplayedBlack(window_->window(), file);
        EXPECT_GE(black, 0.0) << "no capture of the display";
        EXPECT_LT(black, 0.2) << Name("display_after_resize") << ", frame " << i;
      }
      Difference d = Against("menu_resized" + std::to_string(i));
      // Scaled from another size, the picture is softer than one drawn at this size.
      EXPECT_LT(d.mean, 10.0) << Name("menu_resized" + std::to_string(i)) << ": " << d.Describe();
      EXPECT_EQ(d.letterbox, 0) << Name("menu_resized" + std::to_string(i));
    }
    Frames(10);
    Difference d = Against("menu_after_resize");
    EXPECT_LT(d.mean, 6.0) << Name("menu_after_resize") << ": " << d.Describe();
  }
  eng().set_time_scale(1.0f);
  // The language button of the 607 x 1080 layout is letterbox in a 1190 x 1000 window; the size
  // change comes first in the queue.
  SDL_Point old = WindowPoint(Centre("LANGUAGEPannelOpen"), 607, 1080);
  engine::FrameScaler wide(1080, 1920, 1190, 1000);
  ASSERT_LT(old.x, wide.area().x);
  SDL_SetWindowSize(window_->window(), 1190, 1000);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(window_->window());
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  e.window.data1 = 1190;
  e.window.data2 = 1000;
  SDL_PushEvent(&e);
  Mouse(SDL_MOUSEBUTTONDOWN, old);
  Mouse(SDL_MOUSEBUTTONUP, old);
  width_ = 1190;
  height_ = 1000;
  Frames(10);
  EXPECT_FALSE(Shown("MainLocalPannel")) << "the click went through the old layout";
}

}  // namespace

namespace {

// The sizes a turn of the book is followed at, frame by frame, and which frames are checked.
#if defined(__SANITIZE_ADDRESS__)
// A fixed sample there: every fourth frame at the smallest size, every ninth at the others.
struct TurnSize {
  Size size;
  int step;
};
const TurnSize kTurnSizes[] = {{{405, 720}, 4}, {{556, 990}, 9}, {{607, 1080}, 9}};
#else
struct TurnSize {
  Size size;
  int step;
};
const TurnSize kTurnSizes[] = {{{405, 720}, 1}, {{556, 990}, 1}, {{607, 1080}, 1}};
#endif

// Turns of the book as the window shows them while the page moves, each frame as it is drawn:
// a turn by the auto button, a corner dragged across and let go, and a left page lifted and let
// go to fall back. At no point does a row or column of the page beneath, or of what lies behind
// the book, show along any of the book's edges.
TEST_F(WindowPicture, EveryFrameOfATurnShowsTheBookAsTheFrameDoes) {
  for (const TurnSize& turn : kTurnSizes) {
    Open(turn.size.w, turn.size.h);
    if (HasFatalFailure()) return;
    eng().LoadScene("Stage6");
    Frames(20);
    int frame = 0, failed = 0;
    // Runs n frames, checking each one the size's sample takes.
    auto follow = [&](const std::string& what, int n) {
      for (int i = 0; i < n; ++i) {
        Frames(1);
        if (frame++ % turn.step != 0) continue;
        const std::string screen = what + std::to_string(i);
        Difference d = Against(screen, [](const Difference& found) { return !Close(found); });
        // The first few that differ say enough.
        if (!Close(d) && ++failed <= 10) ExpectClose(d, Name(screen));
      }
    };
    auto drag = [&](const std::string& what, glm::vec2 from, glm::vec2 to, int frames) {
      Mouse(SDL_MOUSEMOTION, WindowPoint(from, width_, height_));
      Mouse(SDL_MOUSEBUTTONDOWN, WindowPoint(from, width_, height_));
      follow(what, 1);
      for (int i = 1; i <= frames; ++i) {
        Mouse(SDL_MOUSEMOTION,
              WindowPoint(from + (to - from) * (static_cast<float>(i) / frames), width_, height_));
        follow(what, 1);
      }
      Mouse(SDL_MOUSEBUTTONUP, WindowPoint(to, width_, height_));
      follow(what + "_let_go", 30);
    };

    // The auto button: its press, the turn and the next spread, then stopped there.
    const SDL_Point autoBtn = WindowPoint(Centre("AutoBtn"), width_, height_);
    Mouse(SDL_MOUSEBUTTONDOWN, autoBtn);
    follow("auto_press", 1);
    Mouse(SDL_MOUSEBUTTONUP, autoBtn);
    follow("auto_turn", 75);
    Click("STOPbtn");
    Frames(90);
    // The right page's corner dragged across the book and let go past the spine: it turns on.
    drag("drag_right", {1000, 620}, {100, 740}, 30);
    // The left page's corner lifted a little and let go: it falls back.
    drag("drag_left", {80, 640}, {300, 700}, 12);
    std::printf("%s: %d of %d frames differ\n", Name("turn").c_str(), failed,
                (frame + turn.step - 1) / turn.step);
    engine_.reset();
  }
}

}  // namespace
