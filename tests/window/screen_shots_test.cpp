// Screenshots of the game's screens through its command line, checked for what must be on them,
// headless (offscreen drawing) and in a real window on a virtual display (Xvfb).
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>

#include "game/build_list.h"
#include "platform/ads.h"
#include "platform/drawing/renderer_2d.h"
#include "platform/drawing/sprite_library.h"
#include "platform/settings_store.h"
#include "platform/transform.h"
#include "platform/window/window_backend.h"
#include "tests/scenarios/game_process.h"
#include "tests/window/frame_scaler.h"
#include "tests/window/virtual_display.h"

// The display's system library (dbus) leaks at exit when a window opens in this process: not ours
// to report.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace {

namespace fs = std::filesystem;
using engine::SpriteLibrary;
using engine::VirtualDisplay;

enum class Mode { Headless, Window };

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  float cx() const { return x + w / 2; }
  float cy() const { return y + h / 2; }
};

// A screenshot, looked at in screen pixels (origin bottom left) as the game places things.
class Shot {
 public:
  explicit Shot(const fs::path& file) {
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) return;
    s_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
  }
  ~Shot() {
    if (s_) SDL_FreeSurface(s_);
  }
  Shot(const Shot&) = delete;
  Shot& operator=(const Shot&) = delete;
  bool ok() const { return s_ != nullptr; }
  int width() const { return s_->w; }
  int height() const { return s_->h; }
  uint32_t At(int x, int y) const {
    int row = s_->h - 1 - y;
    return static_cast<const uint32_t*>(
               s_->pixels)[static_cast<size_t>(row) * (s_->pitch / 4) + x] &
           0xffffff;
  }
  // Pixels within `tolerance` of an RGB colour inside a rectangle.
  int Count(const Rect& r, uint32_t rgb, int tolerance = 24) const {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y) {
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
        if (x >= 0 && y >= 0 && x < s_->w && y < s_->h && Near(At(x, y), rgb, tolerance)) ++n;
      }
    }
    return n;
  }
  static bool Near(uint32_t a, uint32_t b, int tolerance = 24) {
    for (int sh : {0, 8, 16}) {
      if (std::abs(static_cast<int>((a >> sh) & 0xff) - static_cast<int>((b >> sh) & 0xff)) >
          tolerance) {
        return false;
      }
    }
    return true;
  }
  bool SameAs(const Shot& o) const {
    if (s_->w != o.s_->w || s_->h != o.s_->h) return false;
    for (int y = 0; y < s_->h; ++y) {
      for (int x = 0; x < s_->w; ++x) {
        if (At(x, y) != o.At(x, y)) return false;
      }
    }
    return true;
  }

 private:
  SDL_Surface* s_ = nullptr;
};

const Rect kWholeScreen{0, 0, 1080, 1920};

class ScreenShots : public ::testing::TestWithParam<Mode> {
 protected:
  void SetUp() override {
    if (GetParam() == Mode::Window && !VirtualDisplay::Get().ok()) {
      GTEST_SKIP() << "Xvfb is missing (Debian package xvfb)";
    }
  }

  // Stores keys before the run, as earlier plays would have.
  void Store(std::initializer_list<std::pair<const char*, int>> keys) {
    auto store = engine::SettingsStore::OpenFile(game_.store(), [](const std::string&) {});
    for (auto& [k, v] : keys) store->SetInt(k, v);
    store->Save();
  }

  // Runs the game on a script; "@" in the script stands for this test's folder.
  std::string Play(std::string script, const std::string& options = "") {
    for (size_t p; (p = script.find('@')) != std::string::npos;)
      script.replace(p, 1, game_.dir().string());
    GameProcess::Result run = GetParam() == Mode::Headless
                                  ? game_.Play(options + " --headless", script)
                                  : game_.Play(options, script, VirtualDisplay::Get().Prefix());
    exit_code_ = run.exitCode;
    const std::string& out = run.output;
    if (GetParam() == Mode::Window) {
      // The run must have had its window, not fallen back to headless.
      EXPECT_EQ(out.find(": playing headless\n"), std::string::npos) << out.substr(0, 400);
      EXPECT_EQ(out.find("no display"), std::string::npos) << out.substr(0, 400);
    }
    return out;
  }

