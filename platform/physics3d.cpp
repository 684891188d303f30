/*
 * Moves 3D bodies and character controllers with a small solver of its own, built on one distance
 * test between simplified shapes. FixedStep integrates the non-kinematic bodies, pushes
 * overlapping solids apart and then compares the touching pairs with those of the previous step.
 * New pairs wait in pending_ until AfterFixedStep tells the scripts, so handlers do not run while
 * colliders are being walked. Character controllers move apart from this, whenever Move is called,
 * but use the same shapes and distances. Only the start of a contact is reported.
 */
#include "platform/physics3d.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <limits>

#include "platform/time.h"
#include "platform/transform.h"

namespace engine {
namespace {

// Every shape is a core box (a point for a sphere, an upright segment for a capsule) grown by a
// radius. The distance between two such shapes is the distance between their cores, less both
// radii, and the core distance splits into one gap per axis.
struct Shape {
  glm::vec3 lo, hi;
  float r;
};

// Negative distance: how deep the shapes overlap. normal points from b toward a.
struct Separation {
  float distance;
  glm::vec3 normal;
};

// Reduces a collider to a world-space core and radius from its current transform. Nothing is
// cached, so a caller that moves an object must call it again.
Shape ShapeOf(const Collider& c) {
  const Transform& t = c.transform();
  glm::vec3 s = glm::abs(t.lossyScale());
  if (auto* cc = dynamic_cast<const CharacterController*>(&c)) {
    // The capsule stays upright whatever the object's rotation.
    glm::vec3 centre = t.position() + cc->center * s;
    float r = std::abs(cc->radius) * std::max(s.x, s.z);
    // A capsule lower than its own width becomes a sphere. Height 2 and radius 0.5 at scale 1 give
    // a core from -0.5 to 0.5 about the centre, and the radius adds the rest.
    float half = std::max(std::abs(cc->height) * s.y * 0.5f, r);
    glm::vec3 seg(0.0f, half - r, 0.0f);
    return {centre - seg, centre + seg, r};
  }
  if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    glm::vec3 centre = t.TransformPoint(sphere->center);
    // The largest axis scale is used, so the shape stays a sphere under uneven scaling.
    return {centre, centre, std::abs(sphere->radius) * std::max({s.x, s.y, s.z})};
  }
  auto* box = dynamic_cast<const BoxCollider*>(&c);
  // Any other collider type has zero size and acts as a point at its centre.
  glm::vec3 size = box ? glm::abs(box->size) : glm::vec3(0.0f);
  glm::vec3 half = size * 0.5f * s;
  glm::mat3 rot = glm::mat3_cast(t.rotation());
  glm::vec3 ext(0.0f);
  for (int i = 0; i < 3; ++i) {
    // Builds the axis-aligned box around the rotated one; rot[j] is the box's own axis j in world
    // space. A unit cube turned 45 degrees about y gets half extents of about 0.707 in x and z, so
    // a turned box takes up more room than it shows.
    for (int j = 0; j < 3; ++j) ext[i] += std::abs(rot[j][i]) * half[j];
  }
  glm::vec3 centre = t.TransformPoint(c.center);
  return {centre - ext, centre + ext, 0.0f};
}

Separation Separate(const Shape& a, const Shape& b) {
  // Each gap is signed to point from b toward a, and is zero on an axis where the cores overlap.
  glm::vec3 gap(0.0f);
  for (int i = 0; i < 3; ++i) {
    if (a.lo[i] > b.hi[i]) {
      gap[i] = a.lo[i] - b.hi[i];
    } else if (b.lo[i] > a.hi[i]) {
      gap[i] = a.hi[i] - b.lo[i];
    }
  }
  float len = glm::length(gap);
  // Gaps of (3, 4, 0) with radii of 0.5 give distance 4 and normal (0.6, 0.8, 0). Cores that just
  // touch fall through, since a near-zero length gives no usable direction.
  if (len > 1e-6f) return {len - a.r - b.r, gap / len};
  // The cores overlap: a leaves along the axis that needs the shortest way out.
  float best = std::numeric_limits<float>::infinity();
  glm::vec3 normal(0.0f, 1.0f, 0.0f);
  for (int i = 0; i < 3; ++i) {
    // up is how far a must move in the positive direction to clear b, and down the same for the
    // negative one. With a starting at 0.9 and b ending at 1, up is 0.1. On a tie the first one
    // tested wins.
    float up = b.hi[i] - a.lo[i];
    float down = a.hi[i] - b.lo[i];
    if (up < best) {
      best = up;
      normal = glm::vec3(0.0f);
      normal[i] = 1.0f;
    }
    if (down < best) {
      best = down;
      normal = glm::vec3(0.0f);
      normal[i] = -1.0f;
    }
  }
  return {-best - a.r - b.r, normal};
}

bool IsSolid(const Collider& c) {
  return !c.isTrigger;
}

// Accepts null, so a Ref's pointer can be passed in directly.
bool Live(const Component* c) {
  return c && !c->destroyed() && c->isActiveAndEnabled();
}

glm::vec3 VelocityOf(const Collider& c) {
  if (Rigidbody* b = c.attachedRigidbody()) return b->velocity;
  if (auto* cc = dynamic_cast<const CharacterController*>(&c)) return cc->velocity();
  return glm::vec3(0.0f);
}

// Surfaces whose normal points up at least this much hold the controller up.
constexpr float kFloorNormalY = 0.7f;

}  // namespace

