#pragma once
// The camera (world, viewport and screen points) and renderers with their shared material.
// Nothing is drawn in a headless run; the state is what a window backend would draw from.
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/object.h"

namespace engine {

// Looks along its object's forward (+Z). Viewport points run from (0, 0) at the bottom left of
// its view to (1, 1) at the top right; their z is the depth in front of the camera.
class Camera : public Component {
 public:
  std::string_view ClassName() const override { return "Camera"; }
  bool orthographic = true;
  // Half the view's height in world units.
  float orthographicSize = 5.0f;
  // Vertical field of view in degrees, for a perspective camera.
  float fieldOfView = 60.0f;

  // The first shown and enabled camera whose object is tagged "MainCamera"; empty when none.
  static Ref<Camera> main();
  // How many cameras the running engine keeps for main(): those woken and not yet destroyed.
  static int trackedCount();

  // Width over height of the screen.
  float aspect() const;
  int pixelWidth() const;
  int pixelHeight() const;

  glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
  glm::vec3 ViewportToWorldPoint(glm::vec3 viewport) const;
  // Screen points are pixels, origin bottom left, z the depth as for viewport points.
  glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
  glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;

  void Awake() override;
  void OnDestroy() override;
};

// A material shared by every renderer that is given it: a change shows on all of them.
class Material {
 public:
  explicit Material(std::string name = "") : name(std::move(name)) {}
  std::string name;
  // The offset of a named texture property ("_MainTex"); (0, 0) until one is set.
  glm::vec2 GetTextureOffset(std::string_view property) const;
  void SetTextureOffset(std::string_view property, glm::vec2 offset);

 private:
  std::map<std::string, glm::vec2, std::less<>> offsets_;
};

class Renderer : public Component {
 public:
  // The material this renderer shares; throws NullReferenceException when it has none.
  Material& sharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }
  bool hasSharedMaterial() const { return material_ != nullptr; }
  int sortingOrder = 0;

 private:
  std::shared_ptr<Material> material_;
};

class MeshRenderer : public Renderer {
 public:
  std::string_view ClassName() const override { return "MeshRenderer"; }
};

class SpriteRenderer : public Renderer {
 public:
  std::string_view ClassName() const override { return "SpriteRenderer"; }
  std::string sprite;
  void DumpState(std::string& out) const override;
};

}  // namespace engine
