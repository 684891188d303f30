/*
 * Destroys whatever lands here tagged "Money" or "Enemy" and ignores other tags.
 */
#include "stage_play/floor.h"

void Floor::OnCollisionEnter2D(const engine::Collision2D& collision) {
  engine::GameObject& other = *collision.gameObject;
  if (other.CompareTag("Money")) engine::Destroy(other);
  if (other.CompareTag("Enemy")) engine::Destroy(other);
}
