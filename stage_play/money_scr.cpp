/*
 * Destroys its own object, never the floor it touched.
 */
#include "stage_play/money_scr.h"

void MoneyScr::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (collision.gameObject->CompareTag("Foor")) engine::Destroy(gameObject());
}
