/*
 * Looks text up by name, first among the overrides and then in a linear scan of the embedded
 * table. The overrides are one process-wide map, guarded by its mutex.
 */
#include "platform/resources.h"

#include <map>
#include <mutex>

namespace engine {
namespace {
struct Overrides {
  std::mutex mu;
  std::map<std::string, std::optional<std::string>, std::less<>> map;
};
Overrides& overrides() {
  static Overrides o;
  return o;
}
}  // namespace

std::optional<std::string> Resources::LoadText(std::string_view name) {
  {
    auto& o = overrides();
    std::lock_guard lock(o.mu);
    auto it = o.map.find(name);
    // An override holding nullopt ends the search too, making an embedded resource appear missing.
    if (it != o.map.end()) return it->second;
  }
  for (int i = 0; i < kEmbeddedResourcesCount; ++i) {
    if (kEmbeddedResources[i].name == name) return std::string(kEmbeddedResources[i].text);
  }
  return std::nullopt;
}

void Resources::Override(std::string name, std::optional<std::string> text) {
  auto& o = overrides();
  std::lock_guard lock(o.mu);
  o.map[std::move(name)] = std::move(text);
}

void Resources::ClearOverrides() {
  auto& o = overrides();
  std::lock_guard lock(o.mu);
  o.map.clear();
}

}  // namespace engine
