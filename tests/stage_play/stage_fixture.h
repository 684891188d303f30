#pragma once
// Stage scenes through the real engine: a build list with the game's scene names and indices,
// builders given per index, frames, pointer and key input, the log and the store.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "platform/transform.h"
#include "platform/ui.h"

namespace stage_fixture {

using Builder = std::function<void(engine::Scene&)>;

class StageFixture : public ::testing::Test {
 protected:
  // Index 0 "Consent", 1..50 "Stage1".."Stage50", 51 "MainScenen", 52 "Prototype3D"; a scene
  // without a builder of its own is empty.
  void Start(std::map<int, Builder> builders, int index,
             engine::RuntimePlatform platform = engine::RuntimePlatform::Desktop) {
    engine::EngineConfig c;
    c.echo_log = false;
    c.device.platform = platform;
    engine_ = std::make_unique<engine::Engine>(std::move(c));
    for (auto& [k, v] : stored_) engine_->store().SetInt(k, v);
    std::vector<engine::SceneDef> list;
    for (int i = 0; i <= 52; ++i) {
      std::string name = i == 0    ? "Consent"
                         : i == 51 ? "MainScenen"
                         : i == 52 ? "Prototype3D"
                                   : "Stage" + std::to_string(i);
      Builder b = builders.count(i) ? builders[i] : Builder([](engine::Scene&) {});
      list.push_back({name, b});
    }
    engine_->SetBuildList(std::move(list));
    engine_->LoadScene(index);
    engine_->RunFrame();
  }
  // One builder for every stage index.
  void StartAll(const Builder& b, int index,
                engine::RuntimePlatform platform = engine::RuntimePlatform::Desktop) {
    std::map<int, Builder> all;
    for (int i = 1; i <= 50; ++i) all[i] = b;
    Start(all, index, platform);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->RunFrame();
  }
  engine::VirtualBackend& Virtual() {
    return static_cast<engine::VirtualBackend&>(engine_->backend());
  }
  void Input(std::function<void(engine::InputState&)> fn) {
    Virtual().pending.push_back(std::move(fn));
    engine_->RunFrame();
  }
  // Pointer down and up at the centre of a shown UI object, one frame each, as the driver's tap.
  void Tap(const std::string& name) {
    engine::GameObject* g = Find(name);
    ASSERT_NE(g, nullptr) << name;
    auto* rt = dynamic_cast<engine::RectTransform*>(&g->transform());
    ASSERT_NE(rt, nullptr) << name;
    glm::vec2 at = rt->WorldBounds().center();
    Input([at](engine::InputState& in) {
      in.pointer = at;
      in.MouseDown(0);
    });
    Input([](engine::InputState& in) { in.MouseUp(0); });
  }
  void BackKey() {
    Input([](engine::InputState& in) { in.Press(engine::KeyCode::Escape); });
    Input([](engine::InputState& in) { in.Release(engine::KeyCode::Escape); });
  }

  engine::GameObject* Find(const std::string& name) { return engine_->Find(name).get(); }
  bool Shown(const std::string& name) {
    engine::GameObject* g = Find(name);
    return g && g->activeSelf();
  }
  template <class T>
  T& Get(const std::string& name) {
    engine::GameObject* g = Find(name);
    if (!g) throw std::runtime_error("no object " + name);
    T* c = g->FindComponent<T>();
    if (!c) throw std::runtime_error("no component on " + name);
    return *c;
  }
  std::string Label(const std::string& name) { return Get<engine::Text>(name).text; }

  std::vector<std::string> Logged(engine::LogLevel level = engine::LogLevel::Info) {
    std::vector<std::string> out;
    for (auto& l : engine_->log().Lines()) {
      if (l.level == level) out.push_back(l.text);
    }
    return out;
  }
  int Count(const std::string& line) {
    int n = 0;
    for (auto& l : Logged()) n += l == line;
    return n;
  }
  void ClearLog() { engine_->log().Clear(); }
  bool HasKey(const std::string& key) { return engine_->store().HasKey(key); }
  int Stored(const std::string& key) { return engine_->store().GetInt(key, -12345); }
  std::string SceneName() { return engine_->activeScene()->name(); }
  float TimeScale() { return engine_->time_scale(); }

  // Keys written into the store before the engine's first frame.
  std::map<std::string, int> stored_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace stage_fixture
