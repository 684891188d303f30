/*
 * Routes each frame's pointer state to components and writes UI state for the dump. Process
 * raycasts through the reverse of DrawOrder, HandlerFor climbs from the hit to the nearest object
 * that takes the event, and Send calls that object's components through the engine's Guard. A
 * gesture spans several frames, so press_, drag_, eligible_for_click_ and data_ carry it between
 * Process calls until EndPress closes it.
 */
#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

void Canvas::SetScaleFactor(float s) {
  if (s <= 0) s = 1.0f;
  scale_factor_ = s;
  auto* rt = dynamic_cast<RectTransform*>(&transform());
  if (!rt) return;
  int w = gameObject().engine().screen().width;
  int h = gameObject().engine().screen().height;
  rt->SetLocalScale({s, s, 1.0f});
  // The size is divided by the scale that multiplies it back, so the canvas still covers the
  // screen: at scale 2, a 1080 x 1920 screen gives 540 x 960 local units.
  rt->sizeDelta = {w / s, h / s};
  rt->SetLocalPosition({w / 2.0f, h / 2.0f, 0.0f});
}

GameObject& CreateCanvas(Scene& scene, std::string name, float scaleFactor) {
  GameObject& go = scene.CreateUIObject(std::move(name));
  auto& rt = static_cast<RectTransform&>(go.transform());
  // SetScaleFactor places the pivot at the screen centre, so the pivot must be centred for the
  // canvas to cover the screen.
  rt.pivot = {0.5f, 0.5f};
  go.AddComponent<Canvas>().SetScaleFactor(scaleFactor);
  return go;
}

std::string FormatDumpNumber(float v) {
  // Two decimals at most, without trailing zeros or a bare point; what rounds to zero is "0".
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  std::string s = buf;
  // Infinity and NaN print without a point and skip the trimming, while "1.50" becomes "1.5" and
  // "2.00" becomes "2".
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // -0.004 prints as "-0.00" and is trimmed to "-0".
  if (s == "-0") s = "0";
  return s;
}

std::string EscapeDumpText(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '"' || c == '\\') out.push_back('\\');
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out.push_back(c);
  }
  return out;
}

void Image::DumpState(std::string& out) const {
  if (!sprite.empty()) out += " sprite=" + sprite;
}

void Text::DumpState(std::string& out) const {
  out += " text=\"" + EscapeDumpText(text) + "\"";
}

void Event::Invoke() {
  // By index: a listener may add listeners while the event runs.
  for (size_t i = 0; i < listeners_.size(); ++i) {
    // Copied, because a listener that adds another can reallocate listeners_ and leave a reference
    // dangling.
    HandlerBinding binding = listeners_[i];
    Component* target = binding.target.get();
    if (!target) continue;
    if (!target->CallHandler(binding.handler)) {
      target->gameObject().engine().log().Write(
          LogLevel::Error, std::string(target->ClassName()) + " has no handler " + binding.handler);
    }
  }
}

bool Button::IsBoundTo(std::string_view handler) const {
  for (auto& b : onClick) {
    if (b.handler == handler) return true;
  }
  return false;
}

void Button::OnPointerClick(PointerEventData&) {
  if (!interactable || !isActiveAndEnabled()) return;
  Engine& eng = gameObject().engine();
  for (auto binding : onClick) {
    Component* target = binding.target.get();
    if (!target) {
      eng.log().Write(LogLevel::Error,
                      "Button " + gameObject().name() + " has no target for " + binding.handler);
      continue;
    }
    eng.Guard(target, binding.handler.c_str(), [&] {
      if (!target->CallHandler(binding.handler, binding.arg)) {
        eng.log().Write(LogLevel::Error, "Button " + gameObject().name() + ": " +
                                             std::string(target->ClassName()) + " has no handler " +
                                             binding.handler);
      }
    });
  }
}

void Button::DumpState(std::string& out) const {
  out += interactable ? " interactable=true" : " interactable=false";
}

