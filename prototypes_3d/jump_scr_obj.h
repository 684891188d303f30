#pragma once
// Removes its own object when a 3D collision with an object tagged "Player" begins.
#include "platform/object.h"
#include "platform/physics3d.h"

class JumpScrObj : public engine::Script<JumpScrObj> {
 public:
  static constexpr const char* kClassName = "JumpScrObj";
  void OnCollisionEnter(const engine::Collision& collision) override;
};
