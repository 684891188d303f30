// The game in its real window, paced as a person plays it. Every case reports the share of one
// core the whole process takes (utime + stime from /proc over the wall time of its measured
// window), the frames a second, and the worst frame from the moment its window opened, launch
// and scene loads included. It needs a display: bench/window_cpu.sh runs it on a virtual one of
// its own.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "game/build_list.h"
#include "platform/engine.h"
#include "platform/settings_store.h"
#include "platform/transform.h"
#include "platform/window/window_backend.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
  std::ifstream in("/proc/self/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The fields after the command name, which is in brackets: utime and stime are the 12th and
  // 13th of them.
  std::istringstream rest(all.substr(all.rfind(')') + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int i = 1; i <= 13 && rest >> field; ++i) {
    if (i == 12) utime = std::stod(field);
    if (i == 13) stime = std::stod(field);
  }
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The process's peak resident memory so far, in MB.
double PeakMegabytes() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

class WindowGame {
 public:
  explicit WindowGame(bool consented) {
    std::string why;
    auto backend = engine::WindowBackend::Open(false, why);
    if (!backend) return;
    window_ = backend.get();
    engine::EngineConfig config;
    config.echo_log = false;
    config.store = engine::SettingsStore::InMemory();
    if (consented) config.store->SetInt("AgreeSceneCheck", 1);
    config.backend = std::move(backend);
    engine_ = std::make_unique<engine::Engine>(std::move(config));
    engine_->SetBuildList(game::BuildList::Scenes());
  }
  bool ok() const { return engine_ != nullptr; }
  engine::Engine& engine() { return *engine_; }

  // One frame; its wall time in milliseconds.
  double Frame() {
    auto start = Clock::now();
    engine_->RunFrame();
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    worst_ms_ = std::max(worst_ms_, ms);
    if (ms > 50.0) ++over_50ms_;
    return ms;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Runs frames for a while on the real clock.
  void Run(double seconds) {
    auto t0 = Clock::now();
    while (std::chrono::duration<double>(Clock::now() - t0).count() < seconds) Frame();
  }
  void Load(const std::string& scene) {
    engine_->LoadScene(scene);
    Frames(2);
  }

  // Pointer events as the display sends them, at a point of the screen (origin bottom left).
  void Mouse(Uint32 type, glm::vec2 screen) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_->window(), &ww, &wh);
    float scale = std::min(ww / 1080.0f, wh / 1920.0f);
    float ox = (ww - 1080.0f * scale) / 2, oy = (wh - 1920.0f * scale) / 2;
    SDL_Event e{};
    e.type = type;
    int x = static_cast<int>(ox + screen.x * scale);
    int y = static_cast<int>(oy + (1920.0f - screen.y) * scale);
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = SDL_GetWindowID(window_->window());
      e.motion.x = x;
      e.motion.y = y;
      e.motion.state = held_ ? SDL_BUTTON_LMASK : 0;
    } else {
      e.button.windowID = SDL_GetWindowID(window_->window());
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
      held_ = type == SDL_MOUSEBUTTONDOWN;
    }
    SDL_PushEvent(&e);
  }
  // A click on a shown UI object, then a few frames for what it opens.
  bool Click(const std::string& name, int after = 10) {
    engine::Ref<engine::GameObject> g = engine_->Find(name);
    auto* rt = g ? dynamic_cast<engine::RectTransform*>(&g->transform()) : nullptr;
    if (!rt) return false;
    glm::vec2 c = rt->WorldBounds().center();
    Mouse(SDL_MOUSEBUTTONDOWN, c);
    Frame();
    Mouse(SDL_MOUSEBUTTONUP, c);
    Frames(after);
    return true;
  }
  bool Shown(const std::string& name) {
    engine::Ref<engine::GameObject> g = engine_->Find(name);
    return g && g->activeSelf();
  }
  // A stage still in play: its clock runs and no panel has stopped it.
  bool StageInPlay() {
    return engine_->time_scale() == 1.0f && !Shown("DeadPlatformPannel") && !Shown("EndPannel") &&
           !Shown("ClearPannel") && !Shown("StopPannel");
  }

  struct Cost {
    double cpu_share = 0;  // of one core
    double fps = 0;
    int slow_frames = 0;  // over 1/50 s
  };
  // Runs frames for a while, calling `each` before every frame.
  Cost Measure(double seconds, const std::function<void(int)>& each = {}) {
    double cpu0 = CpuSeconds();
    auto t0 = Clock::now();
    int frames = 0, slow = 0;
    double wall = 0;
    while (wall < seconds) {
      if (each) each(frames);
      double ms = Frame();
      if (ms > 20.0) ++slow;
      ++frames;
      wall = std::chrono::duration<double>(Clock::now() - t0).count();
    }
    return {(CpuSeconds() - cpu0) / wall, frames / wall, slow};
  }
  void Hide() { SDL_HideWindow(window_->window()); }
  double worst_ms() const { return worst_ms_; }
  int over_50ms() const { return over_50ms_; }

 private:
  engine::WindowBackend* window_ = nullptr;
  std::unique_ptr<engine::Engine> engine_;
  bool held_ = false;
  double worst_ms_ = 0;
  int over_50ms_ = 0;
};

