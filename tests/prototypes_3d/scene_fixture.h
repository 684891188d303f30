/*
 * Gives the tests a private engine on a virtual backend, where time moves only when a frame is
 * run. Load has to come first, since the other helpers use the engine it creates. Input changes
 * are queued on the backend and taken up by the frame that follows.
 */
#pragma once
// One test scene through the real engine: build it, load it, run frames, poke the pointer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/settings_store.h"

class SceneFixture : public ::testing::Test {
 protected:
  // Also runs the first frame. A second call replaces the engine, so pointers from an earlier Find
  // no longer hold.
  void Load(std::function<void(engine::Scene&)> build, float frameSeconds = 1.0f / 60.0f) {
    engine::EngineConfig c;
    c.echo_log = false;
    engine_ = std::make_unique<engine::Engine>(std::move(c));
    Virtual().frame_seconds = frameSeconds;
    engine_->SetBuildList({{"Test", std::move(build)}});
    engine_->LoadScene(0);
    engine_->RunFrame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->RunFrame();
  }
  engine::VirtualBackend& Virtual() {
    return static_cast<engine::VirtualBackend&>(engine_->backend());
  }
  // Applies an input change, then runs one frame.
  void Input(std::function<void(engine::InputState&)> fn) {
    Virtual().pending.push_back(std::move(fn));
    engine_->RunFrame();
  }
  void Press(glm::vec2 at) {
    Input([at](engine::InputState& in) {
      in.pointer = at;
      in.MouseDown(0);
    });
  }
  void MoveTo(glm::vec2 at) {
    Input([at](engine::InputState& in) { in.pointer = at; });
  }
  void Release(glm::vec2 at) {
    Input([at](engine::InputState& in) {
      in.pointer = at;
      in.MouseUp(0);
    });
  }
  // Null when no object has that name, which tests use to check for removal.
  engine::GameObject* Find(const std::string& name) { return engine_->Find(name).get(); }
  std::vector<std::string> Logged() {
    std::vector<std::string> out;
    for (auto& l : engine_->log().Lines()) out.push_back(l.text);
    return out;
  }

  std::unique_ptr<engine::Engine> engine_;
};
