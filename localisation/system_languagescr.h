#pragma once
// A component that scenes may carry; it does nothing.
#include "platform/object.h"

class SystemLanguagescr : public engine::Script<SystemLanguagescr> {
 public:
  static constexpr const char* kClassName = "SystemLanguagescr";
};