// The worst frame since the window opened, and the process's peak memory so far.
void ReportFrames(benchmark::State& state, const WindowGame& game) {
  state.counters["worst_ms"] = game.worst_ms();
  state.counters["over_50ms"] = game.over_50ms();
  state.counters["peak_MB"] = PeakMegabytes();
}

void Report(benchmark::State& state, const WindowGame& game, const WindowGame::Cost& cost) {
  state.counters["cpu_pct"] = 100.0 * cost.cpu_share;
  state.counters["fps"] = cost.fps;
  state.counters["slow_frames"] = cost.slow_frames;
  ReportFrames(state, game);
}

constexpr double kSeconds = 6.0;

// The first seconds after the window opens on the menu, while its pictures are painted.
void BM_Launch(benchmark::State& state) {
  for (auto _ : state) {
    WindowGame game(true);
    if (!game.ok()) return state.SkipWithError("no display");
    game.engine().LoadScene("MainScenen");
    Report(state, game, game.Measure(3.0));
  }
}
BENCHMARK(BM_Launch)->Iterations(1)->Unit(benchmark::kSecond);

void BM_IdleMainMenu(benchmark::State& state) {
  for (auto _ : state) {
    WindowGame game(true);
    if (!game.ok()) return state.SkipWithError("no display");
    game.Load("MainScenen");
    game.Run(1.0);
    Report(state, game, game.Measure(kSeconds));
  }
}
BENCHMARK(BM_IdleMainMenu)->Iterations(1)->Unit(benchmark::kSecond);

// A stage in play with nothing pressed: the sky scrolls, the clock counts down, and the player
// stays alive for the whole window (checked, since a stopped stage would measure nothing).
void BM_StageInPlay(benchmark::State& state) {
  const std::string scene = "Stage" + std::to_string(state.range(0));
  for (auto _ : state) {
    WindowGame game(true);
    if (!game.ok()) return state.SkipWithError("no display");
    game.Load(scene);
    game.Run(0.5);
    WindowGame::Cost cost = game.Measure(kSeconds);
    if (!game.StageInPlay()) return state.SkipWithError("the stage stopped within the window");
    Report(state, game, cost);
  }
}
BENCHMARK(BM_StageInPlay)->Arg(1)->Arg(2)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);

// The book stage with its auto button turning page after page.
void BM_BookAutoTurning(benchmark::State& state) {
  for (auto _ : state) {
    WindowGame game(true);
    if (!game.ok()) return state.SkipWithError("no display");
    game.Load("Stage6");
    game.Run(0.5);
    if (!game.Click("AutoBtn", 2)) return state.SkipWithError("no auto button");
    WindowGame::Cost cost = game.Measure(kSeconds);
    if (!game.StageInPlay()) return state.SkipWithError("the stage stopped within the window");
    Report(state, game, cost);
  }
}
BENCHMARK(BM_BookAutoTurning)->Iterations(1)->Unit(benchmark::kSecond);

// The book with the right page's corner held and swept to and fro, never let go: always mid-turn.
void BM_BookMidTurn(benchmark::State& state) {
  for (auto _ : state) {
    WindowGame game(true);
    if (!game.ok()) return state.SkipWithError("no display");
    game.Load("Stage6");
    game.Run(0.5);
    game.Mouse(SDL_MOUSEBUTTONDOWN, {900, 1000});
    game.Frame();
    Report(state, game, game.Measure(kSeconds, [&](int i) {
      float x = 700.0f + 200.0f * static_cast<float>(std::sin(i * 0.05));
      game.Mouse(SDL_MOUSEMOTION, {x, 1000});
    }));
  }
}
BENCHMARK(BM_BookMidTurn)->Iterations(1)->Unit(benchmark::kSecond);

