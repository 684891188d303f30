/*
 * Joins objects and components to the engine that owns their lifecycle. Delayed calls, routines,
 * activation and destruction are forwarded to the object's own engine; only the lookup by name
 * goes through Engine::Current(). A component must be attached before most of its methods are
 * used, since they reach the engine or the transform through game_object_.
 */
#include "platform/object.h"

#include "platform/engine.h"
#include "platform/transform.h"

namespace engine {

// Types not listed, such as std::bad_alloc, come out as plain "Exception".
std::string ExceptionName(const std::exception& e) {
  if (dynamic_cast<const NullReferenceException*>(&e)) return "NullReferenceException";
  if (dynamic_cast<const ArgumentOutOfRangeException*>(&e)) return "ArgumentOutOfRangeException";
  if (dynamic_cast<const KeyNotFoundException*>(&e)) return "KeyNotFoundException";
  if (dynamic_cast<const InvalidCastException*>(&e)) return "InvalidCastException";
  return "Exception";
}

Component::~Component() = default;

Transform& Component::transform() const {
  return game_object_->transform();
}

bool Component::isActiveAndEnabled() const {
  return enabled && !destroyed() && game_object_->activeInHierarchy();
}

// Default for classes without a handler table: CallHandler then returns false.
const HandlerFn* Component::FindHandler(std::string_view) const {
  return nullptr;
}

// False means only that no handler was found; an exception thrown by the handler passes through to
// the caller.
bool Component::CallHandler(std::string_view name, float arg) {
  const HandlerFn* fn = FindHandler(name);
  if (!fn) return false;
  (*fn)(*this, arg);
  return true;
}

void Component::Invoke(std::string_view handler, float delaySeconds) {
  game_object_->engine().InvokeLater(*this, std::string(handler), delaySeconds);
}

void Component::CancelInvoke() {
  game_object_->engine().CancelInvokes(*this);
}

void Component::StartCoroutine(Routine routine) {
  game_object_->engine().StartRoutine(*this, std::move(routine));
}

void Component::StopAllCoroutines() {
  game_object_->engine().StopRoutines(*this);
}

GameObject::GameObject(std::string name, Engine& engine)
    : name_(std::move(name)), engine_(engine) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  // Own flags first: the per-frame loops ask this of every component.
  if (!active_self_ || destroyed()) return false;
  // One inactive ancestor is enough to make the object inactive, whatever its own flag says.
  for (const Transform* t = transform_->parent(); t; t = t->parent()) {
    if (!t->gameObject().active_self_) return false;
  }
  return true;
}

void GameObject::SetActive(bool value) {
  if (active_self_ == value) return;
  // Set before activeInHierarchy() is asked below, which reads this flag. Under an inactive parent
  // the flag still changes, but OnActivated is not called.
  active_self_ = value;
  if (value && panel) transform().SetAsLastSibling();
  if (value && activeInHierarchy()) engine_.OnActivated(*this);
}

void GameObject::AdoptTransform(std::shared_ptr<Transform> t) {
  t->game_object_ = this;
  // A plain pointer suffices, because components_ holds the owning one. Inserting at the front
  // puts the transform ahead of components already attached.
  transform_ = t.get();
  components_.insert(components_.begin(), std::move(t));
  ForgetLookups();
}

void GameObject::Attach(std::shared_ptr<Component> c) {
  c->game_object_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  // A lookup may have remembered that this type was absent; it must be forgotten before the engine
  // hears of the component.
  ForgetLookups();
  engine_.OnComponentAdded(ref);
}

Ref<GameObject> GameObject::Find(std::string_view name) {
  return Engine::Current().Find(name);
}

void Destroy(GameObject& obj, float delaySeconds) {
  obj.engine().Destroy(obj, delaySeconds);
}
void Destroy(Component& comp) {
  comp.gameObject().engine().DestroyComponent(comp);
}
void DestroyImmediate(GameObject& obj) {
  obj.engine().DestroyNow(obj);
}
void DontDestroyOnLoad(GameObject& obj) {
  obj.engine().MarkSurvivor(obj);
}

}  // namespace engine
