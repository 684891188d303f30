/*
 * Maps a stage number to its kind; numbers not listed, zero and negatives included, are Ordinary.
 */
#include "game/stage_kinds.h"

namespace game {

StageKind StageKinds::Of(int stageNumber) {
  switch (stageNumber) {
    case 4:
    case 9:
      return StageKind::JumpingBall;
    case 6:
      return StageKind::Book;
    default:
      return StageKind::Ordinary;
  }
}

}  // namespace game
