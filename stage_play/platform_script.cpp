/*
 * Fetches the animator of a breakable platform on waking and offers a named handler that hides the
 * object.
 */
#include "stage_play/platform_script.h"

#include "platform/time.h"
#include "platform/transform.h"

void PlatformScript::RegisterHandlers(engine::HandlerTable<PlatformScript>& t) {
  t.Add("DeactivateGameObject", &PlatformScript::DeactivateGameObject);
}

void PlatformScript::Awake() {
  if (is_Breakable) anim = gameObject().GetComponent<engine::Animator>();
}

// Rises by move_Speed units per second, whatever the frame rate, and forces z to 0.
void PlatformScript::Move() {
  glm::vec3 p = transform().position();
  transform().SetPosition(glm::vec3(p.x, p.y + move_Speed * engine::Time::deltaTime(), 0.0f));
}

void PlatformScript::BreakableDeactivate() {}

void PlatformScript::DeactivateGameObject() {
  gameObject().SetActive(false);
}
