#pragma once
// A component that scenes may carry; it does nothing.
#include "platform/object.h"

class local : public engine::Script<local> {
 public:
  static constexpr const char* kClassName = "local";
};
