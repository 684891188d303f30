// Drawing only what changed: a frame drawn piece by piece over the last one looks as the frame
// drawn whole, a frame that draws the same things draws nothing, and the part redrawn is where
// the change is.
#include "platform/drawing/frame_canvas.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "game/build_list.h"
#include "platform/drawing/renderer_2d.h"
#include "platform/engine.h"
#include "platform/settings_store.h"

namespace {

using engine::FrameCanvas;

struct Surface {
  Surface() : s(SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888)) {}
  ~Surface() { SDL_FreeSurface(s); }
  int Differing(const Surface& o) const {
    int n = 0;
    for (int y = 0; y < s->h; ++y) {
      auto* a =
          reinterpret_cast<const uint32_t*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
      auto* b = reinterpret_cast<const uint32_t*>(static_cast<const Uint8*>(o.s->pixels) +
                                                  y * o.s->pitch);
      for (int x = 0; x < s->w; ++x) n += a[x] != b[x];
    }
    return n;
  }
  SDL_Surface* s;
};

std::unique_ptr<engine::Engine> Game(const char* scene) {
  engine::EngineConfig config;
  config.echo_log = false;
  config.store = engine::SettingsStore::InMemory();
  config.store->SetInt("AgreeSceneCheck", 1);
  auto eng = std::make_unique<engine::Engine>(std::move(config));
  eng->SetBuildList(game::BuildList::Scenes());
  eng->LoadScene(scene);
  eng->RunFrame();
  return eng;
}

// The menu's current stage button pulses, a stage scrolls and moves, the book turns: frame after
// frame, the pieces drawn over the last picture give the picture drawn whole, but for a few
// pixels at the edges of small turned pictures. Once still, the picture is the whole one.
TEST(FrameCanvas, ChangesDrawnOverTheLastFrameGiveTheWholeFrame) {
  for (const char* scene : {"MainScenen", "Stage1", "Stage6"}) {
    SCOPED_TRACE(scene);
    auto eng = Game(scene);
    engine::Renderer2D pieces, whole;
    Surface kept, fresh;
    auto& input = dynamic_cast<engine::VirtualBackend&>(eng->backend()).pending;
    int drawn = 0;
    for (int frame = 0; frame < 40; ++frame) {
      // The right page's corner taken and dragged left.
      if (frame == 5) {
        input.push_back([](engine::InputState& in) {
          in.pointer = {900, 1000};
          in.MouseDown(0);
        });
      }
      if (frame > 5) input.push_back([](engine::InputState& in) { in.pointer.x -= 8; });
      eng->RunFrame();
      SDL_Rect part{0, 0, 0, 0};
      // A frame whose new pictures are not all painted yet is not drawn: the next try is.
      for (int tries = 0; tries < 20 && part.w == 0; ++tries) {
        part = pieces.DrawChanges(*eng, *kept.s);
      }
      drawn += part.w > 0;
      whole.Draw(*eng, *fresh.s);
      EXPECT_LT(kept.Differing(fresh), 100) << "frame " << frame;
    }
    EXPECT_GT(drawn, 20);
  }
  // Let go of the page and wait until the book is still.
  auto eng = Game("Stage6");
  engine::Renderer2D pieces, whole;
  Surface kept, fresh;
  auto& input = dynamic_cast<engine::VirtualBackend&>(eng->backend()).pending;
  for (int frame = 0; frame < 200; ++frame) {
    if (frame == 5) {
      input.push_back([](engine::InputState& in) {
        in.pointer = {900, 1000};
        in.MouseDown(0);
      });
    }
    if (frame > 5 && frame < 30) input.push_back([](engine::InputState& in) { in.pointer.x -= 8; });
    if (frame == 30) input.push_back([](engine::InputState& in) { in.MouseUp(0); });
    eng->RunFrame();
    for (int tries = 0; tries < 20 && pieces.DrawChanges(*eng, *kept.s).w == 0; ++tries) {
    }
  }
  pieces.DrawChanges(*eng, *kept.s);
  whole.Draw(*eng, *fresh.s);
  EXPECT_EQ(kept.Differing(fresh), 0);
}

TEST(FrameCanvas, TheSameFrameAgainDrawsNothing) {
  auto eng = Game("Stage1");
  engine::Renderer2D renderer;
  Surface target;
  SDL_Rect first{0, 0, 0, 0};
  for (int tries = 0; tries < 50 && first.w == 0; ++tries)
    first = renderer.DrawChanges(*eng, *target.s);
  EXPECT_EQ(first.w, 1080);
  EXPECT_EQ(first.h, 1920);
  SDL_Rect again = renderer.DrawChanges(*eng, *target.s);
  EXPECT_EQ(again.w, 0);
  EXPECT_EQ(again.h, 0);
}

// One op that moves: the part holds where it was and where it is; ops that come or go: the part
// holds them; nothing different: no part.
TEST(FrameCanvas, ThePartThatChangedHoldsEveryDifferingOp) {
  auto record = [](float x, bool extra) {
    FrameCanvas c(1080, 1920);
    c.Clear(0xff000000u);
    c.DrawQuad({100, 100}, {200, 100}, {100, 200}, nullptr, 0xffffffffu, {}, 0);
    c.DrawQuad({x, 500}, {x + 50, 500}, {x, 550}, nullptr, 0xffff0000u, {}, 0);
    if (extra) c.DrawQuad({700, 1500}, {800, 1500}, {700, 1600}, nullptr, 0xff00ff00u, {}, 0);
    c.DrawQuad({900, 1800}, {950, 1800}, {900, 1850}, nullptr, 0xff0000ffu, {}, 0);
    return c.ops();
  };
  SDL_Rect none = FrameCanvas::Changed(record(300, false), record(300, false), 1080, 1920);
  EXPECT_EQ(none.w * none.h, 0);
  SDL_Rect moved = FrameCanvas::Changed(record(300, false), record(400, false), 1080, 1920);
  EXPECT_LE(moved.x, 300);
  EXPECT_GE(moved.x + moved.w, 450);
  EXPECT_LE(moved.y, 500);
  EXPECT_GE(moved.y + moved.h, 550);
  EXPECT_LT(moved.w * moved.h, 200 * 100);
  SDL_Rect came = FrameCanvas::Changed(record(300, false), record(300, true), 1080, 1920);
  EXPECT_LE(came.x, 700);
  EXPECT_GE(came.x + came.w, 800);
  EXPECT_LE(came.y, 1500);
  EXPECT_GE(came.y + came.h, 1600);
  EXPECT_LT(came.w * came.h, 200 * 200);
}

}  // namespace
