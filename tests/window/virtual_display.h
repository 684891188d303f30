#pragma once
// One virtual display (Xvfb) for the whole test program, started on a free display number.
// Started by hand rather than through xvfb-run, whose clean-up races with the server it stops.
#include <sys/types.h>

#include <string>

namespace engine {

class VirtualDisplay {
 public:
  static VirtualDisplay& Get();
  bool ok() const { return number_ >= 0; }
  int number() const { return number_; }
  // What a window run's command starts with.
  std::string Prefix() const;
  // Points this process's own windows at the display, with no sound device.
  void UseHere() const;
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

 private:
  VirtualDisplay();
  pid_t pid_ = -1;
  int number_ = -1;
};

}  // namespace engine
