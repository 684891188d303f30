/*
 * Tests the other object's tag, but destroys its own object.
 */
#include "prototypes_3d/ball_son.h"

void BallSon::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.gameObject->CompareTag("End")) engine::Destroy(gameObject());
}
