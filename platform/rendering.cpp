/*
 * Converts points between world, viewport and screen space, and finds the main camera. Cameras
 * enter a per-engine list on Awake and leave it on OnDestroy, and main() searches that list. The
 * screen conversions go through the viewport ones, which take the view's half extents from the
 * camera's settings and the screen's aspect.
 */
#include "platform/rendering.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine.h"
#include "platform/math.h"
#include "platform/transform.h"

namespace engine {

namespace {

// The cameras that have woken, so that the main camera is found without a walk over every
// object. A camera leaves it when it goes, so that reloads leave nothing behind.
class CameraList : public EngineModule {
 public:
  explicit CameraList(Engine&) {}
  void Add(Camera& c) { cameras.push_back(Ref<Camera>(c)); }
  // Also drops references whose camera is already gone, so the list holds no dead entries after a
  // removal.
  void Remove(const Camera& c) {
    std::erase_if(cameras, [&](const Ref<Camera>& r) {
      const Camera* p = r.get();
      return !p || p == &c;
    });
  }
  std::vector<Ref<Camera>> cameras;
};

}  // namespace

// Cameras are tried in the order they woke, so the earliest match wins when several carry the tag.
Ref<Camera> Camera::main() {
  for (auto& c : Engine::Current().GetModule<CameraList>().cameras) {
    Camera* cam = c.get();
    if (cam && cam->isActiveAndEnabled() && cam->gameObject().CompareTag("MainCamera")) return c;
  }
  return {};
}

int Camera::trackedCount() {
  auto* list = Engine::Current().FindModule<CameraList>();
  return list ? static_cast<int>(list->cameras.size()) : 0;
}

void Camera::Awake() {
  gameObject().engine().GetModule<CameraList>().Add(*this);
}

void Camera::OnDestroy() {
  // Whether the component or its whole object goes.
  if (auto* list = gameObject().engine().FindModule<CameraList>()) list->Remove(*this);
}

int Camera::pixelWidth() const {
  return gameObject().engine().screen().width;
}
int Camera::pixelHeight() const {
  return gameObject().engine().screen().height;
}

float Camera::aspect() const {
  int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
  const Transform& t = transform();
  glm::vec3 v = glm::inverse(t.rotation()) * (world - t.position());
  float halfH = orthographicSize;
  if (!orthographic) halfH = v.z * std::tan(fieldOfView * MathUtil::Deg2Rad * 0.5f);
  float halfW = halfH * aspect();
  // A perspective point at depth 0 has no extent to divide by, so it maps to the centre.
  if (halfH == 0.0f || halfW == 0.0f) return {0.5f, 0.5f, v.z};
  return {(v.x / halfW + 1.0f) * 0.5f, (v.y / halfH + 1.0f) * 0.5f, v.z};
}

// Inverse of WorldToViewportPoint. In perspective z must carry the wanted depth: at 0 every x and
// y gives the camera's own position.
glm::vec3 Camera::ViewportToWorldPoint(glm::vec3 viewport) const {
  const Transform& t = transform();
  float halfH = orthographicSize;
  if (!orthographic) halfH = viewport.z * std::tan(fieldOfView * MathUtil::Deg2Rad * 0.5f);
  float halfW = halfH * aspect();
  glm::vec3 v{(viewport.x * 2.0f - 1.0f) * halfW, (viewport.y * 2.0f - 1.0f) * halfH, viewport.z};
  return t.position() + t.rotation() * v;
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
  glm::vec3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
  float w = static_cast<float>(pixelWidth());
  float h = static_cast<float>(pixelHeight());
  // A screen without width or height gives viewport 0 on that axis instead of a division by zero.
  return ViewportToWorldPoint({w > 0 ? screen.x / w : 0.0f, h > 0 ? screen.y / h : 0.0f, screen.z});
}

glm::vec2 Material::GetTextureOffset(std::string_view property) const {
  auto it = offsets_.find(property);
  return it == offsets_.end() ? glm::vec2(0.0f) : it->second;
}

void Material::SetTextureOffset(std::string_view property, glm::vec2 offset) {
  // Searching by view first means a key string is built only for a new property.
  auto it = offsets_.find(property);
  if (it != offsets_.end()) {
    it->second = offset;
  } else {
    offsets_.emplace(std::string(property), offset);
  }
}

Material& Renderer::sharedMaterial() const {
  if (!material_) throw NullReferenceException();
  return *material_;
}

void SpriteRenderer::DumpState(std::string& out) const {
  if (!sprite.empty()) out += " sprite=" + sprite;
}

}  // namespace engine
