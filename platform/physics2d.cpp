/*
 * Runs the 2D components on a Box2D world by keeping one entry per registered rigid body or
 * collider, with the values last exchanged with Box2D. FixedStep copies script changes into Box2D,
 * steps the solver and writes the results back to the components and transforms. While the solver
 * runs, or while a fixture is being destroyed, the contact listener only fills the touching_ and
 * events_ lists. AfterFixedStep then calls the scripts from those lists, so it has to follow
 * FixedStep. Fixtures point back to their collider entries, so an entry may be freed only after
 * its fixture is gone.
 */
#include "platform/physics2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/transform.h"

namespace engine {

namespace {

// 180 / pi. Components hold angular velocity in degrees per second and Box2D in radians, so values
// are divided by this going in and multiplied coming out.
constexpr float kRadToDeg = 57.29578f;

b2Vec2 ToB2(glm::vec2 v) {
  return {v.x, v.y};
}
glm::vec2 FromB2(const b2Vec2& v) {
  return {v.x, v.y};
}

b2BodyType ToB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      return b2_staticBody;
    case RigidbodyType2D::Dynamic:
      break;
  }
  return b2_dynamicBody;
}

// The turn of a transform about the screen's axis, in radians.
float AngleOf(const Transform& t) {
  // Turns the x axis and measures where it ends up: a quarter turn gives (0, 1, 0) and so 1.5708.
  // The result stays within -pi to pi, so full turns are lost.
  glm::vec3 r = t.rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
  return std::atan2(r.y, r.x);
}

}  // namespace

// One per registered Rigidbody2D. The Box2D body is made by the first SyncBody, so body is null
// between Register and that step.
struct PhysicsWorld2D::BodyEntry {
  Ref<Rigidbody2D> rb;
  // Used only as an address to compare in OnObjectDestroyed, never dereferenced.
  const GameObject* obj = nullptr;
  b2Body* body = nullptr;
  // What the simulation and the component last agreed on; a difference is a script's change.
  glm::vec2 pos{0.0f};
  // In radians, as AngleOf returns it, while ang_vel below is in degrees per second like the
  // component.
  float angle = 0.0f;
  glm::vec2 vel{0.0f};
  float ang_vel = 0.0f;
  RigidbodyType2D type = RigidbodyType2D::Dynamic;
  float gravity_scale = 1.0f;
  bool fixed_rotation = false;
  float mass = 1.0f;
  // Starts true because a new b2Body is enabled by default; SyncBody then turns off a body whose
  // component is disabled.
  bool enabled = true;
};

// One per registered Collider2D. Its address is stored in the fixture's user data, so the entry
// must not move in memory while the fixture exists.
struct PhysicsWorld2D::ColliderEntry {
  Ref<Collider2D> c;
  const GameObject* obj = nullptr;
  BodyEntry* owner = nullptr;    // the rigid body it is part of; none: a static body of its own
  b2Body* own_body = nullptr;    // that static body
  b2Fixture* fixture = nullptr;  // none while the collider is off
  // The shape as last built.
  bool trigger = false;
  glm::vec2 size{0.0f}, offset{0.0f}, scale{1.0f};
  PhysicsMaterial2D material;
  // Position and angle of own_body only; they are not kept up for a collider that has an owner.
  glm::vec2 pos{0.0f};
  float angle = 0.0f;
};

class PhysicsWorld2D::Listener : public b2ContactListener {
 public:
  explicit Listener(PhysicsWorld2D& w) : w_(w) {}
  void BeginContact(b2Contact* c) override { w_.BeginContact(c); }
  void EndContact(b2Contact* c) override { w_.EndContact(c); }

 private:
  PhysicsWorld2D& w_;
};

void Rigidbody2D::AddForce(glm::vec2 force, ForceMode2D mode) {
  if (bodyType != RigidbodyType2D::Dynamic) return;
  if (mode == ForceMode2D::Impulse) {
    // Changes the field only; SyncBody sees the difference and hands it to Box2D. An impulse of 6
    // on mass 2 adds 3, and a mass of zero or less counts as 1.
    velocity += force / (mass > 0.0f ? mass : 1.0f);
  } else {
    // Forces add up here until SyncBody applies the sum once and clears it.
    pending_force_ += force;
  }
}

void Rigidbody2D::Awake() {
  gameObject().engine().GetModule<PhysicsWorld2D>().Register(*this);
}

