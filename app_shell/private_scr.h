#pragma once
// The consent gate of the first scene: straight on to the main menu once consent is stored,
// otherwise once both consent marks are ticked.
#include "platform/object.h"

class privateScr : public engine::Script<privateScr> {
 public:
  static constexpr const char* kClassName = "privateScr";
  static void RegisterHandlers(engine::HandlerTable<privateScr>& t);

  engine::Ref<engine::GameObject> agree1;
  engine::Ref<engine::GameObject> agree2;

  void Start() override;
  void Update() override;

  void Koreanpeople();
  void NextScene();
  void agreeBtn1();
  void agreeBtn2();
  void ScreenOptimization();
};
