// The end-of-frame commit of a busy frame: 50 changed keys written to a store file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/settings_store.h"

namespace {

namespace fs = std::filesystem;

void BM_CommitFrameOf50ChangedKeys(benchmark::State& state) {
  std::string dir = (fs::temp_directory_path() / "settings_store_bench.XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  {
    const auto store = engine::SettingsStore::OpenFile(dir + "/prefs.db", nullptr);
    std::vector<std::string> keys;
    for (int i = 1; i <= 50; ++i) keys.push_back("StagePoint" + std::to_string(i));
    for (const std::string& key : keys) store->SetInt(key, 0);
    store->CommitFrame();
    int frame = 0;
    for (auto _ : state) {
      ++frame;
      state.PauseTiming();
      for (const std::string& key : keys) store->SetInt(key, frame);
      state.ResumeTiming();
      store->CommitFrame();
    }
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_CommitFrameOf50ChangedKeys)->Unit(benchmark::kMicrosecond);

}  // namespace