Rigidbody* Collider::attachedRigidbody() const {
  for (Transform* t = &transform(); t; t = t->parent()) {
    if (Rigidbody* b = t->gameObject().FindComponent<Rigidbody>()) return b;
  }
  return nullptr;
}

void Collider::Awake() {
  gameObject().engine().GetModule<PhysicsWorld3D>().Register(*this);
}

void Rigidbody::Awake() {
  gameObject().engine().GetModule<PhysicsWorld3D>().Register(*this);
}

// All modes change velocity at once. Force 10 on mass 2 with a fixed step of 0.02 adds 0.1, while
// the same value as an impulse adds 5. A mass of zero or less counts as 1.
void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
  if (isKinematic) return;
  float m = mass > 0 ? mass : 1.0f;
  switch (mode) {
    case ForceMode::Impulse:
      velocity += force / m;
      break;
    case ForceMode::VelocityChange:
      velocity += force;
      break;
    case ForceMode::Force:
      velocity += force / m * Time::fixedDeltaTime;
      break;
    case ForceMode::Acceleration:
      velocity += force * Time::fixedDeltaTime;
      break;
  }
}

uint32_t CharacterController::Move(glm::vec3 motion) {
  auto& world = gameObject().engine().GetModule<PhysicsWorld3D>();
  Transform& t = transform();
  glm::vec3 start = t.position();
  // Short sub-steps, so a long move cannot pass through a thin collider.
  float stepLength = std::max(std::abs(radius) * 0.5f, 0.01f);
  int steps = static_cast<int>(std::ceil(glm::length(motion) / stepLength));
  // At least one step, so a zero motion still gets the controller out of an overlap. At radius 0.5
  // a step is 0.25 long, so moving 1 unit takes 4; past the cap of 256 the steps grow longer
  // instead.
  steps = std::clamp(steps, 1, 256);
  uint32_t flags = kCollidedNone;
  for (int i = 0; i < steps; ++i) {
    t.SetPosition(t.position() + motion / static_cast<float>(steps));
    flags |= world.ResolveController(*this);
  }
  // A controller resting on the floor without sinking in gets no push and no flag, so a second
  // test looks for ground within the contact offset.
  grounded_ = (flags & kCollidedBelow) != 0 || world.ControllerStandsOnSomething(*this);
  float dt = Time::deltaTime();
  // Taken from the distance really covered, so a controller held by a wall reports less than it
  // was asked to move.
  velocity_ = dt > 0.0f ? (t.position() - start) / dt : glm::vec3(0.0f);
  return flags;
}

void CharacterController::DumpState(std::string& out) const {
  out += grounded_ ? " grounded=true" : " grounded=false";
}

void PhysicsWorld3D::Register(Collider& c) {
  // Zero means no id yet. Contacts are remembered by id and not by pointer, so touching_ never
  // holds a dangling address.
  if (c.physics_id_ == 0) c.physics_id_ = next_id_++;
  colliders_.push_back(Ref<Collider>(c));
}

void PhysicsWorld3D::Register(Rigidbody& b) {
  bodies_.push_back(Ref<Rigidbody>(b));
}

// Drops dead Refs and returns the enabled colliders in order of registration. The raw pointers are
// for use before any script runs, since a handler may destroy what they point to.
std::vector<Collider*> PhysicsWorld3D::LiveColliders() {
  std::erase_if(colliders_, [](const Ref<Collider>& r) { return !r; });
  std::vector<Collider*> out;
  for (auto& r : colliders_) {
    if (Live(r.get())) out.push_back(r.get());
  }
  return out;
}

void PhysicsWorld3D::FixedStep(float dt) {
  StepBodies(dt);
  FindContacts();
}