  // The screen rectangle of an object as the dump prints it.
  static Rect RectOf(const std::string& dump, const std::string& name) {
    std::regex re("\\n\\s+" + name + R"( [^\n]*rect=\(([-\d.]+),([-\d.]+),([-\d.]+),([-\d.]+)\))");
    std::smatch m;
    if (!std::regex_search(dump, m, re)) {
      ADD_FAILURE() << "no " << name << " in the dump";
      return {};
    }
    return {std::stof(m[1]), std::stof(m[2]), std::stof(m[3]), std::stof(m[4])};
  }

  GameProcess game_{"screens"};
  int exit_code_ = -1;
};

TEST_P(ScreenShots, ConsentScreenShowsTheTickOnlyOnceTicked) {
  std::string out = Play(R"(frames 2
screenshot @/before.png
click agreeBtn1
screenshot @/after.png
dump
)");
  ASSERT_EQ(exit_code_, 0) << out;
  Shot before(game_.dir() / "before.png"), after(game_.dir() / "after.png");
  ASSERT_TRUE(before.ok() && after.ok());
  EXPECT_EQ(after.width(), 1080);
  EXPECT_EQ(after.height(), 1920);
  const uint32_t tick = 0x2FA84F;
  Rect box1 = RectOf(out, "agreeBtn1"), box2 = RectOf(out, "agreeBtn2");
  EXPECT_EQ(before.Count(box1, tick), 0);
  EXPECT_GT(after.Count(box1, tick), 300);
  EXPECT_EQ(after.Count(box2, tick), 0);
  // The box itself is white under the mark.
  EXPECT_TRUE(Shot::Near(before.At(box2.cx(), box2.cy()), 0xFFFFFF));
  // The caption is drawn: light text pixels in its rectangle.
  EXPECT_GT(after.Count(RectOf(out, "agreeBtn1Caption"), 0xFFFFFF, 30), 200);
}

TEST_P(ScreenShots, MainMenuShowsEarnedStarsAndTheBanner) {
  Store({{"AgreeSceneCheck", 1},
         {"StageSwich1", 1},
         {"StagePoint1", 150},
         {"StageSwich2", 1},
         {"StagePoint2", 50}});
  std::string out = Play(R"(frames 60
dump
screenshot @/menu.png
)");
  ASSERT_EQ(exit_code_, 0) << out;
  Shot menu(game_.dir() / "menu.png");
  ASSERT_TRUE(menu.ok());
  auto star_at_centre = [&](const std::string& name) {
    Rect r = RectOf(out, name);
    return Shot::Near(menu.At(r.cx(), r.cy()), SpriteLibrary::kStarColour, 16);
  };
  // Stage 1 has three stars, stage 2 one, stage 3 none yet.
  for (const char* shown : {"StagrImg1", "StagrImg2", "StagrImg3", "StagrImg4"}) {
    EXPECT_TRUE(star_at_centre(shown)) << shown;
  }
  for (const char* hidden : {"StagrImg5", "StagrImg6", "StagrImg8", "StagrImg9"}) {
    EXPECT_FALSE(star_at_centre(hidden)) << hidden;
  }
  // Stage 4 is locked: its lock covers the button.
  Rect lock = RectOf(out, "stagelock4");
  EXPECT_FALSE(Shot::Near(menu.At(lock.cx(), lock.cy()), SpriteLibrary::kStarColour));
  // The banner loaded and sits across the top.
  ASSERT_NE(out.find("smart banner shown at the top"), std::string::npos);
  EXPECT_GT(menu.Count({0, 1920 - engine::Renderer2D::kBannerHeight + 8, 1080, 40}, 0xF7F7F7, 6),
            20000);
}

