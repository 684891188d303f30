// Drawing with the software renderer at the screen's 1080 x 1920: one frame of a stage in play
// (target: under 8 ms), and start-up to the first drawn frame of the main menu (target: under
// 300 ms), fonts and sprites made from nothing.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "game/build_list.h"
#include "platform/drawing/renderer_2d.h"
#include "platform/engine.h"
#include "platform/settings_store.h"

namespace {

std::unique_ptr<engine::Engine> MakeEngine() {
  engine::EngineConfig config;
  config.echo_log = false;
  config.store = engine::SettingsStore::InMemory();
  config.store->SetInt("AgreeSceneCheck", 1);
  auto eng = std::make_unique<engine::Engine>(std::move(config));
  eng->SetBuildList(game::BuildList::Scenes());
  return eng;
}

SDL_Surface* MakeFrame() {
  return SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
}

void BM_StageFrameDrawn(benchmark::State& state) {
  auto eng = MakeEngine();
  eng->LoadScene("Stage10");
  for (int i = 0; i < 30; ++i) eng->RunFrame();
  engine::Renderer2D renderer;
  SDL_Surface* frame = MakeFrame();
  renderer.Draw(*eng, *frame);  // sprites and labels painted once, as in the first frame
  for (auto _ : state) {
    eng->RunFrame();
    renderer.Draw(*eng, *frame);
    benchmark::DoNotOptimize(frame->pixels);
  }
  SDL_FreeSurface(frame);
}
BENCHMARK(BM_StageFrameDrawn)->Unit(benchmark::kMillisecond);

void BM_StartUpToFirstMenuFrame(benchmark::State& state) {
  for (auto _ : state) {
    auto eng = MakeEngine();
    eng->LoadScene(game::kConsentIndex);
    // The consent scene finds the consent stored and loads the menu.
    while (!eng->activeScene() || eng->activeScene()->buildIndex() != game::kMainMenuIndex) {
      eng->RunFrame();
    }
    engine::Renderer2D renderer;
    SDL_Surface* frame = MakeFrame();
    renderer.Draw(*eng, *frame);
    benchmark::DoNotOptimize(frame->pixels);
    SDL_FreeSurface(frame);
  }
}
BENCHMARK(BM_StartUpToFirstMenuFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