// First moves every body, then separates the overlaps, so the result of a push does not depend on
// which bodies have yet to move.
void PhysicsWorld3D::StepBodies(float dt) {
  std::erase_if(bodies_, [](const Ref<Rigidbody>& r) { return !r; });
  std::vector<Collider*> all = LiveColliders();
  struct Moving {
    Rigidbody* body;
    std::vector<Collider*> solid;
  };
  std::vector<Moving> moving;
  for (auto& ref : bodies_) {
    Rigidbody* b = ref.get();
    if (!Live(b) || b->isKinematic) continue;
    Moving m{b, {}};
    bool any = false;
    for (Collider* c : all) {
      if (c->attachedRigidbody() != b) continue;
      any = true;
      if (IsSolid(*c)) m.solid.push_back(c);
    }
    // A body without a live collider does not move at all, not even by gravity. One that has only
    // triggers moves but is never pushed out of anything.
    if (!any) continue;
    // Gravity goes into the velocity before the position is advanced, so it already counts in this
    // step's movement.
    if (b->useGravity) b->velocity.y += kGravity * dt;
    Transform& t = b->transform();
    t.SetPosition(t.position() + b->velocity * dt);
    moving.push_back(std::move(m));
  }
  auto push = [](Rigidbody& b, glm::vec3 d) {
    Transform& t = b.transform();
    t.SetPosition(t.position() + d);
  };
  // Pushing a body out of one shape can push it into another, so the pairs are gone over several
  // times.
  for (int iter = 0; iter < 4; ++iter) {
    for (Moving& m : moving) {
      Rigidbody& b = *m.body;
      for (Collider* mine : m.solid) {
        for (Collider* other : all) {
          if (!IsSolid(*other)) continue;
          Rigidbody* ob = other->attachedRigidbody();
          if (ob == &b) continue;
          Separation sep = Separate(ShapeOf(*mine), ShapeOf(*other));
          // The small tolerance keeps shapes that merely touch from being corrected by rounding
          // errors.
          if (sep.distance >= -1e-6f) continue;
          float depth = -sep.distance;
          glm::vec3 n = sep.normal;
          if (ob && !ob->isKinematic && Live(ob)) {
            float ma = b.mass > 0 ? b.mass : 1.0f;
            float mb = ob->mass > 0 ? ob->mass : 1.0f;
            // Each body moves by the other's share of the mass: masses 1 and 3 with a depth of 0.4
            // move 0.3 and 0.1.
            push(b, n * depth * (mb / (ma + mb)));
            push(*ob, -n * depth * (ma / (ma + mb)));
            float va = glm::dot(b.velocity, n);
            float vb = glm::dot(ob->velocity, n);
            // The normal points toward b, so a negative difference means they are closing in;
            // bodies already parting keep their speeds.
            if (va - vb < 0.0f) {
              // They stick together along the normal.
              float common = (ma * va + mb * vb) / (ma + mb);
              b.velocity += (common - va) * n;
              ob->velocity += (common - vb) * n;
            }
          } else {
            // The other side does not give way, so this body takes the whole correction. Only the
            // speed into the surface is removed; sliding along it goes on.
            push(b, n * depth);
            float vn = glm::dot(b.velocity, n);
            if (vn < 0.0f) b.velocity -= vn * n;
          }
        }
      }
    }
  }
}

void PhysicsWorld3D::FindContacts() {
  std::vector<Collider*> all = LiveColliders();
  std::set<std::pair<uint64_t, uint64_t>> now;
  for (size_t i = 0; i < all.size(); ++i) {
    for (size_t j = i + 1; j < all.size(); ++j) {
      Collider* a = all[i];
      Collider* b = all[j];
      if (&a->gameObject() == &b->gameObject()) continue;
      Rigidbody* ra = a->attachedRigidbody();
      Rigidbody* rb = b->attachedRigidbody();
      // Parts of one rigid body do not report contacts with each other.
      if (ra && ra == rb) continue;
      // Two colliders that nothing moves never meet.
      bool aMoves = ra || dynamic_cast<CharacterController*>(a);
      bool bMoves = rb || dynamic_cast<CharacterController*>(b);
      if (!aMoves && !bMoves) continue;
      // The offset counts shapes that are just apart as touching, because StepBodies leaves
      // separated solids at a distance of about zero.
      if (Separate(ShapeOf(*a), ShapeOf(*b)).distance > kContactOffset) continue;
      uint64_t ia = a->physics_id(), ib = b->physics_id();
      // The smaller id comes first, so a pair has the same key whatever its order in the list.
      std::pair<uint64_t, uint64_t> key(std::min(ia, ib), std::max(ia, ib));
      now.insert(key);
      if (!touching_.count(key)) {
        pending_.push_back({Ref<Collider>(*a), Ref<Collider>(*b), a->isTrigger || b->isTrigger});
      }
    }
  }
  // Replaces the whole set, so a pair that has parted is forgotten and will be reported again when
  // it next meets.
  touching_ = std::move(now);
}