TEST_P(ScreenShots, StageInPlayThenItsPausePanel) {
  Store({{"AgreeSceneCheck", 1}});
  std::string out = Play(R"(frames 30
screenshot @/play.png
click STopBtn
dump
screenshot @/pause.png
)",
                         "--scene Stage1");
  ASSERT_EQ(exit_code_, 0) << out;
  Shot play(game_.dir() / "play.png"), pause(game_.dir() / "pause.png");
  ASSERT_TRUE(play.ok() && pause.ok());
  // The level is drawn through the camera: its three stars are on screen, nothing is left at
  // the clear colour in the middle.
  const Rect field{0, 300, 1080, 1400};
  EXPECT_GT(play.Count(field, SpriteLibrary::kStarColour, 12), 3 * 400);
  EXPECT_FALSE(Shot::Near(play.At(540, 960), engine::Renderer2D::kClearColour & 0xffffff, 4));
  // The move buttons carry their white arrows.
  EXPECT_GT(play.Count(RectOf(out, "MoveLeftButton"), 0xFFFFFF, 8), 1000);
  // Paused: the panel's card covers the level, its stars dimmed away beneath it.
  Rect box = RectOf(out, "StopPannelBox");
  EXPECT_EQ(pause.Count(field, SpriteLibrary::kStarColour, 12), 0);
  uint32_t card = pause.At(box.x + 40, box.y + 40);
  EXPECT_TRUE(Shot::Near(card, 0x27345C, 30)) << std::hex << card;
}

TEST_P(ScreenShots, BookMidTurnShowsTheTurningPageClipped) {
  Store({{"AgreeSceneCheck", 1}});
  std::string out = Play(R"(frames 10
screenshot @/still.png
press 900 1000
move 700 1000
move 500 1000
dump
screenshot @/turning.png
)",
                         "--scene Stage6");
  ASSERT_EQ(exit_code_, 0) << out;
  Shot still(game_.dir() / "still.png"), turning(game_.dir() / "turning.png");
  ASSERT_TRUE(still.ok() && turning.ok());
  const uint32_t paper = 0xFBF6EA;
  Rect book = RectOf(out, "BookPanel");
  EXPECT_GT(still.Count(book, paper, 6), 100000);
  EXPECT_GT(turning.Count(book, paper, 6), 100000);
  // The turning page reaches below the book, but the masks it turns in cut it off at the book's
  // edge: no paper beneath the book.
  Rect page = RectOf(out, "Right");
  ASSERT_LT(page.y, book.y - 50);
  Rect below{0, 0, 1080, book.y - 4};
  EXPECT_EQ(turning.Count(below, paper, 6), 0);
  // The fold changed the right-hand page.
  int changed = 0;
  for (int y = static_cast<int>(book.y); y < static_cast<int>(book.y + book.h); ++y) {
    for (int x = static_cast<int>(book.cx()); x < static_cast<int>(book.x + book.w); ++x) {
      if (!Shot::Near(still.At(x, y), turning.At(x, y), 8)) ++changed;
    }
  }
  EXPECT_GT(changed, 20000);
  // The curl and its shadow stay in the book: above it and its board (15 pixels round it), the
  // top bar is as it was, but for the countdown, which runs on.
  Rect timer = RectOf(out, "GameTimerText");
  int bar_changed = 0;
  for (int y = static_cast<int>(book.y + book.h + 20); y < 1920; ++y) {
    for (int x = 0; x < 1080; ++x) {
      bool in_timer =
          x >= timer.x && x < timer.x + timer.w && y >= timer.y - 10 && y < timer.y + timer.h + 10;
      if (!in_timer && still.At(x, y) != turning.At(x, y)) ++bar_changed;
    }
  }
  EXPECT_EQ(bar_changed, 0);
}

