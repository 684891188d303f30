// The end-of-frame commit of a busy frame: 50 changed keys written to a store file, with
// the file free and with another process holding its write lock (the commit must then give up
// at once, not wait, so the frame costs about what a free one does).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/settings_store.h"

namespace {

namespace fs = std::filesystem;

// Another process holding the store's write lock until it is let go.
class LockingProcess {
 public:
  explicit LockingProcess(const std::string& path) {
    int ready[2], hold[2];
    if (pipe(ready) != 0 || pipe(hold) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(hold[1]);
      sqlite3* db = nullptr;
      sqlite3_open(path.c_str(), &db);
      const char ok =
          sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK ? '1' : '0';
      if (write(ready[1], &ok, 1) != 1) _exit(1);
      char byte;
      while (read(hold[0], &byte, 1) > 0) {
      }
      _exit(0);  // the lock goes with the process
    }
    close(ready[1]);
    close(hold[0]);
    hold_ = hold[1];
    char ok = '0';
    locked_ = read(ready[0], &ok, 1) == 1 && ok == '1';
    close(ready[0]);
  }
  ~LockingProcess() {
    if (pid_ <= 0) return;
    close(hold_);
    waitpid(pid_, nullptr, 0);
  }
  bool locked() const { return locked_; }

 private:
  pid_t pid_ = -1;
  int hold_ = -1;
  bool locked_ = false;
};

void CommitFrameOf50ChangedKeys(benchmark::State& state, bool locked) {
  std::string dir = (fs::temp_directory_path() / "settings_store_bench.XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  const std::string path = dir + "/prefs.db";
  {
    int problems = 0;
    const auto store =
        engine::SettingsStore::OpenFile(path, [&problems](const std::string&) { ++problems; });
    std::vector<std::string> keys;
    for (int i = 1; i <= 50; ++i) keys.push_back("StagePoint" + std::to_string(i));
    for (const std::string& key : keys) store->SetInt(key, 0);
    store->CommitFrame();
    std::unique_ptr<LockingProcess> other;
    if (locked) {
      other = std::make_unique<LockingProcess>(path);
      if (!other->locked()) state.SkipWithError("the other process could not take the lock");
    }
    int frame = 0;
    for (auto _ : state) {
      ++frame;
      state.PauseTiming();
      for (const std::string& key : keys) store->SetInt(key, frame);
      state.ResumeTiming();
      store->CommitFrame();
    }
    state.counters["problem_lines"] = problems;
    other.reset();
  }
  fs::remove_all(dir);
}

void BM_CommitFrameOf50ChangedKeys(benchmark::State& state) {
  CommitFrameOf50ChangedKeys(state, false);
}
BENCHMARK(BM_CommitFrameOf50ChangedKeys)->Unit(benchmark::kMicrosecond);

void BM_CommitFrameOf50ChangedKeysWhileLocked(benchmark::State& state) {
  CommitFrameOf50ChangedKeys(state, true);
}
BENCHMARK(BM_CommitFrameOf50ChangedKeysWhileLocked)->Unit(benchmark::kMicrosecond);

}  // namespace