Ref<Rigidbody2D> Collider2D::attachedRigidbody() const {
  for (const Transform* t = &transform(); t; t = t->parent()) {
    if (auto rb = t->gameObject().GetComponent<Rigidbody2D>()) return rb;
  }
  return {};
}

void Collider2D::Awake() {
  gameObject().engine().GetModule<PhysicsWorld2D>().Register(*this);
}

PhysicsWorld2D::PhysicsWorld2D(Engine& engine)
    : engine_(engine),
      world_(std::make_unique<b2World>(b2Vec2(0.0f, kGravity))),
      listener_(std::make_unique<Listener>(*this)) {
  world_->SetContactListener(listener_.get());
}

// listener_ is declared after world_ and so is destroyed first; the world must not keep a pointer
// to it.
PhysicsWorld2D::~PhysicsWorld2D() {
  // The world frees its bodies without calling back.
  world_->SetContactListener(nullptr);
}

int PhysicsWorld2D::bodyCount() const {
  return world_->GetBodyCount();
}

// Only records the component. The Box2D body is built at the next Sync, so fields set after Awake
// but before that step still count.
void PhysicsWorld2D::Register(Rigidbody2D& body) {
  auto e = std::make_unique<BodyEntry>();
  e->rb = Ref<Rigidbody2D>(body);
  e->obj = &body.gameObject();
  bodies_.push_back(std::move(e));
  attach_dirty_ = true;
}

void PhysicsWorld2D::Register(Collider2D& collider) {
  auto e = std::make_unique<ColliderEntry>();
  e->c = Ref<Collider2D>(collider);
  e->obj = &collider.gameObject();
  colliders_.push_back(std::move(e));
  attach_dirty_ = true;
}

// A linear search, run once per collider and only in an attachment pass.
PhysicsWorld2D::BodyEntry* PhysicsWorld2D::EntryOf(const Rigidbody2D* rb) {
  if (!rb) return nullptr;
  for (auto& b : bodies_) {
    if (b->rb.get() == rb) return b.get();
  }
  return nullptr;
}

// Gives the body the component's mass while keeping the centre and the spread that its shapes
// produce. Box2D recomputes mass from the shapes whenever fixtures, type or fixed rotation change,
// so this has to run again after each of those.
void PhysicsWorld2D::ApplyMass(BodyEntry& e) {
  if (!e.body || e.body->GetType() != b2_dynamicBody) return;
  e.body->ResetMassData();
  b2MassData md;
  e.body->GetMassData(&md);
  float m = e.mass > 0.0f ? e.mass : 1.0f;
  // Inertia grows in step with mass: shapes that weigh 2 under a wanted mass of 5 get their
  // inertia times 2.5.
  if (md.mass > 0.0f) md.I *= m / md.mass;
  md.mass = m;
  e.body->SetMassData(&md);
}

// Takes the collider out of the world and leaves fixture and own_body null, so a second call does
// nothing.
void PhysicsWorld2D::DestroyFixture(ColliderEntry& e) {
  // Box2D ends the fixture's contacts here, which reach EndContact while the entry still stands.
  if (e.fixture) {
    e.fixture->GetBody()->DestroyFixture(e.fixture);
    // Cleared only after the contacts have ended, so a pair still in touching_ has a fixture on
    // both sides; AfterFixedStep relies on that.
    e.fixture = nullptr;
    if (e.owner) ApplyMass(*e.owner);
  }
  if (e.own_body) {
    world_->DestroyBody(e.own_body);
    e.own_body = nullptr;
  }
}

