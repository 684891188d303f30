#pragma once
// Which builder makes which stage.

namespace game {

enum class StageKind { Ordinary, JumpingBall, Book };

class StageKinds {
 public:
  static StageKind Of(int stageNumber);
};

}  // namespace game
