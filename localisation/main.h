#pragma once
// Demonstration of the CSV reader: logs every row of the "example" table once, when its
// object is created.
#include "platform/object.h"

class Main : public engine::Script<Main> {
 public:
  static constexpr const char* kClassName = "Main";

  void Awake() override;
};
