// One frame of a scene of plain objects, each with one per-frame component doing nothing: the
// engine's own cost per frame, with nothing for the scripts to do.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine.h"
#include "platform/settings_store.h"  // EngineConfig owns one

namespace {

class Idle : public engine::Script<Idle> {
 public:
  static constexpr const char* kClassName = "Idle";
  void Update() override {}
};

void BM_FrameOfIdleObjects(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::EngineConfig config;
  config.echo_log = false;
  engine::Engine eng(std::move(config));
  eng.SetBuildList({{"Bench", [count](engine::Scene& scene) {
                       for (int i = 0; i < count; ++i) {
                         scene.CreateObject("Obj" + std::to_string(i)).AddComponent<Idle>();
                       }
                     }}});
  eng.LoadScene(0);
  eng.RunFrame();  // load, creation and start steps are not what is measured
  for (auto _ : state) eng.RunFrame();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameOfIdleObjects)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
