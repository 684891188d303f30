/*
 * Starts an Xvfb server on the first Get(), reads its display number back through a pipe and stops
 * it at program exit; with no server the number stays -1, so check ok() before Prefix() or
 * UseHere().
 */
#include "tests/window/virtual_display.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace engine {

VirtualDisplay& VirtualDisplay::Get() {
  static VirtualDisplay d;
  return d;
}

std::string VirtualDisplay::Prefix() const {
  // The display's system libraries (dbus) leak at exit: that is not ours to report.
  return "DISPLAY=:" + std::to_string(number_) +
         " SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ";
}

void VirtualDisplay::UseHere() const {
  setenv("DISPLAY", (":" + std::to_string(number_)).c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

VirtualDisplay::VirtualDisplay() {
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) return;
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
           "tcp", static_cast<char*>(nullptr));
    // Reached only when execlp fails; _exit skips the exit handlers inherited from the parent.
    _exit(127);
  }
  // While the parent holds a write end, a server that dies silently gives no end of file, and the
  // loop below would hang.
  close(fds[1]);
  std::string digits;
  char c;
  while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') digits.push_back(c);
  close(fds[0]);
  if (!digits.empty()) number_ = std::stoi(digits);
}

}  // namespace engine
