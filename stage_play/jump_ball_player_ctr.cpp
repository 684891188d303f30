#include "stage_play/jump_ball_player_ctr.h"

#include <glm/glm.hpp>

#include "platform/rendering.h"
#include "platform/transform.h"

namespace {

// In list order; entries already gone are passed over.
void DestroyAll(const std::vector<engine::Ref<engine::GameObject>>& group) {
  for (const auto& entry : group) {
    if (engine::GameObject* g = entry.get()) engine::Destroy(*g);
  }
}

}  // namespace

void JumpBallPlayerCtr::Start() {
  rb2d = gameObject().GetComponent<engine::Rigidbody2D>();
  box2d = gameObject().GetComponent<engine::BoxCollider2D>();
}

void JumpBallPlayerCtr::Update() {
  Incamera();
}

void JumpBallPlayerCtr::Incamera() {
  auto camera = engine::Camera::main();
  if (!camera) throw engine::NullReferenceException();
  glm::vec3 pos = camera->WorldToViewportPoint(transform().position());
  // Strict tests: a ball exactly on an edge stays there.
  if (pos.x < 0.0f) {
    pos.x = 1.0f;
  } else if (pos.x > 1.0f) {
    pos.x = 0.0f;
  }
  if (pos.y < 0.0f) {
    pos.y = 0.0f;
  } else if (pos.y > 1.0f) {
    pos.y = 1.0f;
  }
  transform().SetPosition(camera->ViewportToWorldPoint(pos));
}

void JumpBallPlayerCtr::OnTriggerEnter2D(engine::Collider2D& other) {
  struct KeyKind {
    const char* tag;
    int& count;
    const std::vector<engine::Ref<engine::GameObject>>& group;
  };
  const KeyKind kinds[] = {
      {"Keytag", keyblockCount, Secretboxtag},
      {"RedKey", RedKeyCount, RedSecretboxtag},
      {"BlueKey", BlueKeyCount, BlueSecretboxtag},
      {"BlackKey", BlackKeyCount, BlackSecretboxtag},
  };
  engine::GameObject& key = other.gameObject();
  for (const KeyKind& kind : kinds) {
    if (!key.CompareTag(kind.tag)) continue;
    int taken = kind.count;
    kind.count += 1;
    // Only the first key of a kind opens its group.
    if (taken == 0) DestroyAll(kind.group);
    engine::Destroy(key);
    return;
  }
}

void JumpBallPlayerCtr::OnCollisionEnter2D(const engine::Collision2D& collision) {
  engine::GameObject& other = *collision.gameObject;
  if (other.CompareTag("WhiteTile")) {
    // Breaks only from above: the objects' own heights, not the contact points.
    if (other.transform().position().y < transform().position().y) engine::Destroy(other);
  }
  if (other.CompareTag("ObstaclePlatform")) {
    // Never switched back: from here on the ball passes through everything.
    box2d->isTrigger = true;
  }
  if (other.CompareTag("FlyItem")) {
    rb2d->AddForce(glm::vec2(0.0f, 1.0f) * 1.0f, engine::ForceMode2D::Impulse);
  }
  if (other.CompareTag("DelBox")) {
    DestroyAll(WhiteTiletag);
    engine::Destroy(other);
  }
}
