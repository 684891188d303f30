/*
 * Turns pointer positions on the pad into inputVector, which the getters hand out unchanged until
 * the next pointer event. Start must have found both images before a drag arrives.
 */
#include "prototypes_3d/joystick.h"

#include "platform/transform.h"

namespace {

engine::RectTransform& RectOf(engine::Image& image) {
  auto* rt = dynamic_cast<engine::RectTransform*>(&image.transform());
  if (!rt) throw engine::NullReferenceException("the image has no rectangle");
  return *rt;
}

}  // namespace

Joystick::Joystick() {
  set_pointer_events(engine::kPointerDrag | engine::kPointerUp | engine::kPointerDown);
}

void Joystick::Start() {
  bgImg = gameObject().GetComponent<engine::Image>();
  // The knob must be the pad's first child.
  JoystickImg = transform().GetChild(0).gameObject().GetComponent<engine::Image>();
}

void Joystick::OnDrag(engine::PointerEventData& ped) {
  engine::RectTransform& pad = RectOf(*bgImg);
  glm::vec2 pos;
  if (!engine::ScreenPointToLocalPointInRectangle(pad, ped.position, ped.pressEventCamera, pos)) {
    // A point that cannot be mapped leaves stick and knob as they were.
    return;
  }
  // As fractions of the pad, its centre is (-0.5, 0.5), which becomes (0, 0) below.
  pos.x = pos.x / pad.sizeDelta.x;
  pos.y = pos.y / pad.sizeDelta.y;
  // The +1 and -1 put the stick's zero at the centre of a pad pivoted at its lower right.
  inputVector = glm::vec3(pos.x * 2 + 1, pos.y * 2 - 1, 0.0f);
  // A corner touch of (1, 1) shrinks to about (0.71, 0.71); shorter vectors keep their length.
  if (glm::length(inputVector) > 1.0f) inputVector = glm::normalize(inputVector);
  // Full deflection moves the knob by a third of the pad: 100 when it is 300 wide.
  RectOf(*JoystickImg)
      .SetAnchoredPosition(
          {inputVector.x * (pad.sizeDelta.x / 3), inputVector.y * (pad.sizeDelta.y / 3)});
}

void Joystick::OnPointerDown(engine::PointerEventData& ped) {
  OnDrag(ped);
}

void Joystick::OnPointerUp(engine::PointerEventData&) {
  inputVector = glm::vec3(0.0f);
  RectOf(*JoystickImg).SetAnchoredPosition({0.0f, 0.0f});
}

float Joystick::GetHorizontalValue() const {
  return inputVector.x;
}

float Joystick::GetVerticalValue() const {
  return inputVector.y;
}

void Joystick::DumpState(std::string& out) const {
  out += " input=(" + engine::FormatDumpNumber(inputVector.x) + "," +
         engine::FormatDumpNumber(inputVector.y) + ")";
}