// Each of the menu's panels opened and closed, the first time and again.
void BM_MenuPanels(benchmark::State& state) {
  for (auto _ : state) {
    WindowGame game(true);
    if (!game.ok()) return state.SkipWithError("no display");
    game.Load("MainScenen");
    game.Run(1.0);
    bool ok = true;
    for (int round = 0; round < 2 && ok; ++round) {
      ok = game.Click("LANGUAGEPannelOpen") && game.Shown("MainLocalPannel") &&
           game.Click("LANGUAGEPannelExit") && !game.Shown("MainLocalPannel") &&
           game.Click("MainSetting") && game.Shown("SettingPanel") &&
           game.Click("MainSettingExit") && !game.Shown("SettingPanel") &&
           game.Click("MainQuitPannelButton") && game.Shown("MainQuitPannel") &&
           game.Click("MainQuitPannelExit") && !game.Shown("MainQuitPannel");
    }
    if (!ok) return state.SkipWithError("a panel did not open or close");
    ReportFrames(state, game);
  }
}
BENCHMARK(BM_MenuPanels)->Iterations(1)->Unit(benchmark::kSecond);

// Scene loads as a player makes them: menu to stage, stage to stage, stage to home.
void BM_SceneLoads(benchmark::State& state) {
  for (auto _ : state) {
    WindowGame game(true);
    if (!game.ok()) return state.SkipWithError("no display");
    game.Load("MainScenen");
    game.Run(1.0);
    bool ok = game.Click("stageBtn1", 60) && game.Click("PauseButton") &&
              game.Click("RestartAskButton") && game.Click("RestartYesButton", 60) &&
              game.StageInPlay() && game.Click("PauseButton") && game.Click("MenuAskButton") &&
              game.Click("HomeYesButton", 60) && game.Shown("MainLocalPannel") == false;
    game.engine().LoadScene("Stage4");
    game.Frames(60);
    game.engine().LoadScene("Stage6");
    game.Frames(60);
    game.engine().LoadScene("Stage10");
    game.Frames(60);
    if (!ok) return state.SkipWithError("a button of the road was not found");
    ReportFrames(state, game);
  }
}
BENCHMARK(BM_SceneLoads)->Iterations(1)->Unit(benchmark::kSecond);

// Hidden, in the middle of a stage: almost nothing, while the game's clock keeps to the real one.
void BM_HiddenStage(benchmark::State& state) {
  for (auto _ : state) {
    WindowGame game(true);
    if (!game.ok()) return state.SkipWithError("no display");
    game.Load("Stage1");
    game.Frames(30);
    game.Hide();
    game.Frames(5);
    double clock0 = game.engine().unscaled_time();
    WindowGame::Cost cost = game.Measure(kSeconds);
    // A hidden frame waits for the display on purpose, so its length says nothing here.
    state.counters["cpu_pct"] = 100.0 * cost.cpu_share;
    state.counters["fps"] = cost.fps;
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["game_clock_s"] = game.engine().unscaled_time() - clock0;
  }
}
BENCHMARK(BM_HiddenStage)->Iterations(1)->Unit(benchmark::kSecond);

// Consent, the main menu, the language panel, stage 1, and home again: the slowest frame.
void BM_TypicalRoad(benchmark::State& state) {
  for (auto _ : state) {
    WindowGame game(false);
    if (!game.ok()) return state.SkipWithError("no display");
    game.Load("Consent");
    bool ok = game.Click("agreeBtn1") && game.Click("agreeBtn2", 30) &&
              game.Click("LANGUAGEPannelOpen") && game.Click("LANGUAGEPannelExit") &&
              game.Click("stageBtn1", 60) && game.Click("PauseButton") &&
              game.Click("MenuAskButton") && game.Click("HomeYesButton", 60);
    if (!ok) return state.SkipWithError("a button of the road was not found");
    ReportFrames(state, game);
  }
}
BENCHMARK(BM_TypicalRoad)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
