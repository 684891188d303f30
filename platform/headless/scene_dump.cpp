/*
 * Writes the engine's objects and the store's entries as plain text. The object view starts with a
 * header about the active scene, then walks the tree from each root, a parent before its children,
 * with indentation showing the depth. The store view is independent of it and writes one key=value
 * line for each entry.
 */
#include "platform/headless/scene_dump.h"

#include <functional>

#include "platform/engine.h"
#include "platform/settings_store.h"
#include "platform/transform.h"
#include "platform/ui.h"

namespace engine {

std::string SceneDump::Objects(Engine& engine) {
  std::string out;
  // There may be no active scene; the header then reads scene=none index=-1.
  const Scene* s = engine.activeScene();
  out += "scene=" + (s ? s->name() : std::string("none")) +
         " index=" + std::to_string(s ? s->buildIndex() : -1) +
         " time_scale=" + FormatDumpNumber(engine.time_scale()) + "\n";
  // A std::function because the lambda calls itself by name. Roots start at depth 1, so they are
  // indented by two spaces and their children by four.
  std::function<void(GameObject&, int)> line = [&](GameObject& g, int depth) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += g.name();
    if (!g.activeSelf()) out += " [hidden]";
    if (!g.tag.empty()) out += " tag=" + g.tag;
    std::string names;
    for (auto& c : g.components()) {
      // A destroyed component can still be in the list, so both loops over it test for that.
      // Transforms are left out of the names only; the loop below still calls their DumpState.
      if (c->destroyed() || dynamic_cast<Transform*>(c.get())) continue;
      if (!names.empty()) names += ",";
      names += c->ClassName();
    }
    if (!names.empty()) out += " {" + names + "}";
    if (auto* rt = dynamic_cast<RectTransform*>(&g.transform())) {
      auto r = rt->WorldBounds();
      out += " rect=(" + FormatDumpNumber(r.x) + "," + FormatDumpNumber(r.y) + "," +
             FormatDumpNumber(r.width) + "," + FormatDumpNumber(r.height) + ")";
    }
    for (auto& c : g.components()) {
      if (!c->destroyed()) c->DumpState(out);
    }
    out += "\n";
    for (Transform* ch : g.transform().children()) line(ch->gameObject(), depth + 1);
  };
  for (GameObject* root : engine.RootObjects()) line(*root, 1);
  out += "end of dump\n";
  return out;
}

std::string SceneDump::Store(Engine& engine) {
  std::string out;
  for (auto& [k, v] : engine.store().All()) out += k + "=" + std::to_string(v) + "\n";
  return out;
}

}  // namespace engine
