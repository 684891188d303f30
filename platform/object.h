#pragma once
// Scene objects, components, references that go empty, and the runtime exceptions.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class GameObject;
class Component;
class Transform;
class Scene;
class Engine;
class Routine;
struct Collision2D;
class Collider2D;
struct Collision;
class Collider;
struct PointerEventData;

// The runtime exceptions the scripts rely on. The engine catches them around each callback.
class NullReferenceException : public std::runtime_error {
 public:
  NullReferenceException()
      : std::runtime_error("Object reference not set to an instance of an object") {}
  using std::runtime_error::runtime_error;
};
class ArgumentOutOfRangeException : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};
class KeyNotFoundException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class InvalidCastException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The name of an exception as the log shows it.
std::string ExceptionName(const std::exception& e);

// Everything in a scene: objects and components. Liveness is shared through weak pointers.
class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;
  bool destroyed() const { return destroyed_; }

 protected:
  friend class Engine;
  friend class GameObject;
  bool destroyed_ = false;
};

// Tells apart the component types an object has been asked for, without looking at type names.
// Writable, so no compiler may fold the tags of two types into one address, as it may constants.
template <class T>
inline char kLookupKey = 0;

// A reference field: empty when unset or once its object is destroyed; use throws.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T& obj) : p_(std::static_pointer_cast<T>(static_cast<Object&>(obj).shared_from_this())) {}
  Ref(T* obj) {
    if (obj) *this = Ref(*obj);
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    if (U* u = other.get()) *this = Ref(static_cast<T&>(*u));
  }

  T* get() const {
    if (p_.expired()) return nullptr;
    T* raw = raw_();
    return (raw && !static_cast<const Object*>(raw)->destroyed()) ? raw : nullptr;
  }
  T* operator->() const { return &deref(); }
  T& operator*() const { return deref(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  void reset() { p_.reset(); }

 private:
  T& deref() const {
    T* raw = get();
    if (!raw) throw NullReferenceException();
    return *raw;
  }
  T* raw_() const {
    // weak_ptr has no unlocked get(); lock briefly. Objects are freed only on the main thread.
    auto s = p_.lock();
    return s.get();
  }
  std::weak_ptr<T> p_;
};

// Handler argument: button handlers take none, one movement handler takes a float.
using HandlerFn = std::function<void(Component&, float)>;

// Pointer events a component takes, as flags.
enum PointerEvents : uint32_t {
  kPointerNone = 0,
  kPointerDown = 1,
  kPointerUp = 2,
  kPointerClick = 4,
  kPointerDrag = 8,  // begin drag, drag and end drag
};

class Component : public Object {
 public:
  ~Component() override;
  GameObject& gameObject() const { return *game_object_; }
  Transform& transform() const;
  // The script class name, as the dump shows it.
  virtual std::string_view ClassName() const = 0;

  bool enabled = true;
  // Active in hierarchy and enabled.
  bool isActiveAndEnabled() const;

  // Engine callbacks; a script overrides those it needs.
  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnCollisionStay2D(const Collision2D&) {}
  virtual void OnCollisionExit2D(const Collision2D&) {}
  virtual void OnTriggerEnter2D(Collider2D&) {}
  virtual void OnTriggerStay2D(Collider2D&) {}
  virtual void OnTriggerExit2D(Collider2D&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnPointerDown(PointerEventData&) {}
  virtual void OnPointerUp(PointerEventData&) {}
  virtual void OnPointerClick(PointerEventData&) {}
  virtual void OnBeginDrag(PointerEventData&) {}
  virtual void OnDrag(PointerEventData&) {}
  virtual void OnEndDrag(PointerEventData&) {}
  uint32_t pointer_events() const { return pointer_events_; }

  // Public handlers by name (buttons, delayed calls, events, the driver's click).
  virtual const HandlerFn* FindHandler(std::string_view name) const;
  // Calls a handler by name; false when the class has none by that name.
  bool CallHandler(std::string_view name, float arg = 0.0f);

  // Delayed call of a handler by name, counted in scaled seconds.
  void Invoke(std::string_view handler, float delaySeconds);
  void CancelInvoke();
  // Starts a resumable routine; it runs at once up to its first wait.
  void StartCoroutine(Routine routine);
  void StopAllCoroutines();

  // The state the dump shows after the class names (e.g. text="..."); empty for most.
  virtual void DumpState(std::string& out) const { (void)out; }

 protected:
  Component() = default;
  void set_pointer_events(uint32_t flags) { pointer_events_ = flags; }

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* game_object_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
  uint32_t pointer_events_ = kPointerNone;
};

// The handler table of one script class, filled once.
template <class D>
class HandlerTable {
 public:
  void Add(std::string name, void (D::*fn)()) {
    map_[std::move(name)] = [fn](Component& c, float) { (static_cast<D&>(c).*fn)(); };
  }
  void Add(std::string name, void (D::*fn)(float)) {
    map_[std::move(name)] = [fn](Component& c, float a) { (static_cast<D&>(c).*fn)(a); };
  }
  const HandlerFn* Find(std::string_view name) const {
    auto it = map_.find(std::string(name));
    return it == map_.end() ? nullptr : &it->second;
  }

 private:
  std::unordered_map<std::string, HandlerFn> map_;
};

// Base of the game's script classes. D provides `static constexpr const char* kClassName` and,
// when it has public handlers, `static void RegisterHandlers(HandlerTable<D>&)`.
template <class D>
class Script : public Component {
 public:
  std::string_view ClassName() const override { return D::kClassName; }
  const HandlerFn* FindHandler(std::string_view name) const override { return Table().Find(name); }
  static const HandlerTable<D>& Table() {
    static const HandlerTable<D> table = [] {
      HandlerTable<D> t;
      if constexpr (requires { D::RegisterHandlers(t); }) D::RegisterHandlers(t);
      return t;
    }();
    return table;
  }
};

class GameObject : public Object {
 public:
  // Objects are made through Scene::CreateObject / GameObject::Instantiate-like calls only.
  GameObject(std::string name, Engine& engine);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  std::string tag;
  bool CompareTag(std::string_view t) const { return tag == t; }

  bool activeSelf() const { return active_self_; }
  bool activeInHierarchy() const;
  void SetActive(bool value);
  // A panel: each time it is shown it moves to the last place among its siblings, so the panel
  // shown last is drawn and hit above those shown before it.
  bool panel = false;

  Transform& transform() const { return *transform_; }
  Scene* scene() const { return scene_; }
  Engine& engine() const { return engine_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  // The first component of type T, or an empty reference.
  template <class T>
  Ref<T> GetComponent() const {
    T* t = FindComponent<T>();
    return t ? Ref<T>(*t) : Ref<T>();
  }
  // The same as a plain pointer. Each object remembers what it was asked for until its
  // components change, since the drawing and the pointer ask every frame.
  template <class T>
  T* FindComponent() const {
    const void* key = &kLookupKey<T>;
    for (const Lookup& l : lookups_) {
      if (l.key == key) return static_cast<T*>(l.found);
    }
    T* found = nullptr;
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) {
        found = t;
        break;
      }
    }
    lookups_.push_back({key, found});
    return found;
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  // Looks for an object by name among every loaded object, survivors included.
  static Ref<GameObject> Find(std::string_view name);

 private:
  friend class Engine;
  friend class Scene;
  friend class Transform;
  void Attach(std::shared_ptr<Component> c);
  void AdoptTransform(std::shared_ptr<Transform> t);
  // A component came or went.
  void ForgetLookups() const { lookups_.clear(); }
  struct Lookup {
    const void* key;
    void* found;
  };

  std::string name_;
  Engine& engine_;
  Scene* scene_ = nullptr;
  bool active_self_ = true;
  Transform* transform_ = nullptr;
  std::vector<std::shared_ptr<Component>> components_;
  mutable std::vector<Lookup> lookups_;
};

// Destroying objects: now, at the end of the frame, or after a delay in scaled seconds.
void Destroy(GameObject& obj, float delaySeconds = 0.0f);
void Destroy(Component& comp);
void DestroyImmediate(GameObject& obj);
// Keeps an object (a root) across scene loads.
void DontDestroyOnLoad(GameObject& obj);

}  // namespace engine