// Expects e to have no fixture. Puts the shape on the owner's body, or on a new static body at the
// collider's transform, then records the values SyncCollider compares against.
void PhysicsWorld2D::CreateFixture(ColliderEntry& e, Collider2D& c) {
  Transform& t = c.transform();
  glm::vec3 ls = t.lossyScale();
  glm::vec2 scale{std::fabs(ls.x), std::fabs(ls.y)};
  glm::vec2 size{0.0f};
  if (auto* box = dynamic_cast<BoxCollider2D*>(&c)) size = box->size;

  b2Body* body = nullptr;
  // Right when the collider sits on the body's own object, since both then share an origin and an
  // angle.
  b2Vec2 center(c.offset.x * scale.x, c.offset.y * scale.y);
  float angle = 0.0f;
  if (e.owner && e.owner->body) {
    body = e.owner->body;
    if (&e.owner->rb->gameObject() != &c.gameObject()) {
      // A collider on a child of the body's object: place the shape relative to the body.
      glm::vec3 world = t.TransformPoint(glm::vec3(c.offset, 0.0f));
      b2Vec2 local = body->GetLocalPoint(b2Vec2(world.x, world.y));
      center = local;
      // The shape's angle is relative to the body: a collider at 1.2 radians on a body at 0.5 gets
      // 0.7.
      angle = AngleOf(t) - body->GetAngle();
    }
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    glm::vec3 p = t.position();
    def.position.Set(p.x, p.y);
    def.angle = AngleOf(t);
    e.own_body = world_->CreateBody(&def);
    body = e.own_body;
    e.pos = {p.x, p.y};
    e.angle = def.angle;
  }

  b2PolygonShape shape;
  // SetAsBox takes half extents: size 2 at scale 1.5 gives 1.5. The lower bound keeps a zero size
  // from making a degenerate polygon.
  float hx = std::max(size.x * scale.x * 0.5f, 0.005f);
  float hy = std::max(size.y * scale.y * 0.5f, 0.005f);
  shape.SetAsBox(hx, hy, center, angle);
  b2FixtureDef fd;
  fd.shape = &shape;
  // The density only has to be above zero so that ApplyMass has a mass to scale; with several
  // shapes it shares the mass out by area.
  fd.density = 1.0f;
  fd.friction = c.sharedMaterial.friction;
  fd.restitution = c.sharedMaterial.bounciness;
  fd.isSensor = c.isTrigger;
  // BeginContact gets from a fixture to its entry through this pointer.
  fd.userData.pointer = reinterpret_cast<uintptr_t>(&e);
  e.fixture = body->CreateFixture(&fd);
  if (e.owner) ApplyMass(*e.owner);

  e.trigger = c.isTrigger;
  e.size = size;
  e.offset = c.offset;
  e.scale = scale;
  e.material = c.sharedMaterial;
}

// Colliders go first, while the bodies they hang on still exist, because DestroyFixture touches
// the owner's body and mass. The index moves on only when nothing was erased, so the element that
// slides into the gap is tested too.
template <class ColliderGone, class BodyGone>
void PhysicsWorld2D::RemoveEntries(ColliderGone colliderGone, BodyGone bodyGone) {
  for (size_t i = 0; i < colliders_.size();) {
    ColliderEntry& e = *colliders_[i];
    if (!colliderGone(e)) {
      ++i;
      continue;
    }
    DestroyFixture(e);
    colliders_.erase(colliders_.begin() + static_cast<long>(i));
  }
  for (size_t i = 0; i < bodies_.size();) {
    BodyEntry& b = *bodies_[i];
    if (!bodyGone(b)) {
      ++i;
      continue;
    }
    // Colliders that hung on this body wait to be attached again.
    for (auto& c : colliders_) {
      if (c->owner != &b) continue;
      // Must come before DestroyBody, which frees the body's fixtures and would leave this entry's
      // pointer dangling.
      DestroyFixture(*c);
      c->owner = nullptr;
      attach_dirty_ = true;
    }
    if (b.body) world_->DestroyBody(b.body);
    bodies_.erase(bodies_.begin() + static_cast<long>(i));
  }
}

// Drops entries whose component is gone, so the rest of Sync can dereference the Refs without
// testing them.
void PhysicsWorld2D::Prune() {
  RemoveEntries([](const ColliderEntry& e) { return !e.c; },
                [](const BodyEntry& b) { return !b.rb; });
}

