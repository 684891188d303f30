#pragma once
// 2D physics on Box2D: rigid bodies, box colliders (solid or trigger), and contacts handed to the
// scripts after each fixed step.
//
// The components are plain fields that the world reads before each step and writes back after
// it: a script may set `velocity`, `isTrigger` or a transform's position at any time, and the
// change reaches the simulation at the next step. Contacts found during a step are delivered in
// AfterFixedStep, outside the solver, so a handler may destroy objects.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/object.h"

class b2World;
class b2Body;
class b2Fixture;
class b2Contact;

namespace engine {

class Rigidbody2D;
class PhysicsWorld2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

// Surface of a collider. Box2D mixes the friction of two colliders as sqrt(a * b).
struct PhysicsMaterial2D {
  float friction = 0.4f;
  float bounciness = 0.0f;
};

class Rigidbody2D : public Component {
 public:
  std::string_view ClassName() const override { return "Rigidbody2D"; }
  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  float mass = 1.0f;
  float gravityScale = 1.0f;
  bool freezeRotation = false;
  // World units per second; read and written by the world around each step.
  glm::vec2 velocity{0.0f};
  float angularVelocity = 0.0f;  // degrees per second

  // Impulse changes the velocity by force / mass at once; Force acts during the next step.
  // Only a dynamic body takes either.
  void AddForce(glm::vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void Awake() override;

 private:
  friend class PhysicsWorld2D;
  glm::vec2 pending_force_{0.0f};
};

class Collider2D : public Component {
 public:
  // A trigger reports overlaps and does not collide; it may be switched at run time.
  bool isTrigger = false;
  // Offset of the shape from the object's origin, in the object's own units.
  glm::vec2 offset{0.0f};
  PhysicsMaterial2D sharedMaterial;
  // The body that moves this collider: on its own object or the nearest parent; empty when none.
  Ref<Rigidbody2D> attachedRigidbody() const;
  void Awake() override;
};

class BoxCollider2D : public Collider2D {
 public:
  std::string_view ClassName() const override { return "BoxCollider2D"; }
  glm::vec2 size{1.0f, 1.0f};
};

// A collision as the receiving object sees it.
struct Collision2D {
  // The other object: the one that carries the other rigid body, else the other collider's own.
  Ref<GameObject> gameObject;
  // The other collider, and the receiver's own.
  Ref<Collider2D> collider;
  Ref<Collider2D> otherCollider;
  // The other collider's rigid body (empty when it has none), and the receiver's own.
  Ref<Rigidbody2D> rigidbody;
  Ref<Rigidbody2D> otherRigidbody;
  // The other body's velocity relative to the receiver, as the bodies moved when they met.
  glm::vec2 relativeVelocity{0.0f};
};

// The 2D world. Made on first use by the engine (GetModule) and kept for the engine's life.
class PhysicsWorld2D : public EngineModule {
 public:
  explicit PhysicsWorld2D(Engine& engine);
  ~PhysicsWorld2D() override;
  static constexpr float kGravity = -9.81f;

  void Register(Rigidbody2D& body);
  void Register(Collider2D& collider);
  void FixedStep(float dt) override;
  void AfterFixedStep() override;
  void OnObjectDestroyed(GameObject& obj) override;

  // For tests: the number of live Box2D bodies and of pairs now touching.
  int bodyCount() const;
  int touchingCount() const { return static_cast<int>(touching_.size()); }

 private:
  struct BodyEntry;
  struct ColliderEntry;
  struct Pair {
    b2Contact* contact;
    ColliderEntry* a;
    ColliderEntry* b;
    Ref<Collider2D> ca, cb;
    bool trigger;
    bool fresh;  // began during the current step
  };
  struct Event {
    enum Kind { Enter, Exit } kind;
    Ref<Collider2D> a, b;
    bool trigger;
    glm::vec2 va, vb;  // the bodies' velocities when the contact began or ended
  };
  class Listener;

  void Sync();
  void SyncBody(BodyEntry& e);
  void SyncCollider(ColliderEntry& e);
  void CreateFixture(ColliderEntry& e, Collider2D& c);
  void DestroyFixture(ColliderEntry& e);
  // Removes the collider and body entries the two tests pick, with their Box2D parts.
  template <class ColliderGone, class BodyGone>
  void RemoveEntries(ColliderGone colliderGone, BodyGone bodyGone);
  void ApplyMass(BodyEntry& e);
  BodyEntry* EntryOf(const Rigidbody2D* rb);
  void WriteBack();
  void BeginContact(b2Contact* contact);
  void EndContact(b2Contact* contact);
  void Deliver(const Ref<Collider2D>& self, const Ref<Collider2D>& other, bool trigger, int phase,
               glm::vec2 vSelf, glm::vec2 vOther);
  void Prune();

  Engine& engine_;
  std::unique_ptr<b2World> world_;
  std::unique_ptr<Listener> listener_;
  std::vector<std::unique_ptr<BodyEntry>> bodies_;
  std::vector<std::unique_ptr<ColliderEntry>> colliders_;
  std::vector<Pair> touching_;
  std::vector<Event> events_;
  std::vector<Event> delivering_;
  bool attach_dirty_ = false;  // a body or collider came since the last attachment pass
};

}  // namespace engine
