#pragma once
// A cube that offers a tap button once the player runs into it; 50 points a tap, and the cube
// goes at exactly 3000.
#include <cstdint>

#include "platform/object.h"
#include "platform/physics3d.h"
#include "platform/ui.h"

class BigCube : public engine::Script<BigCube> {
 public:
  static constexpr const char* kClassName = "BigCube";
  static void RegisterHandlers(engine::HandlerTable<BigCube>& t) {
    t.Add("TouchBtnClick", &BigCube::TouchBtnClick);
    t.Add("TouchBtnUp", &BigCube::TouchBtnUp);
  }

  engine::Ref<engine::GameObject> TouchBtn;
  engine::Ref<engine::GameObject> TouchBtnText1;
  engine::Ref<engine::Text> BtnScore;
  int32_t BtnScoreint = 0;
  engine::Ref<engine::GameObject> RedCube;

  void OnCollisionEnter(const engine::Collision& collision) override;
  void Update() override;

  void TouchBtnClick();
  void TouchBtnUp();
};
