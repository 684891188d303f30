#pragma once
// A floor that takes away the money pieces and enemies that land on it.
#include "platform/object.h"
#include "platform/physics2d.h"

class Floor : public engine::Script<Floor> {
 public:
  static constexpr const char* kClassName = "Floor";
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};
