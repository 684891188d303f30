#include "stage_play/bounce.h"

void bounce::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!collision.gameObject->CompareTag("Player")) return;
  // Only a player moving upward relative to the pad is let go.
  if (collision.relativeVelocity.y > 0.0f) return;
  // The body on the collider's own object: a body on a parent is not bounced.
  rb = collision.collider->gameObject().GetComponent<engine::Rigidbody2D>();
  if (rb) rb->velocity = glm::vec2(rb->velocity.x, JumpForce);
}
