#include <csignal>

#include "game/app.h"

int main(int argc, char** argv) {
  // Past a file-size limit a write then fails with EFBIG, which the store reports and the exit
  // status tells, instead of the signal ending the game without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  // A closed standard output (`| head -1`) must not end the run before its last save: writes
  // then fail with EPIPE, which the log takes as the reader having gone.
  std::signal(SIGPIPE, SIG_IGN);
  return game::App::Run({argv + 1, argv + argc});
}
