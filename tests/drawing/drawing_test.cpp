// The drawing parts on their own: text in every script our languages use, wrapping, and
// clipping by a turned mask.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/drawing/rasterizer.h"
#include "platform/drawing/text_renderer.h"

namespace {

using engine::Bitmap;
using engine::TextRenderer;

// Counts pixels more than half opaque. The data is walked as one run, which holds for rows without
// padding.
int Inked(const Bitmap& b) {
  int n = 0;
  for (int i = 0; i < b.width() * b.height(); ++i) n += (b.data()[i] >> 24) > 128;
  return n;
}

TEST(TextRenderer, EveryScriptOfOurLanguagesHasItsFontAndInk) {
  TextRenderer text;
  struct Case {
    const char* language;
    const char* sample;
  };
  const Case cases[] = {
      {"English", "Stage"},    {"Japanese", "ステージ選択"},
      {"Korean", "스테이지"},  {"Arabic", "المرحلة ١٢"},
      {"Greek", "Στάδιο"},     {"Hebrew", "שלב"},
      {"Hindi", "चरण चुनें"},     {"Russian", "Уровень"},
      {"Thai", "ด่านที่"},        {"Vietnamese", "Màn chơi"},
      {"Chinese", "选择关卡"}, {"Chinese (Traditional)", "選擇關卡"},
  };
  for (auto& c : cases) {
    const Bitmap& b = text.Render(c.sample, 48, 1000);
    EXPECT_GT(Inked(b), 100) << c.language;
    EXPECT_LE(b.width(), 1000) << c.language;
  }
  // Running up to kCount brings a newly added face under the check, and a failure names the
  // package to install.
  for (int f = 0; f < static_cast<int>(engine::FontSet::Face::kCount); ++f) {
    EXPECT_FALSE(text.fonts().path(static_cast<engine::FontSet::Face>(f)).empty())
        << "install " << engine::FontSet::PackageOf(static_cast<engine::FontSet::Face>(f));
  }
}

TEST(TextRenderer, ArabicIsShapedIntoJoinedLetters) {
  TextRenderer text;
  // Joined forms are narrower than the same letters standing alone with spaces between.
  const Bitmap& joined = text.Render("سلام", 64, 2000);
  // The first bitmap is still read after this second Render, so the test also relies on an earlier
  // result staying valid.
  const Bitmap& apart = text.Render("س ل ا م", 64, 2000);
  EXPECT_LT(joined.width(), apart.width());
}

TEST(TextRenderer, LongTextWrapsToTheWidthAndNewLinesBreak) {
  TextRenderer text;
  // The height of a single line is the measure for the wrapped and the broken text below.
  int one_line = text.Render("Stage", 40, 400).height();
  const Bitmap& wrapped = text.Render("Please read and agree to both to start the game.", 40, 400);
  EXPECT_LE(wrapped.width(), 400);
  EXPECT_GE(wrapped.height(), 2 * one_line);
  EXPECT_GE(text.Render("a\nb\nc", 40, 400).height(), 3 * one_line);
  // Chinese has no spaces: it breaks between characters.
  EXPECT_LE(text.Render("请阅读并同意两项条款以开始游戏请阅读并同意两项条款", 40, 300).width(),
            300);
}

TEST(TextRenderer, BrokenUtf8BecomesReplacementCharacters) {
  // The literal is split because \xffb would be read as one hex escape. The lone ff gives one
  // replacement character, and the cut-off three-byte sequence e3 81 gives one for each of its two
  // bytes.
  EXPECT_EQ(TextRenderer::Decode("a\xff"
                                 "b\xe3\x81"),
            std::u32string(U"a\uFFFDb\uFFFD\uFFFD"));
  EXPECT_EQ(TextRenderer::Decode("\xc3\xa9"), std::u32string(U"\u00e9"));
}

TEST(Rasterizer, ATurnedMaskClipsWhatIsDrawnInIt) {
  Bitmap target(200, 200, 0xff000000u);
  engine::Rasterizer r(target.data(), 200, 200, 200);
  // A diamond: the square 100 x 100 turned by 45 degrees about (100, 100).
  float d = 50.0f * std::sqrt(2.0f);
  // d is about 70.7, half the square's diagonal, so a point is inside when its x and y distances
  // from (100, 100) add up to less than that.
  engine::ClipPolygon diamond{{100, 100 - d}, {100 + d, 100}, {100, 100 + d}, {100 - d, 100}};
  r.DrawQuad({0, 0}, {200, 0}, {0, 200}, nullptr, 0xffffffffu, {diamond});
  auto white = [&](int x, int y) { return (target.at(x, y) & 0xffffff) == 0xffffff; };
  EXPECT_TRUE(white(100, 100));
  // This is y = 33, just under the top corner at about 29.3; an unturned square, which starts at y
  // = 50, would leave it black.
  EXPECT_TRUE(white(100, 100 - static_cast<int>(d) + 3));
  // The square's own corners lie outside the turned mask.
  EXPECT_FALSE(white(52, 52));
  // 48 + 48 = 96 is beyond 70.7, though an unturned square from 50 to 150 would hold this point.
  EXPECT_FALSE(white(148, 148));
  EXPECT_FALSE(white(5, 100));
}

TEST(Rasterizer, TexturesAreMappedAndRepeatWithTheirOffset) {
  Bitmap tex(4, 1);
  const uint32_t colours[4] = {0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xffffffffu};
  for (int i = 0; i < 4; ++i) tex.data()[i] = colours[i];
  Bitmap target(4, 1, 0xff000000u);
  engine::Rasterizer r(target.data(), 4, 1, 4);
  engine::Rasterizer::Source src;
  src.pixels = tex.data();
  src.width = 4;
  src.height = 1;
  src.pitch = 4;
  src.wrap = true;
  // Pixel 0 samples at 0.125 + 0.25 = 0.375, which is texel 1. Pixel 3 samples at 0.875 + 0.25 =
  // 1.125, which wraps to 0.125, texel 0.
  src.offset = {0.25f, 0.0f};  // the texture moves one texel to the left
  r.DrawQuad({0, 0}, {4, 0}, {0, 1}, &src, 0xffffffffu, {});
  EXPECT_EQ(target.at(0, 0), colours[1]);
  EXPECT_EQ(target.at(3, 0), colours[0]);
  // Half-transparent red over black, premultiplied.
  Bitmap dst(1, 1, 0xff000000u);
  engine::Rasterizer half(dst.data(), 1, 1, 1);
  // The red is already multiplied by its alpha, so over black it stays 0x80, while the alpha fills
  // up to 128 + 127 = 255. Multiplying again would halve the red.
  half.DrawQuad({0, 0}, {1, 0}, {0, 1}, nullptr, 0x80800000u, {});
  EXPECT_EQ(dst.at(0, 0), 0xff800000u);
}

}  // namespace

