/*
 * Keeps position, rotation and scale relative to a parent and derives world values through the
 * parent chain. Setters of world position and rotation convert into the parent's space, store the
 * local value and call Moved, which advances one counter shared by all transforms; world matrices
 * are cached against that counter. Rectangles are laid out around their pivot in local space and
 * reach world space through the same matrix.
 */
#include "platform/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/math.h"

namespace engine {

glm::vec3 Transform::localEulerAngles() const {
  return MathUtil::EulerAngles(local_rotation_);
}
void Transform::SetLocalEulerAngles(glm::vec3 e) {
  local_rotation_ = MathUtil::Euler(e);
  Moved();
}

glm::quat Transform::rotation() const {
  glm::quat q = local_rotation_;
  for (Transform* p = parent_; p; p = p->parent_) q = p->local_rotation_ * q;
  return q;
}

void Transform::SetRotation(glm::quat q) {
  q = glm::normalize(q);
  local_rotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
  Moved();
}

glm::vec3 Transform::eulerAngles() const {
  return MathUtil::EulerAngles(rotation());
}
void Transform::SetEulerAngles(glm::vec3 e) {
  SetRotation(MathUtil::Euler(e));
}

// Multiplies scales axis by axis and ignores rotation, so under a rotated, unevenly scaled parent
// it only approximates the world scale.
glm::vec3 Transform::lossyScale() const {
  glm::vec3 s = local_scale_;
  for (Transform* p = parent_; p; p = p->parent_) s *= p->local_scale_;
  return s;
}

glm::mat4 Transform::localToWorldMatrix() const {
  // The counter starts at 1 and the cached epoch at 0, so the first call computes. A move anywhere
  // makes every cached matrix stale; the recursion below then rebuilds each ancestor at most once
  // per epoch.
  if (world_epoch_ == epoch_) return world_;
  glm::mat4 m = glm::translate(glm::mat4(1.0f), local_position_) * glm::mat4_cast(local_rotation_) *
                glm::scale(glm::mat4(1.0f), local_scale_);
  world_ = parent_ ? parent_->localToWorldMatrix() * m : m;
  world_epoch_ = epoch_;
  return world_;
}

glm::mat4 Transform::worldToLocalMatrix() const {
  return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::TransformPoint(glm::vec3 p) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 p) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(local_position_) : local_position_;
}

void Transform::SetPosition(glm::vec3 p) {
  local_position_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Moved();
}

void Transform::Rotate(glm::vec3 eulers, Space space) {
  glm::quat r = MathUtil::Euler(eulers);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self) {
    SetLocalRotation(local_rotation_ * r);
  } else {
    SetRotation(r * rotation());
  }
}

void Transform::Translate(glm::vec3 v, Space space) {
  // TransformDirection applies rotation only, so scale does not change the distance moved.
  SetPosition(position() + (space == Space::Self ? TransformDirection(v) : v));
}

void Transform::Detach() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  parent_ = nullptr;
  Moved();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // Parenting under itself or a descendant would make a loop that the walks up the chain never
  // leave.
  if (newParent && (newParent == this || newParent->IsChildOf(*this))) return;
  // Read before Detach, since these values depend on the old parent.
  glm::vec3 pos = position();
  glm::quat rot = rotation();
  glm::vec3 scale = lossyScale();
  Detach();
  parent_ = newParent;
  if (newParent) newParent->children_.push_back(this);
  Moved();
  if (worldPositionStays) {
    SetPosition(pos);
    SetRotation(rot);
    glm::vec3 ps = newParent ? newParent->lossyScale() : glm::vec3(1.0f);
    // World scale 6 under a parent scale of 2 becomes local 3; where the parent's axis is 0, the
    // world scale is stored undivided.
    auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
    local_scale_ = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
    Moved();
  }
}

Transform& Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    throw ArgumentOutOfRangeException("Transform child out of bounds");
  }
  return *children_[index];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // Clamped after this child is removed: of three siblings two remain, so the 3 from
  // SetAsLastSibling becomes 2, the end.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &other) return true;
  }
  return false;
}

void RectTransform::GetWorldCorners(glm::vec3 out[4]) const {
  Rect r = rect();
  glm::mat4 m = localToWorldMatrix();
  glm::vec2 local[4] = {
      {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
  for (int i = 0; i < 4; ++i) out[i] = glm::vec3(m * glm::vec4(local[i], 0.0f, 1.0f));
}

bool RectTransform::ContainsWorldPoint(glm::vec2 p) const {
  glm::mat4 inv = worldToLocalMatrix();
  glm::vec3 l = glm::vec3(inv * glm::vec4(p, 0.0f, 1.0f));
  return rect().Contains({l.x, l.y});
}

namespace {
// The anchor point in the parent's local space; without a parent rectangle, its origin.
glm::vec2 AnchorPoint(const RectTransform& rt) {
  const RectTransform* p = rt.parent() ? rt.parent()->AsRect() : nullptr;
  if (!p) return glm::vec2(0.0f);
  RectTransform::Rect r = p->rect();
  // A parent 200 wide with pivot 0.5 starts at x = -100, so anchor 0.75 gives -100 + 150 = 50.
  return {r.x + rt.anchor.x * r.width, r.y + rt.anchor.y * r.height};
}
}  // namespace

glm::vec2 RectTransform::anchoredPosition() const {
  return glm::vec2(localPosition()) - AnchorPoint(*this);
}

void RectTransform::SetAnchoredPosition(glm::vec2 p) {
  glm::vec2 at = AnchorPoint(*this) + p;
  SetLocalPosition({at.x, at.y, localPosition().z});
}

RectTransform::Rect RectTransform::WorldBounds() const {
  glm::vec3 c[4];
  GetWorldCorners(c);
  // Rotation or negative scale can change which corner is lowest, so all four are compared; a 100
  // by 100 square turned 45 degrees has bounds about 141 wide.
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (auto& v : c) {
    x0 = std::min(x0, v.x);
    x1 = std::max(x1, v.x);
    y0 = std::min(y0, v.y);
    y1 = std::max(y1, v.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
