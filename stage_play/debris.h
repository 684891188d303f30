#pragma once
// A short-lived object: gone 0.73 seconds after it starts.
#include "platform/object.h"

class Debris : public engine::Script<Debris> {
 public:
  static constexpr const char* kClassName = "Debris";
  void Start() override;
};
