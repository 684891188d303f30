// A run whose standard output is closed (`star-stages ... | head -1` once head has gone) plays on
// to its end, saves what the script changed, and exits with its usual status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/settings_store.h"
#include "tests/scenarios/game_process.h"

namespace {

struct Ended {
  int exit_code = -1;  // -1 when a signal ended it
  int signal = 0;
  std::string errors;  // standard error
};

// Runs the game with its standard output on a pipe that nobody reads any more.
Ended RunIntoClosedPipe(const GameProcess& game, const std::string& script) {
  const std::string script_file = (game.dir() / "script.txt").string();
  const std::string error_file = (game.dir() / "stderr.txt").string();
  std::ofstream(script_file) << script;
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  close(fds[0]);
  const std::string store = game.store();
  std::vector<const char*> argv = {STAR_BINARY, "--headless",        "--store", store.c_str(),
                                   "--script",  script_file.c_str(), nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    // The test's own SIGPIPE handling must not decide the game's.
    signal(SIGPIPE, SIG_DFL);
    dup2(fds[1], STDOUT_FILENO);
    const int err = open(error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(err, STDERR_FILENO);
    execv(STAR_BINARY, const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  close(fds[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  Ended ended;
  if (WIFEXITED(status)) ended.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
  std::stringstream errors;
  errors << std::ifstream(error_file).rdbuf();
  ended.errors = errors.str();
  return ended;
}

TEST(ClosedOutputTest, TheRunGoesOnAndSavesWhatTheScriptChanged) {
  GameProcess game("closed_output");
  // The first dump is the first write to the closed output; the consent comes after it.
  const Ended ended = RunIntoClosedPipe(game,
                                        "dump\n"
                                        "click agreeBtn1\n"
                                        "click agreeBtn2\n"
                                        "frames 30\n"
                                        "dump-store\n");
  EXPECT_EQ(ended.signal, 0);
  EXPECT_EQ(ended.exit_code, 0) << ended.errors;
  EXPECT_EQ(ended.errors, "");
  auto store = engine::SettingsStore::OpenFile(game.store(), nullptr);
  EXPECT_EQ(store->GetInt("AgreeSceneCheck", -1), 1);
}

TEST(ClosedOutputTest, AFailingScriptStillEndsWithItsOwnStatus) {
  GameProcess game("closed_output");
  const Ended ended = RunIntoClosedPipe(game,
                                        "dump\n"
                                        "click agreeBtn1\n"
                                        "click agreeBtn2\n"
                                        "frames 30\n"
                                        "click NoSuchHandler\n");
  EXPECT_EQ(ended.signal, 0);
  EXPECT_EQ(ended.exit_code, 1) << ended.errors;
  // The error line, with nowhere else to go, reaches standard error.
  EXPECT_EQ(ended.errors, "ERROR: script line 5: no shown button bound to NoSuchHandler\n");
  auto store = engine::SettingsStore::OpenFile(game.store(), nullptr);
  EXPECT_EQ(store->GetInt("AgreeSceneCheck", -1), 1);
}

}  // namespace