namespace {

// Signed distance to a rounded rectangle's edge: negative inside, zero on the edge, positive
// outside. The radius is held to half the shorter side. For a 130 x 90 rectangle with radius 0,
// the centre gives max(-65, -45) = -45.
float RoundRect(float px, float py, float x, float y, float w, float h, float r) {
  r = std::min(r, std::min(w, h) * 0.5f);
  float qx = std::fabs(px - (x + w * 0.5f)) - (w * 0.5f - r);
  float qy = std::fabs(py - (y + h * 0.5f)) - (h * 0.5f - r);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

}  // namespace

// The shapes skip the distance where the coverage is known; the pixels must come out as the
// plain per-pixel way paints them, over a background that shows every blend.
TEST(Bitmap, ShapesPaintExactlyAsTheirDistanceSays) {
  const engine::Rgba see_through = engine::Hex(0x27345C, 190), solid = engine::Hex(0xE8453C);
  struct Case {
    const char* what;
    // Each case pairs the drawing call under test with a distance function written here on its
    // own, so both must describe the same shape with the same numbers.
    std::function<void(Bitmap&, engine::Rgba)> fast;
    Bitmap::Distance distance;
  };
  const Case cases[] = {
      {"round rect", [](Bitmap& b, engine::Rgba c) { b.FillRoundRect(3.3f, 4.6f, 120, 70, 17, c); },
       [](float x, float y) { return RoundRect(x, y, 3.3f, 4.6f, 120, 70, 17); }},
      {"square rect over all",
       [](Bitmap& b, engine::Rgba c) { b.FillRoundRect(0, 0, 130, 90, 0, c); },
       [](float x, float y) { return RoundRect(x, y, 0, 0, 130, 90, 0); }},
      {"rect border",
       [](Bitmap& b, engine::Rgba c) { b.StrokeRoundRect(5, 6, 110, 75, 20, 6.5f, c); },
       [](float x, float y) {
         float d = RoundRect(x, y, 5, 6, 110, 75, 20);
         // Keeps a band 6.5 wide inside the edge: d = 0 and d = -6.5 both give 0, the middle gives
         // -3.25, and the hollow centre turns positive.
         return std::max(d, -d - 6.5f);
       }},
      {"circle", [](Bitmap& b, engine::Rgba c) { b.FillCircle(60.4f, 41.7f, 38.2f, c); },
       [](float x, float y) { return std::hypot(x - 60.4f, y - 41.7f) - 38.2f; }},
      {"ring", [](Bitmap& b, engine::Rgba c) { b.StrokeCircle(64, 45, 40, 7, c); },
       [](float x, float y) {
         float d = std::hypot(x - 64.0f, y - 45.0f) - 40.0f;
         // The same band for a circle, leaving the ring between radius 33 and radius 40.
         return std::max(d, -d - 7.0f);
       }},
  };
  for (const Case& c : cases) {
    for (engine::Rgba colour : {see_through, solid}) {
      Bitmap fast(130, 90, 0xFF336699u), plain(130, 90, 0xFF336699u);
      c.fast(fast, colour);
      // The box covers the whole bitmap, so pixels far from the shape are compared as well and a
      // stray one painted by the fast way would show.
      plain.FillShape(-2, -2, 132, 92, colour, c.distance);
      int differ = 0;
      // Whole pixels are compared with no tolerance, so a difference of one step in one channel
      // counts.
      for (int i = 0; i < 130 * 90; ++i) differ += fast.data()[i] != plain.data()[i];
      EXPECT_EQ(differ, 0) << c.what << " alpha " << int(colour.a);
    }
  }
}
