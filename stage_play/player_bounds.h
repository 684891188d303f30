#pragma once
// Bounds of the player's area, kept for the scenes; nothing reads them.
#include "platform/object.h"

class PlayerBounds : public engine::Script<PlayerBounds> {
 public:
  static constexpr const char* kClassName = "PlayerBounds";
  float min_X = -2.6f;
  float max_X = 2.6f;
  float min_Y = -5.6f;

 private:
  [[maybe_unused]] bool out_Of_Bounce = false;
};
