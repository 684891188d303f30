#pragma once
// Text resources of the build, loaded by name (the file name without its extension).
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct EmbeddedResource {
  std::string_view name;
  std::string_view text;
};

// Defined by the file that the build generates from game/resources/.
extern const EmbeddedResource kEmbeddedResources[];
extern const int kEmbeddedResourcesCount;
// The demo input scripts of game/demos/, embedded the same way.
extern const EmbeddedResource kEmbeddedDemos[];
extern const int kEmbeddedDemosCount;

class Resources {
 public:
  // The whole text of the named resource, or nothing when the build has none by that name.
  static std::optional<std::string> LoadText(std::string_view name);
  // Tests put resources of their own in place of (or beside) the embedded ones.
  static void Override(std::string name, std::optional<std::string> text);
  static void ClearOverrides();
};

}  // namespace engine