// Creates the body if there is none, then passes on only the fields that differ from the entry.
// Writing unchanged values back would disturb the simulation, for example by waking sleeping
// bodies.
void PhysicsWorld2D::SyncBody(BodyEntry& e) {
  Rigidbody2D& rb = *e.rb.get();
  Transform& t = rb.transform();
  if (!e.body) {
    b2BodyDef def;
    def.type = ToB2(rb.bodyType);
    glm::vec3 p = t.position();
    def.position.Set(p.x, p.y);
    def.angle = AngleOf(t);
    def.linearVelocity = ToB2(rb.velocity);
    def.angularVelocity = rb.angularVelocity / kRadToDeg;
    def.gravityScale = rb.gravityScale;
    def.fixedRotation = rb.freezeRotation;
    e.body = world_->CreateBody(&def);
    e.pos = {p.x, p.y};
    e.angle = def.angle;
    e.vel = rb.velocity;
    e.ang_vel = rb.angularVelocity;
    e.type = rb.bodyType;
    e.gravity_scale = rb.gravityScale;
    e.fixed_rotation = rb.freezeRotation;
    e.mass = rb.mass;
    ApplyMass(e);
  }
  bool on = rb.isActiveAndEnabled();
  if (on != e.enabled) {
    e.enabled = on;
    e.body->SetEnabled(on);
  }
  // Changes made while disabled are not lost: the entry keeps the old values, so they still show
  // as differences once the body is on again.
  if (!on) return;
  if (rb.bodyType != e.type) {
    e.type = rb.bodyType;
    e.body->SetType(ToB2(e.type));
    ApplyMass(e);
  }
  if (rb.gravityScale != e.gravity_scale) {
    e.gravity_scale = rb.gravityScale;
    e.body->SetGravityScale(e.gravity_scale);
  }
  if (rb.freezeRotation != e.fixed_rotation) {
    e.fixed_rotation = rb.freezeRotation;
    e.body->SetFixedRotation(e.fixed_rotation);
    ApplyMass(e);
  }
  if (rb.mass != e.mass) {
    e.mass = rb.mass;
    ApplyMass(e);
  }
  glm::vec3 p = t.position();
  float a = AngleOf(t);
  if (p.x != e.pos.x || p.y != e.pos.y || a != e.angle) {
    e.pos = {p.x, p.y};
    e.angle = a;
    e.body->SetTransform(b2Vec2(p.x, p.y), a);
    // SetTransform does not wake a sleeping body, which would otherwise hang in its new place.
    e.body->SetAwake(true);
  }
  if (rb.velocity != e.vel) {
    e.vel = rb.velocity;
    e.body->SetLinearVelocity(ToB2(e.vel));
  }
  if (rb.angularVelocity != e.ang_vel) {
    e.ang_vel = rb.angularVelocity;
    e.body->SetAngularVelocity(e.ang_vel / kRadToDeg);
  }
  if (rb.pending_force_ != glm::vec2(0.0f)) {
    // Box2D holds the force until the next Step; the field is cleared so that it acts for one step
    // only.
    e.body->ApplyForceToCenter(ToB2(rb.pending_force_), true);
    rb.pending_force_ = glm::vec2(0.0f);
  }
}

// Brings one collider's fixture in line with its component. A fixture's shape is not edited in
// place: a change destroys it and the creation below builds a new one.
void PhysicsWorld2D::SyncCollider(ColliderEntry& e) {
  Collider2D& c = *e.c.get();
  if (!c.isActiveAndEnabled()) {
    DestroyFixture(e);
    return;
  }
  if (e.fixture) {
    glm::vec2 size{0.0f};
    if (auto* box = dynamic_cast<BoxCollider2D*>(&c)) size = box->size;
    glm::vec3 ls = c.transform().lossyScale();
    glm::vec2 scale{std::fabs(ls.x), std::fabs(ls.y)};
    bool changed = c.isTrigger != e.trigger || size != e.size || c.offset != e.offset ||
                   scale != e.scale || c.sharedMaterial.friction != e.material.friction ||
                   c.sharedMaterial.bounciness != e.material.bounciness;
    // A switched trigger is a new shape: the old contacts end, the new kind begins next step.
    if (changed) DestroyFixture(e);
  }
  if (!e.fixture) {
    CreateFixture(e, c);
    return;
  }
  // A collider without a rigid body has to follow its transform here; one with an owner is carried
  // by the owner's body.
  if (e.own_body) {
    Transform& t = c.transform();
    glm::vec3 p = t.position();
    float a = AngleOf(t);
    if (p.x != e.pos.x || p.y != e.pos.y || a != e.angle) {
      e.pos = {p.x, p.y};
      e.angle = a;
      e.own_body->SetTransform(b2Vec2(p.x, p.y), a);
    }
  }
}

void PhysicsWorld2D::Sync() {
  Prune();
  // Bodies come before colliders: CreateFixture falls back to a static body when the owner has no
  // b2Body yet.
  for (auto& b : bodies_) SyncBody(*b);
  if (attach_dirty_) {
    attach_dirty_ = false;
    for (auto& c : colliders_) {
      BodyEntry* owner = EntryOf(c->c->attachedRigidbody().get());
      if (owner == c->owner) continue;
      // The old fixture goes before the owner changes, since DestroyFixture corrects the mass of
      // the owner it finds in the entry. SyncCollider below builds the new one.
      DestroyFixture(*c);
      c->owner = owner;
    }
  }
  for (auto& c : colliders_) SyncCollider(*c);
}

