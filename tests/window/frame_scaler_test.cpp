// Where the screen lands in the window: letterboxed with the aspect kept, and window points map
// back to the screen. The reference scaler: a part scaled on its own gives the window pixels the
// whole frame would.
#include "tests/window/frame_scaler.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/drawing/screen_view.h"

namespace {

using engine::FrameScaler;

struct Surface {
  Surface(int w, int h, Uint32 format = SDL_PIXELFORMAT_ARGB8888)
      : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)) {}
  ~Surface() { SDL_FreeSurface(s); }
  uint32_t& at(int x, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
  }
  SDL_Surface* s;
};

TEST(ScreenView, TheScreenFitsTheWindowWithItsAspect) {
  struct Case {
    int ww, wh;
    SDL_Rect area;
  };
  for (const Case& c : {Case{518, 921, {0, 0, 518, 921}}, Case{1000, 921, {241, 0, 518, 921}},
                        Case{518, 1200, {0, 139, 518, 921}}, Case{1080, 1920, {0, 0, 1080, 1920}},
                        Case{2160, 3840, {0, 0, 2160, 3840}}}) {
    engine::ScreenView view(1080, 1920, c.ww, c.wh);
    EXPECT_EQ(view.area().x, c.area.x) << c.ww << "x" << c.wh;
    EXPECT_EQ(view.area().y, c.area.y) << c.ww << "x" << c.wh;
    EXPECT_EQ(view.area().w, c.area.w) << c.ww << "x" << c.wh;
    EXPECT_EQ(view.area().h, c.area.h) << c.ww << "x" << c.wh;
    EXPECT_EQ(view.identity(), c.ww == 1080 && c.wh == 1920);
  }
  engine::ScreenView view(1080, 1920, 1000, 921);
  glm::vec2 corner = view.ToScreen({241, 0}), far = view.ToScreen({241 + 518, 921});
  EXPECT_NEAR(corner.x, 0, 1e-3);
  EXPECT_NEAR(corner.y, 0, 1e-3);
  EXPECT_NEAR(far.x, 1080, 0.5);
  EXPECT_NEAR(far.y, 1920, 0.5);
}

// Window formats with and without alpha, smaller and larger windows.
TEST(FrameScaler, APartScaledAloneMatchesTheWholeFrameScaled) {
  Surface frame(1080, 1920);
  for (int y = 0; y < 1920; ++y) {
    for (int x = 0; x < 1080; ++x) frame.at(x, y) = 0xff000000u | (x * 7 + y * 13) * 2654435761u;
  }
  uint32_t paint = 0xff20c040u;
  for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
    for (auto [ww, wh] : {std::pair{518, 921}, std::pair{700, 800}, std::pair{1500, 2700}}) {
      SCOPED_TRACE(std::to_string(ww) + "x" + std::to_string(wh));
      FrameScaler scaler(1080, 1920, ww, wh);
      Surface whole(ww, wh, format), pieces(ww, wh, format);
      scaler.Scale(*frame.s, {0, 0, 1080, 1920}, *whole.s);
      SDL_Rect written = scaler.Scale(*frame.s, {0, 0, 1080, 1920}, *pieces.s);
      EXPECT_TRUE(SDL_RectEquals(&written, &scaler.area()));
      // Change a part of the frame: scaling only it gives the window a full scale would.
      for (int y = 400; y < 530; ++y) {
        for (int x = 33; x < 250; ++x) frame.at(x, y) = paint + x;
      }
      paint += 0x00102030u;
      SDL_Rect part{33, 400, 217, 130};
      SDL_Rect shown = scaler.Scale(*frame.s, part, *pieces.s);
      scaler.Scale(*frame.s, {0, 0, 1080, 1920}, *whole.s);
      EXPECT_LT(shown.w * shown.h, ww * wh / 10);
      int differing = 0;
      for (int y = 0; y < wh; ++y) {
        for (int x = 0; x < ww; ++x) differing += whole.at(x, y) != pieces.at(x, y);
      }
      EXPECT_EQ(differing, 0);
    }
  }
}

}  // namespace
