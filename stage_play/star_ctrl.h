#pragma once
// A star that goes once the player passes through it.
#include "platform/object.h"
#include "platform/physics2d.h"

class StarCtrl : public engine::Script<StarCtrl> {
 public:
  static constexpr const char* kClassName = "StarCtrl";
  void OnTriggerEnter2D(engine::Collider2D& other) override;
};
