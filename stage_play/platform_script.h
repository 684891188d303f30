#pragma once
// The flags of a level platform; a breakable one takes its animator.
#include "platform/animation.h"
#include "platform/object.h"

class PlatformScript : public engine::Script<PlatformScript> {
 public:
  static constexpr const char* kClassName = "PlatformScript";
  static void RegisterHandlers(engine::HandlerTable<PlatformScript>& t);
  float move_Speed = 2.0f;
  float bound_Y = 6.0f;
  bool moving_Platform_Left = false;
  bool moving_Platform_Right = false;
  bool is_Spike = false;
  bool is_Breakable = false;
  bool is_Platform = false;

  void Awake() override;
  // The animator taken at creation; empty unless the platform is breakable and has one.
  const engine::Ref<engine::Animator>& animator() const { return anim; }

 private:
  // No component calls these; a scene may still hide the platform by name.
  void Move();
  void BreakableDeactivate();
  void DeactivateGameObject();

  engine::Ref<engine::Animator> anim;
};