void PhysicsWorld3D::AfterFixedStep() {
  std::vector<Pending> due = std::move(pending_);
  pending_.clear();
  for (Pending& p : due) {
    if (!p.a || !p.b) continue;
    Deliver(*p.a, *p.b, p.trigger);
    // Tested again because the first delivery may have destroyed either collider.
    if (!p.a || !p.b) continue;
    Deliver(*p.b, *p.a, p.trigger);
  }
}

void PhysicsWorld3D::Deliver(Collider& self, Collider& other, bool trigger) {
  Rigidbody* selfBody = self.attachedRigidbody();
  Rigidbody* otherBody = other.attachedRigidbody();
  Collision c;
  c.collider = Ref<Collider>(other);
  c.rigidbody = Ref<Rigidbody>(otherBody);
  c.gameObject =
      otherBody ? Ref<GameObject>(otherBody->gameObject()) : Ref<GameObject>(other.gameObject());
  c.relativeVelocity = VelocityOf(other) - VelocityOf(self);
  Ref<Collider> otherRef(other);
  // The collider's own object hears of it, and the body's object when that is another.
  std::vector<Ref<GameObject>> receivers{Ref<GameObject>(self.gameObject())};
  if (selfBody && &selfBody->gameObject() != &self.gameObject()) {
    receivers.push_back(Ref<GameObject>(selfBody->gameObject()));
  }
  for (auto& r : receivers) {
    GameObject* g = r.get();
    if (!g) continue;
    // Walks a copy of the list, so handlers may add or remove components; the copied pointers also
    // keep each component alive during its call.
    for (auto& comp : std::vector<std::shared_ptr<Component>>(g->components())) {
      if (comp->destroyed() || !r) continue;
      if (trigger) {
        // The trigger handler takes a plain reference and so needs the other collider alive, while
        // a collision is passed as Refs that may be empty.
        if (!otherRef) return;
        engine_.Guard(comp.get(), "OnTriggerEnter", [&] { comp->OnTriggerEnter(*otherRef); });
      } else {
        engine_.Guard(comp.get(), "OnCollisionEnter", [&] { comp->OnCollisionEnter(c); });
      }
    }
  }
}

// Undelivered contacts are dropped here. Colliders that stay and still touch are found as new
// pairs at the next step and reported again.
void PhysicsWorld3D::BeforeSceneUnload() {
  touching_.clear();
  pending_.clear();
}

// Pushes the controller out of solids and returns the sides it was touched on, gathered over all
// passes. Only the controller moves, and it stops early once a pass finds no overlap.
uint32_t PhysicsWorld3D::ResolveController(CharacterController& cc) {
  uint32_t flags = kCollidedNone;
  Transform& t = cc.transform();
  for (int iter = 0; iter < 4; ++iter) {
    bool pushed = false;
    for (Collider* other : LiveColliders()) {
      // Shapes below the controller in the hierarchy move with it, so pushing away from them would
      // never end.
      if (other == &cc || !IsSolid(*other) || other->transform().IsChildOf(t)) continue;
      Separation sep = Separate(ShapeOf(cc), ShapeOf(*other));
      if (sep.distance >= -1e-6f) continue;
      t.SetPosition(t.position() + sep.normal * -sep.distance);
      pushed = true;
      // The normal points from the obstacle to the controller, so upward means standing on it. The
      // limit of 0.7 allows slopes up to about 45 degrees.
      if (sep.normal.y > kFloorNormalY) {
        flags |= kCollidedBelow;
      } else if (sep.normal.y < -kFloorNormalY) {
        flags |= kCollidedAbove;
      } else {
        flags |= kCollidedSides;
      }
    }
    if (!pushed) break;
  }
  return flags;
}

// Moves nothing: looks for a solid within the contact offset whose normal is steep enough to stand
// on, with the same exclusions as ResolveController.
bool PhysicsWorld3D::ControllerStandsOnSomething(const CharacterController& cc) {
  const Transform& t = cc.transform();
  for (Collider* other : LiveColliders()) {
    if (other == &cc || !IsSolid(*other) || other->transform().IsChildOf(t)) continue;
    Separation sep = Separate(ShapeOf(cc), ShapeOf(*other));
    if (sep.distance <= kContactOffset && sep.normal.y > kFloorNormalY) return true;
  }
  return false;
}

}  // namespace engine