// Copies the step's results to the components and stores the same values in the entry, so the next
// Sync does not take them for a script's change.
void PhysicsWorld2D::WriteBack() {
  for (auto& e : bodies_) {
    Rigidbody2D* rb = e->rb.get();
    if (!rb || !e->body || !e->enabled) continue;
    if (e->body->GetType() == b2_staticBody) continue;
    Transform& t = rb->transform();
    b2Vec2 p = e->body->GetPosition();
    float a = e->body->GetAngle();
    if (p.x != e->pos.x || p.y != e->pos.y) {
      // The simulation knows no depth, so the object keeps its z.
      float z = t.position().z;
      t.SetPosition({p.x, p.y, z});
      // Read back rather than reusing p, because the transform may return a slightly rounded
      // value, and Sync would treat that difference as a move.
      glm::vec3 now = t.position();
      e->pos = {now.x, now.y};
    }
    if (a != e->angle) {
      t.SetRotation(glm::angleAxis(a, glm::vec3(0.0f, 0.0f, 1.0f)));
      // Stored as AngleOf will report it: a body at 3.5 radians reads back as about -2.783, and
      // keeping 3.5 would look like a script's turn at the next Sync.
      e->angle = AngleOf(t);
    }
    e->vel = FromB2(e->body->GetLinearVelocity());
    e->ang_vel = e->body->GetAngularVelocity() * kRadToDeg;
    rb->velocity = e->vel;
    rb->angularVelocity = e->ang_vel;
  }
}

void PhysicsWorld2D::FixedStep(float dt) {
  Sync();
  // 8 velocity iterations and 3 position iterations.
  world_->Step(dt, 8, 3);
  WriteBack();
}

void PhysicsWorld2D::BeginContact(b2Contact* contact) {
  auto* a = reinterpret_cast<ColliderEntry*>(contact->GetFixtureA()->GetUserData().pointer);
  auto* b = reinterpret_cast<ColliderEntry*>(contact->GetFixtureB()->GetUserData().pointer);
  if (!a || !b) return;
  bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
  // Velocities are copied now because the solver may change them before the event is delivered.
  glm::vec2 va = FromB2(contact->GetFixtureA()->GetBody()->GetLinearVelocity());
  glm::vec2 vb = FromB2(contact->GetFixtureB()->GetBody()->GetLinearVelocity());
  touching_.push_back({contact, a, b, a->c, b->c, trigger, true});
  events_.push_back({Event::Enter, a->c, b->c, trigger, va, vb});
}

// Also reached outside a step, when Sync or OnObjectDestroyed destroys a fixture or disables a
// body; the Exit then waits in events_ for the next AfterFixedStep.
void PhysicsWorld2D::EndContact(b2Contact* contact) {
  auto it = std::find_if(touching_.begin(), touching_.end(),
                         [&](const Pair& p) { return p.contact == contact; });
  if (it == touching_.end()) return;
  glm::vec2 va = FromB2(contact->GetFixtureA()->GetBody()->GetLinearVelocity());
  glm::vec2 vb = FromB2(contact->GetFixtureB()->GetBody()->GetLinearVelocity());
  // Uses the kind stored at the start, so an Exit matches the Enter it closes.
  events_.push_back({Event::Exit, it->ca, it->cb, it->trigger, va, vb});
  touching_.erase(it);
}

