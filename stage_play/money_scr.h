#pragma once
// A money piece that goes once it reaches a floor tagged "Foor".
#include "platform/object.h"
#include "platform/physics2d.h"

class MoneyScr : public engine::Script<MoneyScr> {
 public:
  static constexpr const char* kClassName = "MoneyScr";
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};
