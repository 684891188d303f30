#pragma once
// Tells the log when an idle platform touches it.
#include "platform/object.h"
#include "platform/physics2d.h"

class PlatformCtr : public engine::Script<PlatformCtr> {
 public:
  static constexpr const char* kClassName = "PlatformCtr";
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};
