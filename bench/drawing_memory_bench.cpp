// The memory the drawing takes over a typical road, drawn every frame as the window draws it:
// the menu with its language, settings and quit panels, an ordinary stage, a ball stage, and
// pages turned in the book. Reports the process's peak resident size (target: under 80 MB for
// the whole window, whose own frame and texture add about 17 MB) and the two caches.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "game/build_list.h"
#include "platform/drawing/renderer_2d.h"
#include "platform/engine.h"
#include "platform/settings_store.h"
#include "stage_play/book.h"

namespace {

// The peak resident size of this process in MB, from /proc.
double PeakMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0.0;
}

void BM_DrawingMemoryOverARoad(benchmark::State& state) {
  for (auto _ : state) {
    engine::EngineConfig config;
    config.echo_log = false;
    config.store = engine::SettingsStore::InMemory();
    config.store->SetInt("AgreeSceneCheck", 1);
    engine::Engine eng(std::move(config));
    eng.SetBuildList(game::BuildList::Scenes());
    engine::Renderer2D renderer;
    SDL_Surface* frame =
        SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) {
        eng.RunFrame();
        renderer.Draw(eng, *frame);
      }
    };
    eng.LoadScene(game::kMainMenuIndex);
    frames(60);
    for (const char* panel : {"MainLocalPannel", "SettingPanel", "MainQuitPannel"}) {
      eng.Find(panel)->SetActive(true);
      frames(30);
      eng.Find(panel)->SetActive(false);
    }
    eng.LoadScene("Stage1");
    frames(120);
    eng.LoadScene("Stage4");
    frames(60);
    eng.LoadScene("Stage6");
    frames(2);
    Book* book = eng.Find("BookPanel")->FindComponent<Book>();
    for (int turn = 0; turn < 6 && book; ++turn) {
      glm::vec3 c = book->BookPanel->position();
      book->OnMouseDragRightPage();
      for (int i = 0; i <= 20; ++i) {
        eng.input().pointer = {c.x + 450.0f - 45.0f * i, c.y - 250.0f};
        frames(1);
      }
      book->OnMouseRelease();
      frames(40);
    }
    SDL_FreeSurface(frame);
    state.counters["peak_rss_mb"] = PeakMegabytes();
    state.counters["sprite_cache_mb"] = renderer.sprites().bytes() / 1048576.0;
    state.counters["text_cache_mb"] = renderer.text().bytes() / 1048576.0;
  }
}
BENCHMARK(BM_DrawingMemoryOverARoad)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
