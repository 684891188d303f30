#pragma once
// Position, rotation and scale in a parent chain; RectTransform adds the UI rectangle.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/object.h"

namespace engine {

enum class Space { World, Self };

class RectTransform;

class Transform : public Component {
 public:
  std::string_view ClassName() const override { return "Transform"; }

  glm::vec3 localPosition() const { return local_position_; }
  void SetLocalPosition(glm::vec3 p) {
    local_position_ = p;
    Moved();
  }
  glm::quat localRotation() const { return local_rotation_; }
  void SetLocalRotation(glm::quat q) {
    local_rotation_ = glm::normalize(q);
    Moved();
  }
  glm::vec3 localScale() const { return local_scale_; }
  void SetLocalScale(glm::vec3 s) {
    local_scale_ = s;
    Moved();
  }
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(glm::vec3 e);

  glm::vec3 position() const;
  void SetPosition(glm::vec3 p);
  glm::quat rotation() const;
  void SetRotation(glm::quat q);
  glm::vec3 eulerAngles() const;
  void SetEulerAngles(glm::vec3 e);
  glm::vec3 lossyScale() const;

  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }

  // Rotates by Euler angles in degrees, in the object's own space by default.
  void Rotate(glm::vec3 eulers, Space space = Space::Self);
  // Moves by a vector given in the object's own space by default.
  void Translate(glm::vec3 v, Space space = Space::Self);

  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 TransformPoint(glm::vec3 p) const;
  glm::vec3 InverseTransformPoint(glm::vec3 p) const;
  glm::vec3 TransformDirection(glm::vec3 d) const { return rotation() * d; }
  glm::vec3 InverseTransformDirection(glm::vec3 d) const { return glm::inverse(rotation()) * d; }

  Transform* parent() const { return parent_; }
  // Re-parents; by default keeps the world position, rotation and scale.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  // Child by index; throws ArgumentOutOfRangeException past the end.
  Transform& GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform& other) const;

  // This transform as a UI rectangle, or null.
  virtual RectTransform* AsRect() { return nullptr; }
  virtual const RectTransform* AsRect() const { return nullptr; }

 private:
  friend class GameObject;
  friend class Engine;
  void Detach();
  // Some transform changed: every kept world matrix is stale.
  static void Moved() { ++epoch_; }

  static inline uint64_t epoch_ = 1;
  // The world matrix as of epoch world_epoch_: drawing and the pointer ask for it many times a
  // frame, while things move at most a few times.
  mutable glm::mat4 world_{1.0f};
  mutable uint64_t world_epoch_ = 0;
  glm::vec3 local_position_{0.0f};
  glm::quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 local_scale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

// A UI rectangle. Its local space has its origin at the pivot; localPosition is the pivot's
// place in the parent's local space.
class RectTransform : public Transform {
 public:
  std::string_view ClassName() const override { return "RectTransform"; }
  RectTransform* AsRect() override { return this; }
  const RectTransform* AsRect() const override { return this; }
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 sizeDelta{100.0f, 100.0f};
  // One anchor point, as a fraction of the parent's rectangle (its centre by default). Only the
  // anchored position reads it; the rectangle's size stays sizeDelta.
  glm::vec2 anchor{0.5f, 0.5f};
  // The pivot's offset from the anchor point in the parent's local space.
  glm::vec2 anchoredPosition() const;
  void SetAnchoredPosition(glm::vec2 p);

  struct Rect {
    float x, y, width, height;
    glm::vec2 center() const { return {x + width / 2, y + height / 2}; }
    bool Contains(glm::vec2 p) const {
      return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
  };
  // The rectangle in local space (origin at the pivot).
  Rect rect() const {
    return {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
  }
  // The four corners in world space: bottom left, top left, top right, bottom right.
  void GetWorldCorners(glm::vec3 out[4]) const;
  // Whether a world point (z ignored) falls inside the rectangle, through its inverse transform.
  bool ContainsWorldPoint(glm::vec2 p) const;
  // The axis-aligned bounds of the world corners.
  Rect WorldBounds() const;
};

}  // namespace engine
