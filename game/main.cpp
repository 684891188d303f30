#include <csignal>

#include "game/app.h"

int main(int argc, char** argv) {
  // Past a file-size limit a write then fails with EFBIG, which the store reports and the exit
  // status tells, instead of the signal ending the game without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  return game::App::Run({argv + 1, argv + argc});
}
