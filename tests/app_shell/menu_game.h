#pragma once
// A game engine over the real build list for the main-menu tests: the settings store seeded up
// front, the ad SDK in step mode, and presses that go through the event system.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/build_list.h"
#include "platform/ads.h"
#include "platform/engine.h"
#include "platform/settings_store.h"
#include "platform/transform.h"
#include "platform/ui.h"

namespace menu_test {

struct MenuSetup {
  std::map<std::string, int> store;
  engine::RuntimePlatform platform = engine::RuntimePlatform::Desktop;
  engine::SystemLanguage language = engine::SystemLanguage::English;
  engine::AdFill fill = engine::AdFill::Fill;
  bool stepAds = true;  // off: the ads run on the virtual clock

  MenuSetup& Keys(std::map<std::string, int> keys) {
    store = std::move(keys);
    return *this;
  }
  MenuSetup& Android() {
    platform = engine::RuntimePlatform::Android;
    return *this;
  }
  MenuSetup& Fill(engine::AdFill f) {
    fill = f;
    return *this;
  }
  MenuSetup& ClockAds() {
    stepAds = false;
    return *this;
  }
};

class MenuGame {
 public:
  explicit MenuGame(const MenuSetup& setup = {}) : eng_(Config(setup)) {
    eng_.SetBuildList(game::BuildList::Scenes());
    eng_.GetModule<engine::AdSdk>().SetStepMode(setup.stepAds);
  }

  engine::Engine& eng() { return eng_; }
  engine::AdSdk& sdk() { return eng_.GetModule<engine::AdSdk>(); }
  engine::SettingsStore& store() { return eng_.store(); }

  // Loads a scene and runs the frame that builds and starts it.
  void Load(int index) {
    eng_.LoadScene(index);
    eng_.RunFrame();
  }
  void LoadMenu() { Load(game::kMainMenuIndex); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) eng_.RunFrame();
  }
  // Runs frames of the given length until that many seconds have passed.
  void Seconds(float seconds, float frame = 1.0f) {
    auto& vb = static_cast<engine::VirtualBackend&>(eng_.backend());
    float old = vb.frame_seconds;
    vb.frame_seconds = frame;
    for (float t = 0; t < seconds - 1e-3f; t += frame) eng_.RunFrame();
    vb.frame_seconds = old;
  }

  engine::GameObject& Obj(const std::string& name) {
    auto ref = eng_.Find(name);
    if (!ref) throw std::runtime_error("no object " + name);
    return *ref.get();
  }
  bool Shown(const std::string& name) { return Obj(name).activeSelf(); }
  void Show(const std::string& name, bool on = true) { Obj(name).SetActive(on); }
  template <class T>
  T& Get(const std::string& name) {
    T* c = Obj(name).FindComponent<T>();
    if (!c) throw std::runtime_error("no component on " + name);
    return *c;
  }
  bool Interactable(const std::string& name) { return Get<engine::Button>(name).interactable; }
  std::string Text(const std::string& name) { return Get<engine::Text>(name).text; }

  // A press and release at the centre of a UI object, one frame each, through the event system.
  void Tap(const std::string& name) {
    auto& rt = static_cast<engine::RectTransform&>(Obj(name).transform());
    glm::vec2 c = rt.WorldBounds().center();
    auto& vb = static_cast<engine::VirtualBackend&>(eng_.backend());
    vb.pending.push_back([c](engine::InputState& in) {
      in.pointer = c;
      in.MouseDown(0);
    });
    eng_.RunFrame();
    vb.pending.push_back([](engine::InputState& in) { in.MouseUp(0); });
    eng_.RunFrame();
  }
  // A press and release of the back key.
  void Back() {
    auto& vb = static_cast<engine::VirtualBackend&>(eng_.backend());
    vb.pending.push_back([](engine::InputState& in) { in.Press(engine::KeyCode::Escape); });
    eng_.RunFrame();
    vb.pending.push_back([](engine::InputState& in) { in.Release(engine::KeyCode::Escape); });
    eng_.RunFrame();
  }

  std::vector<std::string> Lines(engine::LogLevel level = engine::LogLevel::Info) {
    sdk().Flush();
    std::vector<std::string> out;
    for (auto& l : eng_.log().Lines()) {
      if (l.level == level) out.push_back(l.text);
    }
    return out;
  }
  int Count(const std::string& line, engine::LogLevel level = engine::LogLevel::Info) {
    auto lines = Lines(level);
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  void ClearLog() {
    sdk().Flush();
    eng_.log().Clear();
  }
  std::string Scene() { return eng_.activeScene() ? eng_.activeScene()->name() : ""; }

 private:
  static engine::EngineConfig Config(const MenuSetup& setup) {
    engine::EngineConfig config;
    config.echo_log = false;
    config.device.platform = setup.platform;
    config.device.language = setup.language;
    config.device.ads = setup.fill;
    config.store = engine::SettingsStore::InMemory();
    for (auto& [k, v] : setup.store) config.store->SetInt(k, v);
    return config;
  }

  engine::Engine eng_;
};

}  // namespace menu_test
