// Every caption of the menu and of each kind of stage, in each of the 30 languages, as the
// renderer shapes it: inside its rectangle, with a glyph for every character, and clear of the
// stage's walls.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/build_list.h"
#include "game/stage_kinds.h"
#include "localisation/language_column.h"
#include "platform/drawing/renderer_2d.h"
#include "platform/engine.h"
#include "platform/rendering.h"
#include "platform/transform.h"
#include "platform/ui.h"

namespace {

// The menu and the first stage of each kind.
std::vector<int> ScenesToCheck() {
  std::vector<int> out{game::kMainMenuIndex};
  std::map<game::StageKind, int> first;
  for (int n = game::kFirstStageIndex; n <= game::kLastStageIndex; ++n) {
    first.emplace(game::StageKinds::Of(n), n);
  }
  for (auto& [kind, n] : first) out.push_back(n);
  return out;
}

using Rect = engine::RectTransform::Rect;

bool Overlap(const Rect& a, const Rect& b) {
  return std::min(a.x + a.width, b.x + b.width) > std::max(a.x, b.x) &&
         std::min(a.y + a.height, b.y + b.height) > std::max(a.y, b.y);
}

// Where the scene's walls are drawn, in screen pixels, through its main camera.
std::vector<std::pair<std::string, Rect>> WallsOnScreen(engine::Engine& eng) {
  std::vector<std::pair<std::string, Rect>> out;
  engine::Ref<engine::Camera> camera = engine::Camera::main();
  for (const char* name : {"LeftWall", "RightWall"}) {
    engine::Ref<engine::GameObject> wall = eng.Find(name);
    if (!wall || !camera) continue;
    // A sprite is drawn as the unit square under its object's scale.
    glm::vec3 half = glm::abs(wall->transform().lossyScale()) / 2.0f;
    half.z = 0;
    glm::vec3 lo = camera->WorldToScreenPoint(wall->transform().position() - half);
    glm::vec3 hi = camera->WorldToScreenPoint(wall->transform().position() + half);
    out.emplace_back(name, Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
  }
  return out;
}

TEST(CaptionFit, EveryCaptionInEveryLanguageFitsItsRectWithNoMissingGlyph) {
  engine::Renderer2D renderer;
  int checked = 0;
  for (int language = 1; language <= LanguageColumn::kLanguageCount; ++language) {
    const std::string code(LanguageColumn::kLanguages[static_cast<size_t>(language - 1)].code);
    for (int index : ScenesToCheck()) {
      engine::EngineConfig config;
      config.echo_log = false;
      engine::Engine eng(std::move(config));
      eng.store().SetInt("AgreeSceneCheck", 1);
      eng.store().SetInt("LanguageStats", language);
      eng.SetBuildList(game::BuildList::Scenes());
      eng.LoadScene(index);
      eng.RunFrame();
      eng.RunFrame();
      const auto walls = WallsOnScreen(eng);
      if (index >= game::kFirstStageIndex && index <= game::kLastStageIndex &&
          game::StageKinds::Of(index) == game::StageKind::Ordinary) {
        ASSERT_EQ(walls.size(), 2u) << "scene " << index;
      }
      for (engine::GameObject* g : eng.Objects()) {
        auto* text = g->FindComponent<engine::Text>();
        auto* rt = dynamic_cast<engine::RectTransform*>(&g->transform());
        if (!text || !rt || text->text.empty()) continue;
        glm::vec3 scale = glm::abs(rt->lossyScale());
        const engine::Bitmap& block = renderer.LabelImage(*text, rt->sizeDelta, {scale.x, scale.y});
        std::string where =
            code + " scene " + std::to_string(index) + " " + g->name() + " \"" + text->text + "\"";
        EXPECT_FALSE(block.empty()) << where;
        EXPECT_LE(block.width(), rt->sizeDelta.x * scale.x) << where;
        EXPECT_LE(block.height(), rt->sizeDelta.y * scale.y) << where;
        EXPECT_EQ(renderer.text().MissingGlyphs(text->text), 0) << where;
        // The text is drawn in the middle of its rectangle.
        glm::vec2 mid = rt->WorldBounds().center();
        Rect drawn{mid.x - block.width() / 2.0f, mid.y - block.height() / 2.0f,
                   static_cast<float>(block.width()), static_cast<float>(block.height())};
        for (const auto& [wall, at] : walls) {
          EXPECT_FALSE(Overlap(drawn, at)) << where << " runs onto " << wall;
        }
        ++checked;
      }
    }
  }
  // The menu's and the stages' labels were all there to check.
  EXPECT_GT(checked, 30 * 60);
}

// Hebrew and Thai sentences end in punctuation that their own fonts lack.
TEST(CaptionFit, PunctuationAfterHebrewOrThaiIsDrawnFromAFontThatHasIt) {
  engine::TextRenderer text;
  for (const char* s : {"לצאת מהמשחק?", "שלב.", "ออกจากเกม?", "ด่านที่."}) {
    EXPECT_EQ(text.MissingGlyphs(s), 0) << s;
  }
  // A box would be as wide as a letter; a full stop is narrow.
  int with = text.Render("שלב.", 64, 2000).width(), without = text.Render("שלב", 64, 2000).width();
  EXPECT_LT(with - without, 30);
  EXPECT_GT(text.MissingGlyphs("\xf0\x9f\x82\xa1"), 0);  // a playing card: in no font of ours
}

}  // namespace