// Hebrew and Thai questions end in a "?" that their own fonts lack: it is drawn from one that has
// it, as a narrow mark, not as a box as wide as a letter.
TEST_P(ScreenShots, QuitQuestionInHebrewAndThaiEndsInAQuestionMarkNotABox) {
  for (const char* language : {"Hebrew", "Thai"}) {
    Store({{"AgreeSceneCheck", 1}});
    std::string out = Play(R"(frames 30
click MainQuitPannelButton
dump
screenshot @/quit.png
)",
                           std::string("--language ") + language);
    ASSERT_EQ(exit_code_, 0) << out;
    Shot quit(game_.dir() / "quit.png");
    ASSERT_TRUE(quit.ok());
    Rect label = RectOf(out, "GameEndText");
    // The columns of the label that carry text, and the widest gap between letters.
    std::vector<bool> inked(static_cast<size_t>(label.w), false);
    int top = 0, bottom = 1 << 20;
    for (int x = 0; x < static_cast<int>(label.w); ++x) {
      for (int y = static_cast<int>(label.y); y < static_cast<int>(label.y + label.h); ++y) {
        if (Shot::Near(quit.At(static_cast<int>(label.x) + x, y), 0xFFFFFF, 40)) {
          inked[static_cast<size_t>(x)] = true;
          top = std::max(top, y);
          bottom = std::min(bottom, y);
        }
      }
    }
    ASSERT_GT(top, bottom) << language << ": no text drawn";
    // The mark ends the sentence: leftmost in Hebrew, rightmost in Thai. Its ink spans a
    // narrow run of columns; a box would be a hollow rectangle half a line wide or more.
    bool rtl = std::string(language) == "Hebrew";
    int first = -1, last = -1;
    for (int i = 0; i < static_cast<int>(inked.size()); ++i) {
      int x = rtl ? i : static_cast<int>(inked.size()) - 1 - i;
      if (inked[static_cast<size_t>(x)]) {
        if (first < 0) first = x;
        last = x;
      } else if (first >= 0) {
        break;
      }
    }
    // A box's outline runs down both of its sides; a question mark's ends are short.
    int x0 = std::min(first, last), x1 = std::max(first, last);
    auto ink = [&](int x, int y) {
      return Shot::Near(quit.At(static_cast<int>(label.x) + x, y), 0xFFFFFF, 40);
    };
    int low = 1 << 20, high = 0;
    for (int x = x0; x <= x1; ++x) {
      for (int y = bottom; y <= top; ++y) {
        if (ink(x, y)) low = std::min(low, y), high = std::max(high, y);
      }
    }
    auto side = [&](int x) {
      int n = 0;
      for (int y = low; y <= high; ++y) n += ink(x, y) || ink(x + 1, y) || ink(x - 1, y);
      return n;
    };
    int height = high - low + 1;
    EXPECT_FALSE(side(x0 + 1) > height * 0.6 && side(x1 - 1) > height * 0.6)
        << language << ": the sentence ends in a box";
  }
}

TEST_P(ScreenShots, JumpingBallStageShowsTheBall) {
  Store({{"AgreeSceneCheck", 1}});
  std::string out = Play(R"(frames 20
screenshot @/ball.png
)",
                         "--scene Stage4");
  ASSERT_EQ(exit_code_, 0) << out;
  Shot ball(game_.dir() / "ball.png");
  ASSERT_TRUE(ball.ok());
  EXPECT_GT(ball.Count(kWholeScreen, SpriteLibrary::kBallColour, 10), 300);
  EXPECT_GT(ball.Count(kWholeScreen, SpriteLibrary::kStarColour, 12), 300);
}

TEST_P(ScreenShots, TheLanguageInUseIsDimmedInItsPanel) {
  Store({{"AgreeSceneCheck", 1}, {"LanguageStats", 1}});
  std::string out = Play(R"(frames 30
click LANGUAGEPannelOpen
dump
screenshot @/languages.png
)");
  ASSERT_EQ(exit_code_, 0) << out;
  Shot shot(game_.dir() / "languages.png");
  ASSERT_TRUE(shot.ok());
  // English is in use: its face is not drawn in the bright blue of the others.
  const uint32_t face = 0x3DA5E8;
  Rect in_use = RectOf(out, "Laguagebuttn1"), other = RectOf(out, "Laguagebuttn2");
  EXPECT_GT(shot.Count(other, face, 12), 10000);
  EXPECT_LT(shot.Count(in_use, face, 12), 500);
}

