#pragma once
// A decoration that turns about its own up axis, 80 degrees per second of frame time.
#include "platform/object.h"

class rotationscr : public engine::Script<rotationscr> {
 public:
  static constexpr const char* kClassName = "rotationscr";
  void Start() override;
  void Update() override;

 private:
  float RotateSpeed = 0.0f;
};
