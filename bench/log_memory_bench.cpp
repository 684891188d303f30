// Peak memory of the game's own log over a long run: the 3D prototype with the mouse held logs a
// line every frame. Each run goes in a child process of its own, with standard output thrown
// away, so its peak resident size is its alone; a long run should stay within a few MB of a
// short one.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "game/build_list.h"
#include "platform/engine.h"
#include "platform/settings_store.h"  // EngineConfig owns one

namespace {

// Plays `frames` frames with the mouse held and returns the child's peak resident size in KB,
// or -1 when the child failed.
long PeakKilobytes(long frames) {
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, STDOUT_FILENO) < 0) _exit(3);
    {
      engine::EngineConfig config;  // the game's log: echoed, nothing kept
      engine::Engine eng(std::move(config));
      eng.SetBuildList(game::BuildList::Scenes());
      eng.LoadScene("Prototype3D");
      eng.ApplySceneLoad();
      auto& backend = static_cast<engine::VirtualBackend&>(eng.backend());
      backend.pending.push_back([](engine::InputState& in) {
        in.pointer = {100.0f, 1000.0f};
        in.MouseDown(0);
      });
      for (long i = 0; i < frames; ++i) eng.RunFrame();
    }
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  return usage.ru_maxrss;
}

void BM_LogPeakMemoryOverALongRun(benchmark::State& state) {
  const long frames = state.range(0);
  long short_kb = 0, long_kb = 0;
  for (auto _ : state) {
    short_kb = PeakKilobytes(1000);
    long_kb = PeakKilobytes(frames);
  }
  if (short_kb < 0 || long_kb < 0) {
    state.SkipWithError("a measuring run failed");
    return;
  }
  state.counters["short_run_peak_MB"] = short_kb / 1024.0;
  state.counters["long_run_peak_MB"] = long_kb / 1024.0;
  state.counters["growth_MB"] = (long_kb - short_kb) / 1024.0;
}
BENCHMARK(BM_LogPeakMemoryOverALongRun)->Arg(1000000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
