#pragma once
// Removes its own object when a 3D collision with an object tagged "End" begins.
#include "platform/object.h"
#include "platform/physics3d.h"

class BallSon : public engine::Script<BallSon> {
 public:
  static constexpr const char* kClassName = "BallSon";
  void OnCollisionEnter(const engine::Collision& collision) override;
};
