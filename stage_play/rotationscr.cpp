/*
 * Scales each frame's turn by that frame's length: 0.02 s gives 1.6 degrees.
 */
#include "stage_play/rotationscr.h"

#include "platform/time.h"
#include "platform/transform.h"

void rotationscr::Start() {
  RotateSpeed = 80.0f;
}

void rotationscr::Update() {
  transform().Rotate(glm::vec3(0.0f, engine::Time::deltaTime() * RotateSpeed, 0.0f),
                     engine::Space::Self);
}
