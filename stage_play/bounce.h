#pragma once
// A bounce pad: a player that lands on it (or meets it level) leaves with `JumpForce` upward.
#include "platform/object.h"
#include "platform/physics2d.h"

class bounce : public engine::Script<bounce> {
 public:
  static constexpr const char* kClassName = "bounce";
  float JumpForce = 3.5f;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  engine::Ref<engine::Rigidbody2D> rb;
};
