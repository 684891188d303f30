/*
 * Queues the whole object's destruction once, in Start, so no per-frame countdown is needed.
 */
#include "stage_play/debris.h"

void Debris::Start() {
  engine::Destroy(gameObject(), 0.73f);
}
