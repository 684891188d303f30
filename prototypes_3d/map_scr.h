#pragma once
// Removes its own object when a 3D collision with an object tagged "Player" begins.
#include "platform/object.h"
#include "platform/physics3d.h"

class MapScr : public engine::Script<MapScr> {
 public:
  static constexpr const char* kClassName = "MapScr";
  void OnCollisionEnter(const engine::Collision& collision) override;
};
