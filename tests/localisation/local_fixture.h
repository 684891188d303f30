#pragma once
// Scenes for the language scripts through the real engine: a small main menu with the labels
// and panels the main-menu builder names, a stage with the seventeen caption labels, generated
// CSV texts, and a freshly booted simulated Android device.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/main_local_builder.h"
#include "game/stage_local_builder.h"
#include "localisation/language_column.h"
#include "platform/android_bridge.h"
#include "platform/engine.h"
#include "platform/resources.h"
#include "platform/settings_store.h"
#include "platform/transform.h"
#include "platform/ui.h"

// The twelve main-menu labels in the order the texts are read, with their rows in "expp".
inline const std::vector<std::pair<std::string, int>> kMenuLabels = {
    {"GameTitleText", 24},    {"MainSettingsText", 11},    {"ReviewsText", 5},
    {"HelpsText", 12},        {"TermsofservicesText", 13}, {"privacypolicyText", 14},
    {"GameEndText", 30},      {"SoundONText", 39},         {"SoundOFFText", 40},
    {"LanguageNameText", 16}, {"LanguageChoiceText", 15},  {"LanguageyesnoText", 41}};

// The seventeen stage labels in the order they are set, with their rows in "localgameplay".
inline const std::vector<std::pair<std::string, int>> kStageLabels = {
    {"stagenameText", 1},      {"scorenameText", 2},    {"SoundOnText", 3},
    {"SoundOffText", 4},       {"HelpText", 5},         {"MenuText", 6},
    {"StartagainnameText", 7}, {"continuenameText", 8}, {"GamegiveupText", 9},
    {"GameExitText", 10},      {"ClearnameText", 11},   {"nextstagenameText", 12},
    {"FailednameText", 13},    {"RETRYText", 14},       {"HelpText1", 21},
    {"HelpText2", 22},         {"HelpinText", 5}};

inline constexpr int64_t kBootMillis = 1'700'000'000'000;

// A CSV text with every column code and `rows` data rows; cell (r, code) reads "code:r".
// `header` replaces the codes when given; `cells` overrides single cells as written.
inline std::string MakeTable(int rows, std::vector<std::string> header = {},
                             std::map<std::pair<int, std::string>, std::string> cells = {}) {
  if (header.empty()) {
    for (const auto& l : LanguageColumn::kLanguages) header.emplace_back(l.code);
  }
  std::string text = "key";
  for (const auto& h : header) text += "," + h;
  text += "\n";
  for (int r = 0; r < rows; ++r) {
    text += "row" + std::to_string(r);
    for (const auto& h : header) {
      auto it = cells.find({r, h});
      text += "," + (it != cells.end() ? it->second : h + ":" + std::to_string(r));
    }
    text += "\n";
  }
  return text;
}

class LocalFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::AndroidRuntime::Device().Boot(kBootMillis, "com.starstages.game");
    engine::AndroidRuntime::Device().Launch();
  }
  void TearDown() override {
    engine_.reset();
    engine::Resources::ClearOverrides();
  }

  // Builds the scene with the given store contents and runs its first frame (start steps).
  void Run(std::function<void(engine::Scene&)> build, engine::DeviceConfig device = {},
           std::map<std::string, int> stored = {}) {
    engine_.reset();
    engine::EngineConfig c;
    c.echo_log = false;
    c.device = device;
    engine_ = std::make_unique<engine::Engine>(std::move(c));
    for (auto& [k, v] : stored) engine_->store().SetInt(k, v);
    engine_->SetBuildList({{"MainScenen", std::move(build)}});
    engine_->LoadScene(0);
    engine_->RunFrame();
  }

  static engine::DeviceConfig Device(
      engine::SystemLanguage lang,
      engine::RuntimePlatform platform = engine::RuntimePlatform::Desktop) {
    engine::DeviceConfig d;
    d.language = lang;
    d.platform = platform;
    return d;
  }

  static engine::GameObject& Ui(engine::Scene& scene, const std::string& name,
                                engine::GameObject& parent, float x, float y, float w, float h) {
    auto& go = scene.CreateUIObject(name, &parent.transform());
    auto& rt = static_cast<engine::RectTransform&>(go.transform());
    auto centre = static_cast<engine::RectTransform&>(parent.transform()).WorldBounds().center();
    rt.sizeDelta = {w, h};
    rt.SetLocalPosition({x - centre.x, y - centre.y, 0.0f});
    return go;
  }
  static void Label(engine::Scene& scene, const std::string& name, engine::GameObject& parent) {
    auto& t = Ui(scene, name, parent, 540, 960, 400, 60).AddComponent<engine::Text>();
    t.text = "scene";
    t.raycastTarget = false;
  }
  static engine::GameObject& Panel(engine::Scene& scene, const std::string& name,
                                   engine::GameObject& parent) {
    auto& p = Ui(scene, name, parent, 540, 960, 1080, 1920);
    p.AddComponent<engine::Image>();
    p.SetActive(false);
    return p;
  }

  // The main menu as its builder leaves it for the language script, then the script's builder.
  // `after` may change the scene once the script is wired.
  static std::function<void(engine::Scene&)> Menu(
      std::function<void(engine::Scene&)> after = nullptr) {
    return [after](engine::Scene& scene) {
      auto& canvas = engine::CreateCanvas(scene, "Canvas");
      auto& open = Ui(scene, "LANGUAGEPannelOpen", canvas, 340, 1580, 260, 120);
      open.AddComponent<engine::Image>();
      open.AddComponent<engine::Button>();
      auto& panel = Panel(scene, "MainLocalPannel", canvas);
      auto& exit = Ui(scene, "LANGUAGEPannelExit", panel, 540, 150, 400, 120);
      exit.AddComponent<engine::Image>();
      exit.AddComponent<engine::Button>();
      auto& confirm = Panel(scene, "MainLocalYesNoPannel", canvas);
      for (const auto& [name, row] : kMenuLabels) {
        engine::GameObject& parent = name == "LanguageChoiceText"  ? panel
                                     : name == "LanguageyesnoText" ? confirm
                                                                   : canvas;
        Label(scene, name, parent);
      }
      game::MainLocalBuilder::Attach(scene);
      if (after) after(scene);
    };
  }

  static std::function<void(engine::Scene&)> Stage(
      std::function<void(engine::Scene&)> after = nullptr) {
    return [after](engine::Scene& scene) {
      auto& canvas = engine::CreateCanvas(scene, "Canvas");
      for (const auto& [name, row] : kStageLabels) Label(scene, name, canvas);
      game::StageLocalBuilder::Attach(scene);
      if (after) after(scene);
    };
  }

  engine::GameObject& Obj(const std::string& name) {
    engine::GameObject* g = engine_->Find(name).get();
    EXPECT_NE(g, nullptr) << name;
    if (!g) throw std::runtime_error("no object " + name);
    return *g;
  }
  std::string TextOf(const std::string& name) {
    return Obj(name).GetComponent<engine::Text>()->text;
  }
  bool Interactable(int n) {
    return Obj("Laguagebuttn" + std::to_string(n)).GetComponent<engine::Button>()->interactable;
  }
  template <class T>
  T& Script() {
    for (engine::GameObject* g : engine_->Objects()) {
      if (T* t = g->FindComponent<T>()) return *t;
    }
    throw std::runtime_error("no script");
  }
  std::vector<std::string> Lines(engine::LogLevel level) {
    std::vector<std::string> out;
    for (auto& l : engine_->log().Lines()) {
      if (l.level == level) out.push_back(l.text);
    }
    return out;
  }
  int Stored(const std::string& key) { return engine_->store().GetInt(key, -999); }

  std::unique_ptr<engine::Engine> engine_;
};
