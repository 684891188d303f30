#pragma once
// The UI toolkit: canvas, labels, images, buttons, outline, mask, and pointer events.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/object.h"
#include "platform/transform.h"

namespace engine {

class Camera;

struct PointerEventData {
  glm::vec2 position{0.0f};
  glm::vec2 pressPosition{0.0f};
  glm::vec2 delta{0.0f};
  int button = 0;
  // The camera of the press; none for a screen-space canvas.
  Camera* pressEventCamera = nullptr;
  GameObject* pointerPress = nullptr;
  GameObject* pointerDrag = nullptr;
  bool dragging = false;
};

// A screen-space canvas. Its world space is screen pixels, origin bottom left.
class Canvas : public Component {
 public:
  std::string_view ClassName() const override { return "Canvas"; }
  float scaleFactor() const { return scale_factor_; }
  // Keeps the canvas covering the screen at the new scale.
  void SetScaleFactor(float s);
  int sortingOrder = 0;

 private:
  float scale_factor_ = 1.0f;
};

// Makes a root canvas object covering the 1080 x 1920 screen.
GameObject& CreateCanvas(Scene& scene, std::string name, float scaleFactor = 1.0f);

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
};

// Something drawn on a canvas that can receive the pointer.
class Graphic : public Component {
 public:
  Graphic() { set_pointer_events(kPointerNone); }
  bool raycastTarget = true;
  Color color;
};

class Image : public Graphic {
 public:
  std::string_view ClassName() const override { return "Image"; }
  std::string sprite;
  void DumpState(std::string& out) const override;
};

class Text : public Graphic {
 public:
  std::string_view ClassName() const override { return "Text"; }
  std::string text;
  int fontSize = 48;
  void DumpState(std::string& out) const override;
};

// A press binding: a handler of a component, called by name.
struct HandlerBinding {
  Ref<Component> target;
  std::string handler;
  float arg = 0.0f;
};

// An event without arguments whose listeners are handlers of components, called by name.
class Event {
 public:
  void AddListener(Component& target, std::string handler) {
    listeners_.push_back({Ref<Component>(target), std::move(handler), 0.0f});
  }
  // Calls each listener in order; one whose component is gone is skipped. A listener's exception
  // reaches the caller, as it would from a direct call.
  void Invoke();

 private:
  std::vector<HandlerBinding> listeners_;
};

class Button : public Component {
 public:
  Button() { set_pointer_events(kPointerDown | kPointerUp | kPointerClick); }
  std::string_view ClassName() const override { return "Button"; }
  bool interactable = true;
  std::vector<HandlerBinding> onClick;
  void AddListener(Component& target, std::string handler, float arg = 0.0f) {
    onClick.push_back({Ref<Component>(target), std::move(handler), arg});
  }
  bool IsBoundTo(std::string_view handler) const;
  void OnPointerClick(PointerEventData& e) override;
  void DumpState(std::string& out) const override;
};

// The outline effect of a graphic: only its distance matters to the game.
class Outline : public Component {
 public:
  std::string_view ClassName() const override { return "Outline"; }
  glm::vec2 effectDistance{1.0f, -1.0f};
  void DumpState(std::string& out) const override;
};

// Clips its children to its own rectangle, for drawing and for the pointer.
class Mask : public Component {
 public:
  std::string_view ClassName() const override { return "Mask"; }
};

// Pointer events of a UI element bound to handlers by name.
class EventTrigger : public Component {
 public:
  enum class Kind { PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };
  EventTrigger() { set_pointer_events(kPointerDown | kPointerUp | kPointerClick | kPointerDrag); }
  std::string_view ClassName() const override { return "EventTrigger"; }
  void Add(Kind kind, Component& target, std::string handler);
  void OnPointerDown(PointerEventData& e) override { Fire(Kind::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { Fire(Kind::PointerUp, e); }
  void OnPointerClick(PointerEventData& e) override { Fire(Kind::PointerClick, e); }
  void OnBeginDrag(PointerEventData& e) override { Fire(Kind::BeginDrag, e); }
  void OnDrag(PointerEventData& e) override { Fire(Kind::Drag, e); }
  void OnEndDrag(PointerEventData& e) override { Fire(Kind::EndDrag, e); }

 private:
  void Fire(Kind kind, PointerEventData& e);
  struct Entry {
    Kind kind;
    HandlerBinding binding;
  };
  std::vector<Entry> entries_;
};

// Turns the frame's pointer into events for the topmost element under it that is shown
// together with all its parents.
class EventSystem : public EngineModule {
 public:
  explicit EventSystem(Engine& engine) : engine_(engine) {}
  void Process(const InputState& input);
  // Ends the press under way for the game, as a screen that comes over it takes the pointer: the
  // pressed element gets its pointer-up and, when dragged, its end of drag, but no click.
  void CancelPress();
  // The topmost element under a screen point, or none.
  GameObject* Raycast(glm::vec2 screenPoint) const;
  // Every shown UI element in drawing order (back to front).
  std::vector<GameObject*> DrawOrder() const;
  void OnObjectDestroyed(GameObject& obj) override;
  void BeforeSceneUnload() override;

 private:
  GameObject* HandlerFor(GameObject* hit, uint32_t flag) const;
  void Send(GameObject* target, uint32_t flag, void (Component::*fn)(PointerEventData&));
  // The end of the press: pointer-up, the click when it was released on the element it pressed
  // (`released_on`), the end of a drag.
  void EndPress(const GameObject* released_on);
  Engine& engine_;
  PointerEventData data_;
  GameObject* press_ = nullptr;
  GameObject* drag_ = nullptr;
  bool eligible_for_click_ = false;
  glm::vec2 last_pointer_{0.0f};
};

// Converts a screen point into a rectangle's local space; false when the plane cannot be hit.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint,
                                        const Camera* camera, glm::vec2& localPoint);

// Number formatting for the dump: whole numbers plain, others with up to two decimals.
std::string FormatDumpNumber(float v);
// Escapes " and \ for the dump's text="..." field.
std::string EscapeDumpText(const std::string& s);

}  // namespace engine
