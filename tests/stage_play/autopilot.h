#pragma once
// Plays an ordinary stage the way a person would, with nothing but taps on the three move
// buttons: bounce up the pads, take each pad's star on the way, then throw into the goal. It
// looks at the scene between frames as a player looks at the screen.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/physics2d.h"
#include "platform/transform.h"
#include "platform/ui.h"

namespace autopilot {

class Autopilot {
 public:
  explicit Autopilot(engine::Engine& e) : e_(e) {}

  // One tap or a run of idle frames, as the driver's script commands.
  struct Step {
    int idleFrames;   // frames run before the tap
    std::string tap;  // empty: no tap, only the idle frames
  };

  // Runs until the clear panel shows or maxFrames pass; true when the stage was cleared.
  bool Play(int maxFrames) {
    int idle = 0;
    for (int f = 0; f < maxFrames; ++f) {
      if (Cleared()) {
        if (idle > 0) steps.push_back({idle, ""});
        return true;
      }
      std::string tap = Decide();
      if (tap.empty()) {
        e_.RunFrame();
        ++idle;
        continue;
      }
      steps.push_back({idle, tap});
      idle = 0;
      Tap(tap);
      f += 1;
    }
    return Cleared();
  }

  std::vector<Step> steps;
  // The highest the player's top edge came, in world units.
  float highestTop = -1e9f;

 private:
  engine::GameObject* Obj(const std::string& n) const { return e_.Find(n).get(); }
  bool Cleared() const {
    auto* p = Obj("ClearPannel");
    return p && p->activeSelf();
  }

  void Tap(const std::string& name) {
    auto* rt = dynamic_cast<engine::RectTransform*>(&Obj(name)->transform());
    glm::vec2 at = rt->WorldBounds().center();
    auto& vb = static_cast<engine::VirtualBackend&>(e_.backend());
    vb.pending.push_back([at](engine::InputState& in) {
      in.pointer = at;
      in.MouseDown(0);
    });
    e_.RunFrame();
    vb.pending.push_back([](engine::InputState& in) { in.MouseUp(0); });
    e_.RunFrame();
  }

  // Which pad the player just bounced on, or -1.
  int PadUnder(glm::vec2 p) const {
    for (int i = 0; i < 4; ++i) {
      auto* pad = Obj("BouncePad" + std::to_string(i));
      if (!pad) continue;
      glm::vec3 c = pad->transform().position();
      glm::vec2 size = pad->FindComponent<engine::BoxCollider2D>()->size *
                       glm::vec2(pad->transform().lossyScale());
      float top = c.y + size.y / 2;
      if (std::fabs(p.x - c.x) <= size.x / 2 + 0.4f && std::fabs(p.y - 0.4f - top) < 0.35f) {
        return i;
      }
    }
    return -1;
  }

  float TargetX(int pad) const {
    if (pad < 0) return Obj("BouncePad0")->transform().position().x;
    if (pad < 3) {
      if (auto* star = Obj("Star" + std::to_string(pad + 1))) return star->transform().position().x;
    }
    if (pad < 3) return Obj("BouncePad" + std::to_string(pad + 1))->transform().position().x;
    auto* goal = Obj("Goal");
    return goal ? goal->transform().position().x : 0.0f;
  }

  std::string Decide() {
    auto* player = Obj("Player");
    if (!player) return "";
    glm::vec2 p(player->transform().position());
    highestTop = std::max(highestTop, p.y + player->transform().lossyScale().y / 2);
    glm::vec2 v = player->FindComponent<engine::Rigidbody2D>()->velocity;
    // A bounce shows as the vertical speed jumping up from a fall.
    if (last_vy_ <= 0.5f && v.y > 5.0f) {
      int pad = PadUnder(p);
      if (pad >= 0) pad_ = pad;
    }
    last_vy_ = v.y;
    float target = started_ ? TargetX(pad_) : 1e9f;
    started_ = true;
    float d = target - p.x;
    int want = std::fabs(d) > 0.12f ? (d > 0 ? 1 : -1) : 0;
    // Pressed again only when the speed is not the one wanted (a wall or a pad's side can stop
    // the player).
    if (std::fabs(v.x - kSpeed * static_cast<float>(want)) < 0.5f) return "";
    return want < 0 ? "MoveLeftButton" : want > 0 ? "MoveRightButton" : "MoveStopButton";
  }

  static constexpr float kSpeed = 3.0f;

  engine::Engine& e_;
  bool started_ = false;
  int pad_ = -1;  // the pad of the last bounce; -1 before the first
  float last_vy_ = 0.0f;
};

}  // namespace autopilot
