// One frame of stage 10 as the build makes it, physics included: the player bouncing on the
// pit's pad, the money resting on its ledges, every script of the stage running.
#include <benchmark/benchmark.h>

#include "game/build_list.h"
#include "platform/engine.h"
#include "platform/settings_store.h"  // EngineConfig owns one
#include "platform/transform.h"
#include "stage_play/player_ctrl.h"

namespace {

void BM_StageTenFrame(benchmark::State& state) {
  engine::EngineConfig config;
  config.echo_log = false;
  engine::Engine eng(std::move(config));
  eng.SetBuildList(game::BuildList::Scenes());
  eng.LoadScene(10);
  eng.RunFrame();
  engine::GameObject* player = eng.Find("Player").get();
  glm::vec3 pad = eng.Find("BouncePad0")->transform().position();
  player->transform().SetPosition(pad + glm::vec3(0.0f, 1.5f, 0.0f));
  // However long the run, the countdown must not freeze the stage.
  player->FindComponent<PlayerCtrl>()->GameTimer = 1e9f;
  for (int i = 0; i < 120; ++i) eng.RunFrame();
  for (auto _ : state) eng.RunFrame();
  if (eng.time_scale() != 1.0f) state.SkipWithError("the stage stopped");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StageTenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