// The walker of the 3D prototype is drawn, on its ground, and the arrow keys move what is seen.
TEST_P(ScreenShots, PrototypeWalkerIsDrawnAndMovesWithTheArrowKeys) {
  Store({{"AgreeSceneCheck", 1}});
  std::string out = Play(R"(frames 20
screenshot @/before.png
key left down
frames 200
key left up
screenshot @/after.png
)",
                         "--scene Prototype3D");
  ASSERT_EQ(exit_code_, 0) << out;
  Shot before(game_.dir() / "before.png"), after(game_.dir() / "after.png");
  ASSERT_TRUE(before.ok() && after.ok());
  auto centre_x = [](const Shot& shot, int& count) {
    double sum = 0;
    count = 0;
    for (int y = 0; y < shot.height(); y += 2) {
      for (int x = 0; x < shot.width(); x += 2) {
        if (Shot::Near(shot.At(x, y), SpriteLibrary::kPlayerColour, 10)) {
          sum += x;
          ++count;
        }
      }
    }
    return count ? sum / count : 0.0;
  };
  int n_before = 0, n_after = 0;
  double x_before = centre_x(before, n_before), x_after = centre_x(after, n_after);
  EXPECT_GT(n_before, 2000);
  EXPECT_GT(n_after, 2000);
  // A slow walker: about 0.85 units in those frames, some 150 pixels here.
  EXPECT_LT(x_after, x_before - 80);
  // The 12 x 12 ground reaches both sides of the screen in front of the walker.
  const uint32_t grass = 0x55B865;
  EXPECT_GT(before.Count({0, 300, 100, 600}, grass, 10), 20000);
  EXPECT_GT(before.Count({980, 300, 100, 600}, grass, 10), 20000);
}

