// Runs the game binary as the player would start it, on a store in a folder of its own.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

class GameProcess {
 public:
  struct Result {
    std::string output;  // standard output and standard error, interleaved as written
    int exitCode = -1;   // -1 when the game did not exit by itself
  };

  // The folder lands in the system's temporary folder, named after `name`.
  explicit GameProcess(const std::string& name = "game") {
    std::string pattern = (std::filesystem::temp_directory_path() / (name + "_XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a folder from " + pattern);
    }
    dir_ = pattern;
  }
  ~GameProcess() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  std::string store() const { return (dir_ / "store.db").string(); }

  // Sees the whole output so far each time more arrives, while the game still runs.
  using Watch = std::function<void(const std::string& output)>;

  // One run on this folder's store; `prefix` goes before the binary (environment, a wrapper).
  Result Run(const std::string& options, const std::string& prefix = "",
             const Watch& watch = {}) const {
    std::string cmd =
        prefix + std::string(STAR_BINARY) + " --store " + store() + " " + options + " 2>&1";
    Result run;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buf;
    // fread would wait for a full buffer; read hands over what has come.
    for (ssize_t n; (n = read(fileno(pipe), buf.data(), buf.size())) > 0;) {
      run.output.append(buf.data(), static_cast<size_t>(n));
      if (watch) watch(run.output);
    }
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }

  // The script goes to a file in the folder, replacing the one of an earlier play.
  Result Play(const std::string& options, const std::string& script, const std::string& prefix = "",
              const Watch& watch = {}) const {
    std::filesystem::path file = dir_ / "script.txt";
    std::ofstream(file) << script;
    return Run(options + " --script " + file.string(), prefix, watch);
  }

 private:
  std::filesystem::path dir_;
};