// Tells one side of a pair; callers call it twice with the sides swapped. phase is 0 for enter, 1
// for stay and 2 for exit, and also indexes kNames.
void PhysicsWorld2D::Deliver(const Ref<Collider2D>& self, const Ref<Collider2D>& other,
                             bool trigger, int phase, glm::vec2 vSelf, glm::vec2 vOther) {
  Collider2D* s = self.get();
  Collider2D* o = other.get();
  if (!s || !o) return;
  Ref<Rigidbody2D> rbSelf = s->attachedRigidbody();
  Collision2D col;
  if (!trigger) {
    col.rigidbody = o->attachedRigidbody();
    col.gameObject = col.rigidbody ? Ref<GameObject>(col.rigidbody->gameObject())
                                   : Ref<GameObject>(o->gameObject());
    col.collider = other;
    col.otherCollider = self;
    col.otherRigidbody = rbSelf;
    // As seen by the receiver: self at 2 and other at -3 along an axis gives -5.
    col.relativeVelocity = vOther - vSelf;
  }
  static constexpr const char* kNames[2][3] = {
      {"OnCollisionEnter2D", "OnCollisionStay2D", "OnCollisionExit2D"},
      {"OnTriggerEnter2D", "OnTriggerStay2D", "OnTriggerExit2D"}};
  const char* name = kNames[trigger ? 1 : 0][phase];

  // The collider's own object hears of it, and the body's object when that is another one.
  GameObject* receivers[2] = {&s->gameObject(), nullptr};
  if (rbSelf && &rbSelf->gameObject() != receivers[0]) receivers[1] = &rbSelf->gameObject();
  for (GameObject* g : receivers) {
    if (!g) continue;
    const auto& comps = g->components();
    // The size is read again on each turn, since a handler may add components. The shared_ptr
    // keeps the current one alive through its own handler.
    for (size_t i = 0; i < comps.size(); ++i) {
      std::shared_ptr<Component> comp = comps[i];
      if (comp->destroyed() || g->destroyed()) continue;
      Collider2D* oc = other.get();
      // Checked before each call because an earlier handler may have destroyed either collider.
      if (!oc || !self.get()) return;
      engine_.Guard(comp.get(), name, [&] {
        if (trigger) {
          if (phase == 0) comp->OnTriggerEnter2D(*oc);
          if (phase == 1) comp->OnTriggerStay2D(*oc);
          if (phase == 2) comp->OnTriggerExit2D(*oc);
        } else {
          if (phase == 0) comp->OnCollisionEnter2D(col);
          if (phase == 1) comp->OnCollisionStay2D(col);
          if (phase == 2) comp->OnCollisionExit2D(col);
        }
      });
    }
  }
}

void PhysicsWorld2D::AfterFixedStep() {
  delivering_.clear();
  // Leaves events_ empty, so contacts that handlers end are queued for the next round and not
  // added to the list being walked.
  delivering_.swap(events_);
  for (auto& ev : delivering_) {
    if (ev.kind != Event::Enter) continue;
    Deliver(ev.a, ev.b, ev.trigger, 0, ev.va, ev.vb);
    Deliver(ev.b, ev.a, ev.trigger, 0, ev.vb, ev.va);
  }
  // Pairs that touched before this step and still do. Taken as events first, since a handler
  // may end contacts while they are being told.
  size_t first_stay = delivering_.size();
  // A pair that begins in step 10 and ends in step 13 gets Enter at 10, Stay at 11 and 12, and
  // Exit at 13; fresh is what holds back the Stay at 10.
  for (auto& p : touching_) {
    if (p.fresh) {
      p.fresh = false;
      continue;
    }
    glm::vec2 va = FromB2(p.a->fixture->GetBody()->GetLinearVelocity());
    glm::vec2 vb = FromB2(p.b->fixture->GetBody()->GetLinearVelocity());
    // The kind is not read for these entries: their place from first_stay on marks them as stays.
    delivering_.push_back({Event::Enter, p.ca, p.cb, p.trigger, va, vb});
  }
  for (size_t i = first_stay; i < delivering_.size(); ++i) {
    Event ev = delivering_[i];
    Deliver(ev.a, ev.b, ev.trigger, 1, ev.va, ev.vb);
    Deliver(ev.b, ev.a, ev.trigger, 1, ev.vb, ev.va);
  }
  for (size_t i = 0; i < first_stay; ++i) {
    Event ev = delivering_[i];
    if (ev.kind != Event::Exit) continue;
    Deliver(ev.a, ev.b, ev.trigger, 2, ev.va, ev.vb);
    Deliver(ev.b, ev.a, ev.trigger, 2, ev.vb, ev.va);
  }
  delivering_.clear();
}

// Matches on the stored address, so it does not depend on whether the Refs still resolve, and the
// shapes leave the world at once instead of at the next Prune.
void PhysicsWorld2D::OnObjectDestroyed(GameObject& obj) {
  RemoveEntries([&](const ColliderEntry& e) { return e.obj == &obj; },
                [&](const BodyEntry& b) { return b.obj == &obj; });
}

}  // namespace engine