TEST_P(ScreenShots, AScreenshotThatCannotBeWrittenEndsTheRun) {
  std::string out = Play("screenshot @/no/such/folder/x.png\n");
  EXPECT_EQ(exit_code_, 1);
  EXPECT_NE(out.find("screenshot: cannot write"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Modes, ScreenShots, ::testing::Values(Mode::Headless, Mode::Window),
                         [](const auto& info) {
                           return info.param == Mode::Headless ? "Headless" : "Window";
                         });

// The window shows exactly what a headless run draws: the same script gives the same pixels.
TEST(WindowMatchesHeadless, SameScriptSamePixels) {
  if (!VirtualDisplay::Get().ok()) GTEST_SKIP() << "Xvfb is missing (Debian package xvfb)";
  GameProcess headless("same"), window("same");
  auto run = [](const GameProcess& game, const std::string& prefix, const std::string& flag) {
    std::string shot = (game.dir() / "shot.png").string();
    return game.Play(flag, "frames 40\nclick agreeBtn2\nscreenshot " + shot + "\n", prefix)
        .exitCode;
  };
  ASSERT_EQ(run(headless, "", "--headless"), 0);
  ASSERT_EQ(run(window, VirtualDisplay::Get().Prefix(), ""), 0);
  Shot a(headless.dir() / "shot.png"), b(window.dir() / "shot.png");
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_TRUE(a.SameAs(b));
}

// With no sound to be had, the window plays on silent and says so once on an error line.
TEST(WindowSound, NoSoundIsOneErrorLine) {
  if (!VirtualDisplay::Get().ok()) GTEST_SKIP() << "Xvfb is missing (Debian package xvfb)";
  GameProcess game("nosound");
  GameProcess::Result run =
      game.Play("", "frames 3\n", VirtualDisplay::Get().Prefix() + "SDL_AUDIODRIVER=none ");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  std::regex line(R"((^|\n)ERROR: no sound: [^\n]+\n)");
  EXPECT_TRUE(std::regex_search(run.output, line)) << run.output;
  EXPECT_EQ(run.output.find("star-stages: no sound"), std::string::npos) << run.output;
}

// A person's clicks and keys in the window, as the display sends them: the reward button shows
// the full-screen ad, which takes every click (the reward panel's exit beneath it does nothing)
// and closes there and then on a click on its close button, with no reward. Reward button 2's
// ad closes on the back key, which never reaches the menu's quit panel.
TEST(WindowInput, TheFullScreenAdTakesTheClicksAndKeysUntilClosed) {
  if (!VirtualDisplay::Get().ok()) GTEST_SKIP() << "Xvfb is missing (Debian package xvfb)";
  VirtualDisplay::Get().UseHere();
  std::string why;
  auto backend = engine::WindowBackend::Open(false, why);
  ASSERT_TRUE(backend) << why;
  // On a clock the test steps: however slow the machine, the ad is still up at the next click.
  backend->StepClock(1.0f / 60.0f);
  SDL_Window* window = backend->window();
  engine::EngineConfig config;
  config.echo_log = false;
  config.device.platform = engine::RuntimePlatform::Android;
  config.store = engine::SettingsStore::InMemory();
  config.store->SetInt("AgreeSceneCheck", 1);
  config.backend = std::move(backend);
  engine::Engine eng(std::move(config));
  eng.SetBuildList(game::BuildList::Scenes());
  eng.LoadScene("MainScenen");
  auto click = [&](glm::vec2 screen) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    engine::FrameScaler scaler(1080, 1920, ww, wh);
    float scale = scaler.area().w / 1080.0f;
    SDL_Event e{};
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 1;
    e.button.x = static_cast<int>(scaler.area().x + screen.x * scale);
    e.button.y = static_cast<int>(scaler.area().y + (1920.0f - screen.y) * scale);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      e.type = type;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      SDL_PushEvent(&e);
      eng.RunFrame();
    }
  };
  auto centre = [&](const char* name) {
    auto* rect = dynamic_cast<engine::RectTransform*>(&eng.Find(name)->transform());
    return rect ? rect->WorldBounds().center() : glm::vec2(-1.0f);
  };
  // Long enough for the ads to load (half a second).
  for (int i = 0; i < 60; ++i) eng.RunFrame();
  click(centre("RewardBtn1"));
  auto& sdk = eng.GetModule<engine::AdSdk>();
  ASSERT_EQ(sdk.adsOnScreen(), 1);
  click(centre("Reward1BtnExit"));
  EXPECT_EQ(sdk.adsOnScreen(), 1);
  EXPECT_TRUE(eng.Find("RewardPannel1")->activeSelf());
  click(engine::AdSdk::CloseButton(1080, 1920).center());
  EXPECT_EQ(sdk.adsOnScreen(), 0);
  click(centre("Reward1BtnExit"));
  EXPECT_FALSE(eng.Find("RewardPannel1")->activeSelf());

  click(centre("RewardBtn2"));
  ASSERT_EQ(sdk.adsOnScreen(), 1);
  SDL_Event key{};
  key.key.windowID = SDL_GetWindowID(window);
  key.key.keysym.sym = SDLK_ESCAPE;
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    key.type = type;
    key.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&key);
    eng.RunFrame();
  }
  EXPECT_EQ(sdk.adsOnScreen(), 0);
  eng.RunFrame();
  EXPECT_FALSE(eng.Find("MainQuitPannel")->activeSelf());

  std::string log;
  for (auto& l : eng.log().Lines()) log += l.text + "\n";
  EXPECT_NE(log.find("rewarded ad closed"), std::string::npos) << log;
  EXPECT_NE(log.find("HandleRewardedAdClosed event received"), std::string::npos) << log;
  EXPECT_EQ(log.find("HandleRewardedAdRewarded"), std::string::npos) << log;
  EXPECT_NE(log.find("interstitial ad closed"), std::string::npos) << log;
}

}  // namespace
