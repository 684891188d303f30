#pragma once
// Scenes, the build list, and loading by name or build index.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"

namespace engine {

class Transform;

class Scene {
 public:
  Scene(std::string name, int buildIndex, Engine& engine)
      : name_(std::move(name)), build_index_(buildIndex), engine_(engine) {}
  const std::string& name() const { return name_; }
  int buildIndex() const { return build_index_; }
  Engine& engine() const { return engine_; }

  // A plain object, a child of parent when given.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // A UI object, whose transform is a RectTransform.
  GameObject& CreateUIObject(std::string name, Transform* parent = nullptr);

 private:
  std::string name_;
  int build_index_;
  Engine& engine_;
};

// One entry of the build list: its name and the builder that fills a fresh scene.
struct SceneDef {
  std::string name;
  std::function<void(Scene&)> build;
};

struct SceneInfo {
  std::string name;
  int buildIndex = -1;
};

class SceneManager {
 public:
  // Both take effect at the start of the next frame.
  static void LoadScene(std::string_view name);
  static void LoadScene(int buildIndex);
  static SceneInfo GetActiveScene();
};

}  // namespace engine