void Outline::DumpState(std::string& out) const {
  out += " outline=(" + FormatDumpNumber(effectDistance.x) + "," +
         FormatDumpNumber(effectDistance.y) + ")";
}

void EventTrigger::Add(Kind kind, Component& target, std::string handler) {
  entries_.push_back({kind, {Ref<Component>(target), std::move(handler), 0.0f}});
}

void EventTrigger::Fire(Kind kind, PointerEventData&) {
  Engine& eng = gameObject().engine();
  for (auto entry : entries_) {
    if (entry.kind != kind) continue;
    Component* target = entry.binding.target.get();
    if (!target) continue;
    eng.Guard(target, entry.binding.handler.c_str(),
              [&] { target->CallHandler(entry.binding.handler); });
  }
}

std::vector<GameObject*> EventSystem::DrawOrder() const {
  std::vector<GameObject*> canvases;
  for (GameObject* root : engine_.RootObjects()) {
    // Only root objects are looked at, so a canvas nested under another is drawn in its place
    // among the children and its sortingOrder has no effect.
    if (root->FindComponent<Canvas>() && root->activeInHierarchy()) canvases.push_back(root);
  }
  // Canvases with equal sortingOrder keep the order of RootObjects, hence the stable sort.
  std::stable_sort(canvases.begin(), canvases.end(), [](GameObject* a, GameObject* b) {
    return a->FindComponent<Canvas>()->sortingOrder < b->FindComponent<Canvas>()->sortingOrder;
  });
  std::vector<GameObject*> out;
  for (GameObject* c : canvases) {
    std::vector<Transform*> stack{&c->transform()};
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      // Children are pushed only further down, so skipping a hidden object hides its whole
      // subtree.
      if (!t->gameObject().activeSelf() || t->gameObject().destroyed()) continue;
      out.push_back(&t->gameObject());
      auto& ch = t->children();
      // Pushed last to first, so that the first child is popped first: a parent with children A
      // and B comes out as parent, A, everything under A, then B.
      for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
    }
  }
  return out;
}

GameObject* EventSystem::Raycast(glm::vec2 p) const {
  auto order = DrawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    GameObject* g = *it;
    RectTransform* rt = g->transform().AsRect();
    Graphic* gr = g->FindComponent<Graphic>();
    if (!rt || !gr || !gr->raycastTarget || !gr->enabled) continue;
    if (!rt->ContainsWorldPoint(p)) continue;
    bool clipped = false;
    // The climb starts at the parent, so a mask does not clip its own graphic. One enabled mask
    // that misses the point rules the element out, and the search goes on to what lies behind it.
    for (Transform* a = rt->parent(); a && !clipped; a = a->parent()) {
      if (Mask* m = a->gameObject().FindComponent<Mask>(); m && m->enabled) {
        RectTransform* mrt = a->AsRect();
        if (mrt && !mrt->ContainsWorldPoint(p)) clipped = true;
      }
    }
    if (!clipped) return g;
  }
  return nullptr;
}

// Climbs from the hit object itself to the root, so a click on a label inside a button finds the
// button. A disabled component does not stop the climb, and a null hit gives null.
GameObject* EventSystem::HandlerFor(GameObject* hit, uint32_t flag) const {
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
    for (auto& c : t->gameObject().components()) {
      if ((c->pointer_events() & flag) && c->isActiveAndEnabled()) return &t->gameObject();
    }
  }
  return nullptr;
}

void EventSystem::Send(GameObject* target, uint32_t flag,
                       void (Component::*fn)(PointerEventData&)) {
  if (!target || target->destroyed()) return;
  // The copy shares ownership, so a handler may add or remove components without breaking this
  // loop or freeing the one being called.
  for (auto& c : std::vector<std::shared_ptr<Component>>(target->components())) {
    if (!(c->pointer_events() & flag) || !c->isActiveAndEnabled()) continue;
    engine_.Guard(c.get(), "pointer event", [&] { ((*c).*fn)(data_); });
  }
}

