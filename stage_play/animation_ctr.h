#pragma once
// A component the scenes carry that has no behaviour.
#include "platform/object.h"

class AnimationCtr : public engine::Script<AnimationCtr> {
 public:
  static constexpr const char* kClassName = "AnimationCtr";
};
