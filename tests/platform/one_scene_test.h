#pragma once
// A fixture that loads a one-scene build and runs frames, for the platform kinds' tests.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/settings_store.h"

namespace engine {

class OneSceneTest : public ::testing::Test {
 protected:
  // Builds one scene with build, loads it and runs its first frame.
  void Load(std::function<void(Scene&)> build) {
    EngineConfig c;
    c.echo_log = false;
    engine_ = std::make_unique<Engine>(std::move(c));
    engine_->SetBuildList({{"Test", std::move(build)}});
    engine_->LoadScene(0);
    engine_->RunFrame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->RunFrame();
  }
  GameObject* Find(const std::string& n) { return engine_->Find(n).get(); }

  std::unique_ptr<Engine> engine_;
};

}  // namespace engine
