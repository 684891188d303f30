// Peak memory of one process that relaunches the app on Android again and again, as a language
// change does. Each run goes in a child process of its own, with standard output thrown away, so
// its peak resident size is its alone; ten times the relaunches should take about the same.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/app.h"

namespace {

namespace fs = std::filesystem;

// Agrees once, then changes the language `relaunches` times (each change relaunches the app)
// in `steps` steps of four commands; the steps left over only run frames, so that every script
// of as many steps holds as much.
std::string RelaunchScript(long steps, long relaunches) {
  std::string s = "frames 3\nclick agreeBtn1\nclick agreeBtn2\nframes 3\n";
  for (long i = 0; i < steps; ++i) {
    if (i >= relaunches) {
      s += "frames 10\nframes 1\nframes 1\nframes 1\n";
      continue;
    }
    s += "frames 10\nclick LANGUAGEPannelOpen\n";
    s += i % 2 ? "click FRENCHLANGUAGE\n" : "click GERMANLANGUAGE\n";
    s += "click LanguageOK\n";
  }
  return s;
}

// The child's peak resident size in KB, or -1 when it failed.
long PeakKilobytes(long steps, long relaunches) {
  std::string pattern = (fs::temp_directory_path() / "relaunch_bench_XXXXXX").string();
  if (!mkdtemp(pattern.data())) return -1;
  const fs::path dir = pattern;
  std::ofstream(dir / "script.txt") << RelaunchScript(steps, relaunches);
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, STDOUT_FILENO) < 0) _exit(3);
    int code =
        game::App::Run({"--headless", "--platform", "android", "--store",
                        (dir / "store.db").string(), "--script", (dir / "script.txt").string()});
    std::fflush(stdout);
    _exit(code);
  }
  int status = 0;
  rusage usage{};
  const bool ok =
      wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::error_code ec;
  fs::remove_all(dir, ec);
  return ok ? usage.ru_maxrss : -1;
}

void BM_RelaunchPeakMemory(benchmark::State& state) {
  const long relaunches = state.range(0);
  long few_kb = 0, many_kb = 0;
  for (auto _ : state) {
    few_kb = PeakKilobytes(relaunches, relaunches / 10);
    many_kb = PeakKilobytes(relaunches, relaunches);
  }
  if (few_kb < 0 || many_kb < 0) {
    state.SkipWithError("a measuring run failed");
    return;
  }
  state.counters["few_relaunches_peak_MB"] = few_kb / 1024.0;
  state.counters["many_relaunches_peak_MB"] = many_kb / 1024.0;
  state.counters["growth_MB"] = (many_kb - few_kb) / 1024.0;
}
BENCHMARK(BM_RelaunchPeakMemory)->Arg(3000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
