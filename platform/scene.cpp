/*
 * Forwards object creation to the scene's own engine, and scene loading and queries to the current
 * one; the last CreateObject argument selects a UI object.
 */
#include "platform/scene.h"

#include "platform/engine.h"

namespace engine {

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
  return engine_.CreateObject(std::move(name), parent, false);
}

GameObject& Scene::CreateUIObject(std::string name, Transform* parent) {
  return engine_.CreateObject(std::move(name), parent, true);
}

void SceneManager::LoadScene(std::string_view name) {
  Engine::Current().LoadScene(name);
}
void SceneManager::LoadScene(int buildIndex) {
  Engine::Current().LoadScene(buildIndex);
}

SceneInfo SceneManager::GetActiveScene() {
  const Scene* s = Engine::Current().activeScene();
  // With no active scene the result has an empty name and buildIndex -1.
  if (!s) return {};
  return {s->name(), s->buildIndex()};
}

}  // namespace engine