void EventSystem::OnObjectDestroyed(GameObject& obj) {
  if (press_ == &obj) press_ = nullptr;
  if (drag_ == &obj) drag_ = nullptr;
}

void EventSystem::BeforeSceneUnload() {
  press_ = drag_ = nullptr;
  data_ = {};
}

void EventSystem::Process(const InputState& input) {
  glm::vec2 pos = input.pointer;
  data_.delta = pos - last_pointer_;
  data_.position = pos;
  bool moved = pos != last_pointer_;
  last_pointer_ = pos;

  if (input.mouse_down[0]) {
    GameObject* hit = Raycast(pos);
    data_.pressPosition = pos;
    data_.dragging = false;
    GameObject* down = HandlerFor(hit, kPointerDown);
    Send(down, kPointerDown, &Component::OnPointerDown);
    // Without a pointer-down handler the nearest click handler counts as pressed. EndPress later
    // compares this object with the click handler under the release, and the two must match for a
    // click.
    press_ = down ? down : HandlerFor(hit, kPointerClick);
    data_.pointerPress = press_;
    eligible_for_click_ = press_ != nullptr;
    drag_ = HandlerFor(hit, kPointerDrag);
    data_.pointerDrag = drag_;
  }

  // The frame of the press never drags; after it, any movement starts the drag, with no minimum
  // distance. That first frame sends both OnBeginDrag and OnDrag.
  if (input.mouse_held[0] && !input.mouse_down[0] && moved && drag_) {
    if (!data_.dragging) {
      data_.dragging = true;
      Send(drag_, kPointerDrag, &Component::OnBeginDrag);
      if (drag_ != press_ && press_) {
        // A drag that another element takes cancels the press.
        Send(press_, kPointerUp, &Component::OnPointerUp);
        eligible_for_click_ = false;
        press_ = nullptr;
      }
    }
    Send(drag_, kPointerDrag, &Component::OnDrag);
  }

  if (input.mouse_up[0]) EndPress(HandlerFor(Raycast(pos), kPointerClick));
}

void EventSystem::CancelPress() {
  EndPress(nullptr);
}

void EventSystem::EndPress(const GameObject* released_on) {
  GameObject* pressed = press_;
  Send(pressed, kPointerUp, &Component::OnPointerUp);
  if (pressed && eligible_for_click_ && released_on == pressed) {
    Send(pressed, kPointerClick, &Component::OnPointerClick);
  }
  if (drag_ && data_.dragging) Send(drag_, kPointerDrag, &Component::OnEndDrag);
  // Cleared after the sends, whose handlers can still read pointerPress, pointerDrag and dragging
  // from data_.
  press_ = drag_ = nullptr;
  data_.pointerPress = data_.pointerDrag = nullptr;
  data_.dragging = false;
  eligible_for_click_ = false;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint,
                                        const Camera* camera, glm::vec2& localPoint) {
  (void)camera;  // screen-space canvases only: their world space is the screen
  glm::mat4 inv = rect.worldToLocalMatrix();
  // The ray along -z through the point meets the rectangle's plane.
  glm::vec3 o = glm::vec3(inv * glm::vec4(screenPoint, 0.0f, 1.0f));
  glm::vec3 d = glm::vec3(inv * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f));
  // A ray parallel to the plane misses it, leaving localPoint untouched, unless it lies within the
  // plane.
  if (std::fabs(d.z) < 1e-6f) {
    if (std::fabs(o.z) > 1e-4f) return false;
    localPoint = {o.x, o.y};
    return true;
  }
  // Solves o.z + t * d.z = 0. A negative t is accepted, so the plane is found on either side of
  // the screen.
  float t = -o.z / d.z;
  localPoint = {o.x + t * d.x, o.y + t * d.y};
  return true;
}

}  // namespace engine
