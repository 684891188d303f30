#pragma once
// An on-screen joystick: touches and drags on the pad give a stick value of length at most 1
// and move the knob with it.
#include <glm/glm.hpp>
#include <string>

#include "platform/object.h"
#include "platform/ui.h"

class Joystick : public engine::Script<Joystick> {
 public:
  static constexpr const char* kClassName = "Joystick";
  Joystick();

  void Start() override;
  void OnDrag(engine::PointerEventData& ped) override;
  // A touch sets the stick as a drag to that point would.
  void OnPointerDown(engine::PointerEventData& ped) override;
  void OnPointerUp(engine::PointerEventData& ped) override;

  float GetHorizontalValue() const;
  float GetVerticalValue() const;

  void DumpState(std::string& out) const override;

 private:
  engine::Ref<engine::Image> bgImg;
  engine::Ref<engine::Image> JoystickImg;
  glm::vec3 inputVector{0.0f};
};
