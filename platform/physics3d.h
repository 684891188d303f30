#pragma once
// 3D physics of our own: rigid bodies under gravity, box and sphere colliders, a character
// controller, and begin-contacts handed to the scripts after each fixed step.
//
// Shapes are kept simple: a box counts as the axis-aligned box that bounds it, a sphere as its
// centre and radius, a character controller as an upright capsule. A rigid body moves only when
// a 3D collider is attached to it: a body without one (the 2D stages' player keeps one for its
// upward push) leaves its transform to whatever else moves it.
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/object.h"

namespace engine {

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

class Rigidbody;

class Collider : public Component {
 public:
  bool isTrigger = false;
  // Offset of the shape from the object's origin, in the object's own space.
  glm::vec3 center{0.0f};
  // The rigid body that moves this collider: on its own object or the nearest parent.
  Rigidbody* attachedRigidbody() const;
  void Awake() override;
  uint64_t physics_id() const { return physics_id_; }

 private:
  friend class PhysicsWorld3D;
  uint64_t physics_id_ = 0;
};

class BoxCollider : public Collider {
 public:
  std::string_view ClassName() const override { return "BoxCollider"; }
  glm::vec3 size{1.0f};
};

class SphereCollider : public Collider {
 public:
  std::string_view ClassName() const override { return "SphereCollider"; }
  float radius = 0.5f;
};

class Rigidbody : public Component {
 public:
  std::string_view ClassName() const override { return "Rigidbody"; }
  float mass = 1.0f;
  bool useGravity = true;
  bool isKinematic = false;
  glm::vec3 velocity{0.0f};
  // An impulse changes the velocity by force / mass at once.
  void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
  void Awake() override;
};

enum CollisionFlags : uint32_t {
  kCollidedNone = 0,
  kCollidedSides = 1,
  kCollidedAbove = 2,
  kCollidedBelow = 4,
};

// An upright capsule moved only by Move; it stops at colliders and slides along them.
class CharacterController : public Collider {
 public:
  std::string_view ClassName() const override { return "CharacterController"; }
  float height = 2.0f;
  float radius = 0.5f;
  // Moves by motion at once, stopping at other colliders. Returns what it touched on the way.
  uint32_t Move(glm::vec3 motion);
  // Whether the capsule stands on something, as the last move left it.
  bool isGrounded() const { return grounded_; }
  // The motion of the last move per second of frame time.
  glm::vec3 velocity() const { return velocity_; }
  void DumpState(std::string& out) const override;

 private:
  bool grounded_ = false;
  glm::vec3 velocity_{0.0f};
};

// A collision as the receiving object sees it.
struct Collision {
  // The other object: the one carrying the other rigid body, else the other collider's own.
  Ref<GameObject> gameObject;
  Ref<Collider> collider;
  // The other rigid body; empty when the other collider has none.
  Ref<Rigidbody> rigidbody;
  // The other's velocity relative to the receiver.
  glm::vec3 relativeVelocity{0.0f};
};

// The world: steps the bodies, keeps them out of the colliders, and finds new contacts.
class PhysicsWorld3D : public EngineModule {
 public:
  explicit PhysicsWorld3D(Engine& engine) : engine_(engine) {}
  static constexpr float kGravity = -9.81f;
  // Shapes this close count as touching.
  static constexpr float kContactOffset = 0.01f;

  void Register(Collider& c);
  void Register(Rigidbody& b);
  void FixedStep(float dt) override;
  void AfterFixedStep() override;
  void BeforeSceneUnload() override;

  // Pushes the controller's capsule out of every solid collider; returns the touched sides.
  uint32_t ResolveController(CharacterController& cc);
  bool ControllerStandsOnSomething(const CharacterController& cc);

 private:
  struct Pending {
    Ref<Collider> a, b;
    bool trigger;
  };
  std::vector<Collider*> LiveColliders();
  void StepBodies(float dt);
  void FindContacts();
  void Deliver(Collider& self, Collider& other, bool trigger);

  Engine& engine_;
  uint64_t next_id_ = 1;
  std::vector<Ref<Collider>> colliders_;
  std::vector<Ref<Rigidbody>> bodies_;
  std::set<std::pair<uint64_t, uint64_t>> touching_;
  std::vector<Pending> pending_;
};

}  // namespace engine
