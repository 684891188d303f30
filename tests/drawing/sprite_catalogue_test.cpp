// The sprite catalogue: every name the build draws has its own painter, names match whole, and
// a name it lacks is drawn plainly as such and said once.
#include "platform/drawing/sprite_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "game/build_list.h"
#include "platform/drawing/renderer_2d.h"
#include "platform/drawing/sprite_library.h"
#include "platform/drawing/text_renderer.h"
#include "platform/engine.h"
#include "platform/rendering.h"
#include "platform/ui.h"
#include "stage_play/book.h"

namespace {

using engine::SpriteCatalogue;

// The sprite names a loaded scene can draw: its images, its world renderers, and the pages its
// book turns to.
std::set<std::string> NamesIn(engine::Engine& eng) {
  std::set<std::string> names;
  for (engine::GameObject* g : eng.Objects()) {
    if (auto* img = g->FindComponent<engine::Image>(); img && !img->sprite.empty()) {
      names.insert(img->sprite);
    }
    for (auto& c : g->components()) {
      if (auto* r = dynamic_cast<engine::Renderer*>(c.get())) {
        names.insert(engine::Renderer2D::SpriteNameOf(*r));
      }
    }
    if (auto* book = g->FindComponent<Book>()) {
      names.insert(book->background);
      names.insert(book->bookPages.begin(), book->bookPages.end());
    }
  }
  return names;
}

TEST(SpriteCatalogue, EveryNameOfEverySceneInTheBuildListHasAPainter) {
  auto scenes = game::BuildList::Scenes();
  for (size_t i = 0; i < scenes.size(); ++i) {
    engine::EngineConfig config;
    config.echo_log = false;
    engine::Engine eng(std::move(config));
    eng.store().SetInt("AgreeSceneCheck", 1);
    eng.SetBuildList(game::BuildList::Scenes());
    eng.LoadScene(static_cast<int>(i));
    eng.RunFrame();
    std::set<std::string> names = NamesIn(eng);
    EXPECT_FALSE(names.empty()) << scenes[i].name;
    for (const std::string& name : names) {
      EXPECT_NE(SpriteCatalogue::Find(name), nullptr)
          << scenes[i].name << " draws \"" << name << "\", which the catalogue lacks";
    }
  }
}

TEST(SpriteCatalogue, NamesMatchWholeAndFamiliesTakeOnlyDigits) {
  struct Case {
    const char* name;
    bool found;
    const char* number;
  };
  const Case cases[] = {
      {"book_page_12", true, "12"}, {"book_page_blank", true, ""}, {"book_page_", false, ""},
      {"book_page_1x", false, ""},  {"joystick_pad", true, ""},    {"checkmark", true, ""},
      {"tick", false, ""},          {"JumpBlock", false, ""},      {"star_big", false, ""},
      {"Star", false, ""},
  };
  for (const Case& c : cases) {
    std::string number;
    const SpriteCatalogue::Entry* e = SpriteCatalogue::Find(c.name, &number);
    EXPECT_EQ(e != nullptr, c.found) << c.name;
    if (e) {
      EXPECT_EQ(number, c.number) << c.name;
    }
  }
  // One entry a name.
  std::set<std::string_view> seen;
  for (const auto& e : SpriteCatalogue::Entries()) {
    EXPECT_TRUE(seen.insert(e.name).second) << e.name;
  }
}

int Near(const engine::Bitmap& b, uint32_t rgb) {
  int n = 0;
  for (int i = 0; i < b.width() * b.height(); ++i) {
    uint32_t p = b.data()[i];
    bool near = true;
    for (int sh : {0, 8, 16}) {
      near = near && std::abs(static_cast<int>((p >> sh) & 0xff) -
                              static_cast<int>((rgb >> sh) & 0xff)) < 24;
    }
    n += near && (p >> 24) > 200;
  }
  return n;
}

TEST(SpriteCatalogue, TheJoystickIsNoTickOkAndCancelCarryATickAndACrossStopIsNoPause) {
  engine::TextRenderer text;
  engine::SpriteLibrary sprites(text);
  EXPECT_EQ(Near(sprites.Paint("joystick_pad", 300, 300), SpriteCatalogue::kTickColour), 0);
  EXPECT_EQ(Near(sprites.Paint("joystick_knob", 120, 120), SpriteCatalogue::kTickColour), 0);
  // White glyphs on the faces, in the middle where a plain face has none.
  auto middle_white = [&](const char* name) {
    engine::Bitmap b = sprites.Paint(name, 300, 140);
    int n = 0;
    for (int y = 40; y < 100; ++y) {
      for (int x = 100; x < 200; ++x) n += (b.at(x, y) & 0xffffff) == 0xffffff;
    }
    return n;
  };
  EXPECT_GT(middle_white("btn_ok"), 300);
  EXPECT_GT(middle_white("btn_cancel"), 300);
  EXPECT_EQ(middle_white("btn_wide"), 0);
  // The stop buttons have a glyph of their own.
  engine::Bitmap stop = sprites.Paint("stop", 300, 170),
                 pause = sprites.Paint("icon_pause", 300, 170);
  EXPECT_FALSE(std::equal(stop.data(), stop.data() + 300 * 170, pause.data()));
}

TEST(SpriteCatalogue, AnUnknownNameIsAPlaceholderSaidOnceOnAnErrorLine) {
  engine::EngineConfig config;
  config.echo_log = false;
  engine::Engine eng(std::move(config));
  engine::TextRenderer text;
  engine::SpriteLibrary sprites(text);
  engine::Bitmap b = sprites.Paint("no_such_sprite", 64, 64);
  sprites.Paint("no_such_sprite", 32, 32);
  EXPECT_GT(Near(b, SpriteCatalogue::kPlaceholderColour), 64 * 64 / 2);
  int said = 0;
  for (const auto& line : eng.log().Lines()) {
    if (line.level == engine::LogLevel::Error &&
        line.text.find("no_such_sprite") != std::string::npos) {
      ++said;
    }
  }
  EXPECT_EQ(said, 1);
}

// The scrolling sky repeats in the axis it scrolls: its top row continues from its bottom row.
TEST(SpriteCatalogue, TheScrollingSkyHasNoSeamWhereItWraps) {
  engine::TextRenderer text;
  engine::SpriteLibrary sprites(text);
  engine::Bitmap sky = sprites.Paint("SkyMaterial", 108, 192);
  auto channel_gap = [&](int y0, int y1) {
    int worst = 0;
    for (int x = 0; x < sky.width(); ++x) {
      for (int sh : {0, 8, 16}) {
        int a = (sky.at(x, y0) >> sh) & 0xff, b = (sky.at(x, y1) >> sh) & 0xff;
        worst = std::max(worst, std::abs(a - b));
      }
    }
    return worst;
  };
  // The step across the wrap is no bigger than a step within the picture.
  EXPECT_LE(channel_gap(sky.height() - 1, 0), channel_gap(96, 97) + 4);
}

}  // namespace
