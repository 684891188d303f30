/*
 * Paints the game's sprites from filled and stroked shapes instead of loading image files. A table
 * pairs sprite names with painter functions; a lookup by name yields an entry, and its painter
 * fills a bitmap the caller has already sized. Painters measure that bitmap first and place their
 * shapes as fractions of its sides, mostly of the shorter one, so one painter serves many sizes.
 * The context's scale turns lengths given in screen pixels, such as the least width of a rim, into
 * pixels of the bitmap. Shapes go on back to front, and several icons rely on that order to cut
 * pieces out of earlier shapes.
 */
#include "platform/drawing/sprite_catalogue.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/drawing/text_renderer.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265f;
using Ctx = SpriteCatalogue::Context;

const Rgba kWhite = Hex(0xFFFFFF);

// A bitmap's measures as floats: its sides, the shorter side s that most shapes are sized by, and
// the centre. As y grows downwards, cy - s * 0.3f lies above the centre.
struct Size {
  float w, h, s, cx, cy;
};
// Halves are kept, so a picture 45 pixels wide has its centre at 22.5 and its symmetric shapes
// stay symmetric.
Size SizeOf(const Bitmap& b) {
  float w = b.width(), h = b.height();
  return {w, h, std::min(w, h), w / 2, h / 2};
}

Rgba Darker(Rgba c, float f = 0.65f) {
  return {static_cast<uint8_t>(c.r * f), static_cast<uint8_t>(c.g * f),
          static_cast<uint8_t>(c.b * f), c.a};
}

// Returns the corners as a flat list of x, y pairs, the form FillPolygon takes. Corners alternate
// between the outer and the inner radius, so 5 points give 10 corners, 36 degrees apart.
std::vector<float> StarPoints(float cx, float cy, float outer, float inner, int points) {
  std::vector<float> xy;
  for (int i = 0; i < points * 2; ++i) {
    float r = i % 2 ? inner : outer;
    // The first corner is at -90 degrees, which is straight up with y growing downwards, so a star
    // stands on two of its points.
    float a = -kPi / 2 + i * kPi / points;
    xy.push_back(cx + r * std::cos(a));
    xy.push_back(cy + r * std::sin(a));
  }
  return xy;
}

// A rounded button face: a darker rim, the face, and a soft highlight on its upper half.
void Button(Bitmap& b, Rgba face, float u) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  float r = s * 0.22f;
  // At least two screen pixels, so that small buttons keep a visible rim: a shorter side of 100 at
  // scale 1 gives 5, one of 30 would give 1.5 and gets 2.
  float rim = std::max(2.0f * u, s * 0.05f);
  b.FillRoundRect(0, 0, w, h, r, Darker(face));
  // The face is shortened by 3.2 rims but starts only one rim down, which leaves a thicker dark
  // edge below. With a height of 100 and a rim of 5 it runs from 5 to 89, leaving 11 at the
  // bottom.
  b.FillRoundRect(rim, rim, w - 2 * rim, h - 2 * rim * 1.6f, r - rim, face);
  b.FillRoundRect(rim * 2, rim * 1.5f, w - 4 * rim, (h - 2 * rim) * 0.42f, r - rim,
                  Hex(0xFFFFFF, 50));
}

// Soft dots; each is also drawn one period away along the axis the picture repeats in, so that
// a copy scrolled along it shows no seam.
void Dots(Bitmap& b, uint32_t seed, bool repeatsVertically) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  // The dots come from a small generator started at the seed, so the same seed gives the same
  // pattern on every painting. Places and radii are fractions of the sides, so the pattern also
  // holds at other sizes.
  uint32_t v = seed;
  for (int i = 0; i < 14; ++i) {
    v = v * 1103515245u + 12345u;
    // The lowest bits of such a generator repeat after a few steps, so they are shifted out. The
    // remainder gives a fraction from 0 to 0.999 of the side.
    float x = (v >> 8) % 1000 / 1000.0f * w;
    v = v * 1103515245u + 12345u;
    float y = (v >> 8) % 1000 / 1000.0f * h;
    // A radius from 0.03 to 0.102 of the shorter side, taken from the same number as y.
    float r = s * (0.03f + (v >> 4) % 7 * 0.012f);
    // A dot at 0.98 of the width that sticks out on the right comes back in on the left through
    // its copy at -0.02. On the other axis dots are simply cut off at the edge.
    for (float d : {-1.0f, 0.0f, 1.0f}) {
      if (repeatsVertically) {
        b.FillCircle(x, y + d * h, r, Hex(0xFFFFFF, 34));
      } else {
        b.FillCircle(x + d * w, y, r, Hex(0xFFFFFF, 34));
      }
    }
  }
}

// The gradient changes only from top to bottom, so with dots that repeat sideways the picture also
// joins itself left to right.
void StillBackground(Bitmap& b, uint32_t top, uint32_t bottom, uint32_t seed) {
  b.VerticalGradient(Hex(top), Hex(bottom));
  Dots(b, seed, false);
}

// The stage's sky scrolls its texture up and down: the gradient runs light, pale, light again
// over one height, so the wrapped copy meets itself.
void ScrollingSky(Bitmap& b, const Ctx&) {
  const Rgba edge = Hex(0x5FB8F0), middle = Hex(0xDDF3FF);
  int w = b.width(), h = b.height();
  uint32_t* px = b.data();
  for (int y = 0; y < h; ++y) {
    // t is 0 at the top and bottom edges and 1 in the middle. Sampling at the rows' centres makes
    // the first and last row equal: a height of 4 gives about 0.15, 0.85, 0.85, 0.15.
    float t = 0.5f - 0.5f * std::cos(2 * kPi * (y + 0.5f) / h);
    // The pixels are written straight into the bitmap, which holds premultiplied colours, so the
    // conversion that the shape calls would otherwise need happens here, once per row.
    uint32_t c = Premultiply(Mix(edge, middle, t));
    std::fill_n(px + static_cast<size_t>(y) * w, w, c);
  }
  Dots(b, 0x5EED5u, true);
}

// The light edge that keeps a dark thing in sight on the dark ball stages.
const Rgba kDarkOutline = Hex(0xB8C0D0);

// A key; a dark one is drawn on a light outline of its own shape, a little narrower so that
// the outline fits.
void Key(Bitmap& b, Rgba c, float u, const Rgba* outline = nullptr) {
  auto [w, h, s, cx0, cy0] = SizeOf(b);
  // The outline's width, 0 without one. The pointer may be null, which means no outline.
  const float o = outline ? std::max(2.0f * u, s * 0.07f) : 0.0f;
  // Maps a fraction of the width into what the outline leaves free: at a width of 100 and an
  // outline of 7, 0.88 lands at 82.68 instead of 88. The capture is written w = w because a
  // structured binding cannot be captured by its plain name before C++20.
  auto at = [o, w = w](float f) { return o + (w - 2 * o) * f; };
  float cx = at(0.3f), cy = h * 0.5f, r = s * 0.22f;
  float t = s * 0.13f;
  // The whole outline goes down before any part of the key, otherwise the outline of the shaft or
  // teeth would cover the bow. Strokes are 2 * o thicker, which shows as o on either side.
  if (outline) {
    b.FillCircle(cx, cy, r + o, *outline);
    b.Line(cx + r, cy, at(0.88f), cy, t + 2 * o, *outline);
    b.Line(at(0.72f), cy, at(0.72f), cy + s * 0.2f, t + 2 * o, *outline);
    b.Line(at(0.85f), cy, at(0.85f), cy + s * 0.16f, t + 2 * o, *outline);
  }
  b.FillCircle(cx, cy, r, Darker(c));
  b.FillCircle(cx, cy, r * 0.8f, c);
  b.FillCircle(cx, cy, r * 0.35f, Hex(0xFFFFFF, 90));
  b.Line(cx + r, cy, at(0.88f), cy, t, c);
  b.Line(at(0.72f), cy, at(0.72f), cy + s * 0.2f, t, c);
  b.Line(at(0.85f), cy, at(0.85f), cy + s * 0.16f, t, c);
}

// The cone's wide end is at cx, so the speaker lies wholly left of the centre and leaves the right
// half to the sound wave or the cross. The box reaches slightly into the cone so that no gap shows
// between them.
void Speaker(Bitmap& b, float cx, float cy, float s, Rgba c) {
  b.FillRoundRect(cx - s * 0.36f, cy - s * 0.12f, s * 0.16f, s * 0.24f, s * 0.03f, c);
  b.FillPolygon({cx - s * 0.22f, cy - s * 0.12f, cx, cy - s * 0.3f, cx, cy + s * 0.3f,
                 cx - s * 0.22f, cy + s * 0.12f},
                c);
}

void SoundOn(Bitmap& b, const Ctx& c) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  Rgba face = Hex(0x49C25B);
  Button(b, face, c.scale);
  b.StrokeCircle(cx + s * 0.02f, cy, s * 0.18f, s * 0.05f, kWhite);
  // Covers the left part of the ring with the face's colour, so that only an arc on the right
  // remains as the sound wave. It has to come before the speaker, which stands on the same spot.
  b.FillRoundRect(cx - s * 0.2f, cy - s * 0.3f, s * 0.22f, s * 0.6f, 0, face);
  Speaker(b, cx, cy, s, kWhite);
}

void SoundOff(Bitmap& b, const Ctx& c) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  Button(b, Hex(0x8892A6), c.scale);
  Speaker(b, cx, cy, s, kWhite);
  b.Line(cx + s * 0.08f, cy - s * 0.12f, cx + s * 0.3f, cy + s * 0.12f, s * 0.06f, kWhite);
  b.Line(cx + s * 0.08f, cy + s * 0.12f, cx + s * 0.3f, cy - s * 0.12f, s * 0.06f, kWhite);
}

// s is the size of the tick itself, not of the bitmap. Both strokes share the low corner at cx - s
// * 0.08f, cy + s * 0.26f, so changing one end means changing the other.
void Tick(Bitmap& b, float cx, float cy, float s, float thickness, Rgba c) {
  b.Line(cx - s * 0.32f, cy + s * 0.02f, cx - s * 0.08f, cy + s * 0.26f, thickness, c);
  b.Line(cx - s * 0.08f, cy + s * 0.26f, cx + s * 0.34f, cy - s * 0.26f, thickness, c);
}

// d is half the side of the square the cross spans, without the thickness of its strokes.
void Cross(Bitmap& b, float cx, float cy, float d, float thickness, Rgba c) {
  b.Line(cx - d, cy - d, cx + d, cy + d, thickness, c);
  b.Line(cx - d, cy + d, cx + d, cy - d, thickness, c);
}

void Lock(Bitmap& b, const Ctx&) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  // Not quite opaque, so that what the lock is laid over still shows faintly.
  b.FillRoundRect(0, 0, w, h, s * 0.18f, Hex(SpriteCatalogue::kLockColour, 200));
  float bw = s * 0.42f, bh = s * 0.32f;
  // The shackle is a full ring; the body drawn next hides its lower end, since the ring reaches
  // below the body's top edge.
  b.StrokeCircle(cx, cy - bh * 0.35f, bw * 0.32f, s * 0.07f, Hex(0xC9CED8));
  b.FillRoundRect(cx - bw / 2, cy - bh * 0.2f, bw, bh, s * 0.05f, Hex(0xC9CED8));
  b.FillCircle(cx, cy + bh * 0.2f, s * 0.045f, Hex(SpriteCatalogue::kLockColour));
}

void Star(Bitmap& b, const Ctx&) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  // The centre is moved down a little because a five-pointed star reaches a full radius up but
  // only about 0.81 of it down. The smaller star on top leaves the darker one as a rim.
  b.FillPolygon(StarPoints(cx, cy + s * 0.03f, s * 0.48f, s * 0.22f, 5), Hex(0xC9781A));
  b.FillPolygon(StarPoints(cx, cy + s * 0.03f, s * 0.40f, s * 0.185f, 5),
                Hex(SpriteCatalogue::kStarColour));
}

// The spinning decoration: a pinwheel, so that nobody takes it for a fourth star to pick up.
void Pinwheel(Bitmap& b, const Ctx&) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  static constexpr uint32_t kBlades[] = {0xE8453C, 0x3D7BE8, 0x49C25B, 0xFF8A3D};
  const float r = s * 0.47f;
  for (int i = 0; i < 4; ++i) {
    const float a = i * kPi / 2;
    // A triangle from the centre to a tip at full radius and a second corner at 0.8 of it, 1.1
    // radians (63 degrees) further round. With blades 90 degrees apart, that leaves gaps of 27
    // degrees.
    b.FillPolygon({cx, cy, cx + r * std::cos(a), cy + r * std::sin(a),
                   cx + r * 0.8f * std::cos(a + 1.1f), cy + r * 0.8f * std::sin(a + 1.1f)},
                  Hex(kBlades[i]));
  }
  b.FillCircle(cx, cy, s * 0.08f, kWhite);
}

// An empty box: the tick is a separate sprite, "checkmark", to be laid over it.
void Checkbox(Bitmap& b, const Ctx&) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  b.FillRoundRect(0, 0, w, h, s * 0.18f, Hex(0x8892A6));
  b.FillRoundRect(s * 0.06f, s * 0.06f, w - s * 0.12f, h - s * 0.12f, s * 0.13f, kWhite);
}

void Checkmark(Bitmap& b, const Ctx&) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  // Placed by width and height apart, so the tick stretches with a picture that is not square;
  // only its thickness follows the shorter side.
  b.Line(w * 0.18f, h * 0.52f, w * 0.42f, h * 0.76f, s * 0.14f, Hex(SpriteCatalogue::kTickColour));
  b.Line(w * 0.42f, h * 0.76f, w * 0.84f, h * 0.24f, s * 0.14f, Hex(SpriteCatalogue::kTickColour));
}

void Panel(Bitmap& b, const Ctx& c) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  const float u = c.scale;
  // A panel over the whole screen dims what lies beneath around its card.
  float m = 0.0f;
  // Both limits are in screen pixels and lie a little under the 1080 x 1920 screen. At scale 0.5 a
  // full panel of 540 x 960 passes the limits of 500 and 900. A smaller panel keeps the margin at
  // 0 and its card fills the bitmap.
  if (w >= 1000 * u && h >= 1800 * u) {
    b.FillRoundRect(0, 0, w, h, 0, Hex(0x0B1024, 190));
    m = s * 0.04f;
  }
  b.FillRoundRect(m, m, w - 2 * m, h - 2 * m, s * 0.05f, Hex(0x27345C, 235));
  b.StrokeRoundRect(m, m, w - 2 * m, h - 2 * m, s * 0.05f, std::max(3.0f * u, s * 0.008f),
                    Hex(0x8FA7E8, 200));
}

void Close(Bitmap& b, const Ctx&) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  b.FillCircle(cx, cy, s * 0.48f, Hex(0x9E2A23));
  b.FillCircle(cx, cy, s * 0.42f, Hex(0xE8453C));
  Cross(b, cx, cy, s * 0.17f, s * 0.1f, kWhite);
}

void Ok(Bitmap& b, const Ctx& c) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  Button(b, Hex(0x49C25B), c.scale);
  // Raised by 0.03 of the side because the button's thicker lower rim puts the middle of its face
  // above the middle of the bitmap: with a side of 100 the face runs from 5 to 89, so its middle
  // is at 47. Several other icons are shifted for the same effect.
  Tick(b, cx, cy - s * 0.03f, s * 0.8f, s * 0.12f, kWhite);
}

void Cancel(Bitmap& b, const Ctx& c) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  Button(b, Hex(0x8892A6), c.scale);
  Cross(b, cx, cy - s * 0.03f, s * 0.2f, s * 0.12f, kWhite);
}

void Settings(Bitmap& b, const Ctx& c) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  Button(b, Hex(0x5D6B8C), c.scale);
  float r = s * 0.3f;
  // A star with eight shallow points makes the cog's teeth. The disc after it, at 0.8 of the
  // radius, just covers the inner corners at 0.78, which rounds the hollows between the teeth.
  b.FillPolygon(StarPoints(cx, cy, r, r * 0.78f, 8), kWhite);
  b.FillCircle(cx, cy, r * 0.8f, kWhite);
  b.FillCircle(cx, cy, r * 0.32f, Hex(0x3D4A66));
}

void Facebook(Bitmap& b, const Ctx&) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  b.FillRoundRect(0, 0, w, h, s * 0.2f, Hex(0x1877F2));
  b.Line(cx + s * 0.04f, cy + s * 0.34f, cx + s * 0.04f, cy - s * 0.12f, s * 0.11f, kWhite);
  b.StrokeCircle(cx + s * 0.22f, cy - s * 0.12f, s * 0.18f, s * 0.1f, kWhite);
  // Hides the lower right of the ring with the background's colour, leaving the hook of the
  // letter. The ring's left side falls on the stem's x, so the two join. The crossbar has to
  // follow, or this patch would cut off its right end.
  b.FillRoundRect(cx + s * 0.1f, cy - s * 0.12f, s * 0.4f, s * 0.4f, 0, Hex(0x1877F2));
  b.Line(cx - s * 0.12f, cy, cx + s * 0.2f, cy, s * 0.09f, kWhite);
}

void Youtube(Bitmap& b, const Ctx&) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  b.FillRoundRect(0, h * 0.15f, w, h * 0.7f, s * 0.2f, Hex(0xFF0000));
  b.FillPolygon({cx - s * 0.14f, cy - s * 0.18f, cx + s * 0.2f, cy, cx - s * 0.14f, cy + s * 0.18f},
                kWhite);
}

void Quit(Bitmap& b, const Ctx& c) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  Button(b, Hex(0xD9534F), c.scale);
  b.StrokeCircle(cx, cy + s * 0.03f, s * 0.22f, s * 0.07f, kWhite);
  // Opens a gap at the top of the ring by painting over it in the face's colour; the upright
  // stroke then goes into the gap, so it must come last.
  b.FillRoundRect(cx - s * 0.09f, cy - s * 0.3f, s * 0.18f, s * 0.22f, 0, Hex(0xD9534F));
  b.Line(cx, cy - s * 0.28f, cx, cy - s * 0.02f, s * 0.07f, kWhite);
}

void Globe(Bitmap& b, const Ctx& c) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  Button(b, Hex(0x3DA5E8), c.scale);
  b.StrokeCircle(cx, cy, s * 0.28f, s * 0.05f, kWhite);
  b.Line(cx - s * 0.28f, cy, cx + s * 0.28f, cy, s * 0.04f, kWhite);
  b.Line(cx, cy - s * 0.28f, cx, cy + s * 0.28f, s * 0.04f, kWhite);
}

void Gift(Bitmap& b, const Ctx& c) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  Button(b, Hex(0xF2A23A), c.scale);
  b.FillRoundRect(cx - s * 0.25f, cy - s * 0.08f, s * 0.5f, s * 0.32f, s * 0.03f, Hex(0xE8453C));
  b.FillRoundRect(cx - s * 0.28f, cy - s * 0.18f, s * 0.56f, s * 0.12f, s * 0.03f, Hex(0xFF6B5E));
  b.Line(cx, cy - s * 0.18f, cx, cy + s * 0.24f, s * 0.07f, Hex(0xFFD23F));
}

void Grid(Bitmap& b, const Ctx& c) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  Button(b, Hex(0x8E5BD8), c.scale);
  for (int i = 0; i < 4; ++i) {
    // i % 2 picks the column and i / 2 the row. Squares of 0.2 start at -0.24 and 0.04, so they
    // span -0.24 to -0.04 and 0.04 to 0.24, even about the centre.
    float x = cx + (i % 2 ? s * 0.04f : -s * 0.24f), y = cy + (i / 2 ? s * 0.04f : -s * 0.24f);
    b.FillRoundRect(x, y, s * 0.2f, s * 0.2f, s * 0.04f, kWhite);
  }
}

void Pause(Bitmap& b, const Ctx& c) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  Button(b, Hex(0x5D6B8C), c.scale);
  b.FillRoundRect(cx - s * 0.17f, cy - s * 0.2f, s * 0.12f, s * 0.4f, s * 0.03f, kWhite);
  b.FillRoundRect(cx + s * 0.05f, cy - s * 0.2f, s * 0.12f, s * 0.4f, s * 0.03f, kWhite);
}

void Stop(Bitmap& b, const Ctx& c) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  Button(b, Hex(0x5D6B8C), c.scale);
  b.FillRoundRect(cx - s * 0.17f, cy - s * 0.19f, s * 0.34f, s * 0.34f, s * 0.05f, kWhite);
}

void Home(Bitmap& b, const Ctx& c) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  Button(b, Hex(0x3DA5E8), c.scale);
  b.FillPolygon({cx, cy - s * 0.26f, cx + s * 0.26f, cy, cx - s * 0.26f, cy}, kWhite);
  b.FillRoundRect(cx - s * 0.17f, cy - s * 0.02f, s * 0.34f, s * 0.24f, 0, kWhite);
}

void Play(Bitmap& b, const Ctx& c) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  Button(b, Hex(0x49C25B), c.scale);
  // The triangle reaches further right than left because most of its area lies near its upright
  // edge; centred by its extent it would look pushed to the left.
  b.FillPolygon({cx - s * 0.14f, cy - s * 0.22f, cx + s * 0.2f, cy, cx - s * 0.14f, cy + s * 0.22f},
                kWhite);
}

void ArrowLeft(Bitmap& b, const Ctx& c) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  Button(b, Hex(0x5D6B8C), c.scale);
  float d = s * 0.22f;
  b.FillPolygon({cx + d * 0.7f, cy - d, cx - d, cy, cx + d * 0.7f, cy + d}, kWhite);
}

void ArrowRight(Bitmap& b, const Ctx& c) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  Button(b, Hex(0x5D6B8C), c.scale);
  float d = s * 0.22f;
  b.FillPolygon({cx - d * 0.7f, cy - d, cx + d, cy, cx - d * 0.7f, cy + d}, kWhite);
}

void Help(Bitmap& b, const Ctx& c) {
  Button(b, Hex(0x3DA5E8), c.scale);
  int s = std::min(b.width(), b.height());
  // The text renderer hands back a bitmap of its own by const reference; it is only read here and
  // drawn at once.
  const Bitmap& q = c.text.Render("?", static_cast<int>(s * 0.6f), b.width());
  b.Draw(q, (b.width() - q.width()) / 2, (b.height() - q.height()) / 2);
}

void Restart(Bitmap& b, const Ctx& c) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  Button(b, Hex(0x3DA5E8), c.scale);
  b.StrokeCircle(cx, cy, s * 0.24f, s * 0.07f, kWhite);
  b.FillPolygon({cx + s * 0.12f, cy - s * 0.36f, cx + s * 0.34f, cy - s * 0.22f, cx + s * 0.1f,
                 cy - s * 0.1f},
                kWhite);
}

void PlainButton(Bitmap& b, uint32_t rgb, float u) {
  Button(b, Hex(rgb), u);
}

void Page(Bitmap& b, const Ctx& c) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  b.FillRoundRect(0, 0, w, h, s * 0.02f, Hex(0xE9DFC8));
  b.FillRoundRect(s * 0.015f, s * 0.015f, w - s * 0.03f, h - s * 0.03f, s * 0.02f, Hex(0xFBF6EA));
  // Ten ruled lines, from 0.16 to 0.79 of the height, leave the foot of the page free for the
  // number centred at 0.86.
  for (float y = h * 0.16f; y < h * 0.8f; y += h * 0.07f) {
    b.Line(w * 0.12f, y, w * 0.88f, y, std::max(2.0f * c.scale, s * 0.006f), Hex(0xD8CDB5));
  }
  // The number is the digits that Find took from the sprite's name; a page without one, such as
  // "book_page_blank", ends here.
  if (c.number.empty()) return;
  // A copy on purpose: the loop below recolours the pixels, which must not change the text
  // renderer's own bitmap.
  Bitmap ink = c.text.Render(c.number, static_cast<int>(s * 0.16f), b.width());
  for (int i = 0; i < ink.width() * ink.height(); ++i) {
    // Only the text's coverage, in the top byte, is kept, and the ink colour replaces the rest.
    // Premultiplied, an alpha of 128 brings the red of 90 down to about 45, so the letters' soft
    // edges stay soft.
    uint32_t a = ink.data()[i] >> 24;
    ink.data()[i] = Premultiply(Hex(0x5A4632, static_cast<uint8_t>(a)));
  }
  b.Draw(ink, (b.width() - ink.width()) / 2, static_cast<int>(h * 0.86f) - ink.height() / 2);
}

void Dust(Bitmap& b, const Ctx&) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  b.FillCircle(cx - s * 0.15f, cy + s * 0.08f, s * 0.28f, Hex(0xE6E9EF, 170));
  b.FillCircle(cx + s * 0.18f, cy + s * 0.12f, s * 0.22f, Hex(0xE6E9EF, 150));
  b.FillCircle(cx + s * 0.02f, cy - s * 0.14f, s * 0.24f, Hex(0xF4F6FA, 170));
}

void Clock(Bitmap& b, const Ctx&) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  b.FillCircle(cx, cy, s * 0.46f, Hex(0xE8453C));
  b.FillCircle(cx, cy, s * 0.38f, kWhite);
  b.Line(cx, cy, cx, cy - s * 0.26f, s * 0.07f, Hex(0x2A2A33));
  b.Line(cx, cy, cx + s * 0.18f, cy, s * 0.07f, Hex(0x2A2A33));
}

void Shadow(Bitmap& b, const Ctx&) {
  int width = b.width(), height = b.height();
  uint32_t* px = b.data();
  for (int x = 0; x < width; ++x) {
    // Fades from left to right: for a width of 100 the alpha is 110 at the first column, 55 at the
    // middle and 1 at the last. The pixels are overwritten rather than blended, so whatever the
    // bitmap held is replaced.
    uint8_t a = static_cast<uint8_t>(110 * (1.0f - static_cast<float>(x) / width));
    for (int y = 0; y < height; ++y)
      px[static_cast<size_t>(y) * width + x] = Premultiply(Hex(0, a));
  }
}

void BookCover(Bitmap& b, const Ctx&) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  b.FillRoundRect(0, 0, w, h, s * 0.04f, Hex(0x7A2E2E));
  b.StrokeRoundRect(s * 0.03f, s * 0.03f, w - s * 0.06f, h - s * 0.06f, s * 0.03f, s * 0.015f,
                    Hex(0xE0B458));
}

void Hero(Bitmap& b, const Ctx&) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  Rgba c = Hex(SpriteCatalogue::kPlayerColour);
  b.FillRoundRect(s * 0.04f, s * 0.04f, w - s * 0.08f, h - s * 0.08f, s * 0.28f, Darker(c, 0.75f));
  // The lighter body stops 0.12 of the side above the bottom but starts 0.08 below the top, so the
  // darker shade shows more underneath.
  b.FillRoundRect(s * 0.08f, s * 0.08f, w - s * 0.16f, h - s * 0.2f, s * 0.24f, c);
  b.FillCircle(cx - s * 0.15f, cy - s * 0.06f, s * 0.09f, kWhite);
  b.FillCircle(cx + s * 0.15f, cy - s * 0.06f, s * 0.09f, kWhite);
  // Both pupils sit 0.02 to the right of their eyes' centres, so the hero looks to the right.
  b.FillCircle(cx - s * 0.13f, cy - s * 0.05f, s * 0.045f, Hex(0x222222));
  b.FillCircle(cx + s * 0.17f, cy - s * 0.05f, s * 0.045f, Hex(0x222222));
}

// The walker seen from above: a round body with its eyes towards where it faces (the top).
void Walker(Bitmap& b, const Ctx&) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  Rgba c = Hex(SpriteCatalogue::kPlayerColour);
  b.FillCircle(cx, cy, s * 0.47f, Darker(c, 0.75f));
  b.FillCircle(cx, cy, s * 0.41f, c);
  b.FillCircle(cx - s * 0.15f, cy - s * 0.2f, s * 0.09f, kWhite);
  b.FillCircle(cx + s * 0.15f, cy - s * 0.2f, s * 0.09f, kWhite);
  b.FillCircle(cx - s * 0.15f, cy - s * 0.24f, s * 0.045f, Hex(0x222222));
  b.FillCircle(cx + s * 0.15f, cy - s * 0.24f, s * 0.045f, Hex(0x222222));
}

void Ball(Bitmap& b, Rgba c) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  b.FillCircle(cx, cy, s * 0.48f, Darker(c, 0.7f));
  b.FillCircle(cx, cy, s * 0.44f, c);
  b.FillCircle(cx - s * 0.14f, cy - s * 0.16f, s * 0.12f, Hex(0xFFFFFF, 150));
}

void Tile(Bitmap& b, Rgba c) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  b.FillRoundRect(0, 0, w, h, s * 0.12f, Darker(c, 0.75f));
  b.FillRoundRect(s * 0.06f, s * 0.06f, w - s * 0.12f, h - s * 0.12f, s * 0.1f, c);
}

void BouncePad(Bitmap& b, const Ctx& c) {
  float w = b.width(), h = b.height(), u = c.scale;
  // The unit the pad's parts are measured in, at least two screen pixels so that a very flat pad
  // still shows them. For a height of 100 it is 12: the plate ends at 26.4 and the base begins at
  // 80.8.
  float t = std::max(2.0f * u, h * 0.12f);
  b.FillRoundRect(0, h - t * 1.6f, w, t * 1.6f, t * 0.4f, Hex(0x5D6B8C));
  for (int i = 0; i < 4; ++i) {
    float x0 = w * (0.2f + 0.15f * i), x1 = w * (0.275f + 0.15f * i);
    b.Line(x0, h - t * 1.6f, x1, t * 2.2f, std::max(2.0f * u, t * 0.5f), Hex(0xB0B8C8));
  }
  // Drawn last, so that the plate covers the upper ends of the springs.
  b.FillRoundRect(0, 0, w, t * 2.2f, t * 0.6f, Hex(0x49C25B));
}

void Floor(Bitmap& b, const Ctx& c) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  const float u = c.scale;
  float r = std::min(s * 0.15f, 12.0f * u);
  b.FillRoundRect(0, 0, w, h, r, Hex(0x8B5A2B));
  // The grass is 0.3 of the height, kept between 3 and 24 screen pixels. At scale 1 a height of 8
  // gets 3, one of 40 gets 12 and one of 200 gets 24, so tall ground does not turn mostly green.
  b.FillRoundRect(0, 0, w, std::max(3.0f * u, std::min(h * 0.3f, 24.0f * u)), r, Hex(0x49C25B));
}

// One square of grass for ground that is tiled across its size.
void GroundTile(Bitmap& b, const Ctx&) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  // Square corners, unlike Tile: rounded ones would leave holes where four copies meet. The darker
  // border of two neighbours joins into one line.
  b.FillRoundRect(0, 0, w, h, 0, Hex(0x3E9E4E));
  b.FillRoundRect(s * 0.04f, s * 0.04f, w - s * 0.08f, h - s * 0.08f, s * 0.06f, Hex(0x55B865));
}

void Obstacle(Bitmap& b, const Ctx&) {
  float w = b.width(), h = b.height(), s = std::min(w, h);
  b.FillRoundRect(0, 0, w, h, s * 0.15f, Hex(0xF4F4F4));
  // Each stripe leans right by 0.6 of the height and is as wide as that, so a step of 1.2 gives
  // red and white equal shares. Starting at -h lets the first stripe's top reach into the upper
  // left corner; what falls outside the picture is left to the bitmap to cut off.
  for (float x = -h; x < w; x += h * 1.2f) {
    b.FillPolygon({x, h, x + h * 0.6f, h, x + h * 1.2f, 0, x + h * 0.6f, 0}, Hex(0xE8453C));
  }
}

void Block(Bitmap& b, Rgba c, float u) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  // The corner radius is capped in screen pixels, so that large platforms and walls keep crisp
  // corners.
  float r = std::min(s * 0.2f, 14.0f * u);
  b.FillRoundRect(0, 0, w, h, r, Darker(c, 0.7f));
  // Two screen pixels of rim at the top and sides and more below on taller blocks. At scale 1 a
  // height of 100 has its face from 2 to 87, leaving 13; a height of 20 has it from 2 to 18, an
  // even rim.
  b.FillRoundRect(2 * u, 2 * u, w - 4 * u, h - std::max(4.0f * u, h * 0.15f), r, c);
}

// A dark block or box with a light edge round it.
void OutlinedBlock(Bitmap& b, Rgba c, float u) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  Block(b, c, u);
  // The radius repeats the formula in Block so that the edge follows the same corners; change both
  // together.
  b.StrokeRoundRect(0, 0, w, h, std::min(s * 0.2f, 14.0f * u), std::max(2.0f * u, s * 0.12f),
                    kDarkOutline);
}

void Spike(Bitmap& b, const Ctx&) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  Rgba c = Hex(0x8E5BD8);
  b.FillPolygon(StarPoints(cx, cy, s * 0.49f, s * 0.36f, 10), Darker(c));
  // The disc has the star's inner radius, so just the ten points stand out around it in the darker
  // shade.
  b.FillCircle(cx, cy, s * 0.36f, c);
  b.FillCircle(cx - s * 0.13f, cy - s * 0.05f, s * 0.08f, kWhite);
  b.FillCircle(cx + s * 0.13f, cy - s * 0.05f, s * 0.08f, kWhite);
  // The brows slope down towards the middle, which makes the face look angry.
  b.Line(cx - s * 0.22f, cy - s * 0.2f, cx - s * 0.05f, cy - s * 0.13f, s * 0.05f, Hex(0x222222));
  b.Line(cx + s * 0.22f, cy - s * 0.2f, cx + s * 0.05f, cy - s * 0.13f, s * 0.05f, Hex(0x222222));
}

void Coin(Bitmap& b, const Ctx&) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  b.FillCircle(cx, cy, s * 0.48f, Hex(0xC9901A));
  b.FillCircle(cx, cy, s * 0.4f, Hex(0xFFD23F));
  b.StrokeCircle(cx, cy, s * 0.28f, s * 0.05f, Hex(0xE0A82A));
}

void Goal(Bitmap& b, const Ctx& c) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  b.Line(w * 0.25f, h * 0.06f, w * 0.25f, h * 0.96f, std::max(3.0f * c.scale, s * 0.07f),
         Hex(0x5D4A3A));
  b.FillPolygon({w * 0.28f, h * 0.08f, w * 0.9f, h * 0.26f, w * 0.28f, h * 0.44f}, Hex(0x49C25B));
}

void Crate(Bitmap& b, const Ctx&) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  b.FillRoundRect(0, 0, w, h, s * 0.08f, Hex(0x8B5A2B));
  b.FillRoundRect(s * 0.08f, s * 0.08f, w - s * 0.16f, h - s * 0.16f, s * 0.05f, Hex(0xC08A4A));
  b.Line(s * 0.12f, s * 0.12f, w - s * 0.12f, h - s * 0.12f, s * 0.08f, Hex(0x8B5A2B));
}

// The box that takes the ball's lid away: a dark box with a light edge and a red cross.
void DeleteBox(Bitmap& b, const Ctx& c) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  b.FillRoundRect(0, 0, w, h, s * 0.12f, Hex(0x3C4150));
  b.StrokeRoundRect(0, 0, w, h, s * 0.12f, std::max(2.0f * c.scale, s * 0.08f), kDarkOutline);
  Cross(b, cx, cy, s * 0.26f, s * 0.14f, Hex(0xE8453C));
}

void Fly(Bitmap& b, const Ctx&) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  b.FillPolygon({cx, cy, cx - s * 0.48f, cy - s * 0.3f, cx - s * 0.3f, cy + s * 0.1f},
                Hex(0xDDF3FF));
  b.FillPolygon({cx, cy, cx + s * 0.48f, cy - s * 0.3f, cx + s * 0.3f, cy + s * 0.1f},
                Hex(0xDDF3FF));
  // The body comes last to cover the centre point where both wings begin.
  b.FillCircle(cx, cy, s * 0.24f, Hex(0x3DA5E8));
}

void JoystickPad(Bitmap& b, const Ctx& c) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  b.FillCircle(cx, cy, s * 0.48f, Hex(0x1B1F2A, 110));
  b.StrokeCircle(cx, cy, s * 0.48f, std::max(2.0f * c.scale, s * 0.03f), Hex(0xFFFFFF, 150));
}

void JoystickKnob(Bitmap& b, const Ctx&) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  b.FillCircle(cx, cy, s * 0.48f, Hex(0x8892A6));
  b.FillCircle(cx, cy - s * 0.04f, s * 0.4f, Hex(0xE6E9EF));
}

void AdCard(Bitmap& b, const Ctx&) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  b.FillRoundRect(0, 0, w, h, s * 0.06f, Hex(0x3DA5E8));
}

}  // namespace

// The table is built on the first call and kept for the rest of the run, so pointers into it, such
// as those Find returns, stay valid.
const std::vector<SpriteCatalogue::Entry>& SpriteCatalogue::Entries() {
  using B = Bitmap&;
  using C = const Ctx&;
  // A name may share its painter with others. The third field marks a family, whose name is a
  // prefix to be followed by digits; "book_page_" is the one such entry.
  static const std::vector<Entry> kEntries = {
      // Backgrounds.
      {"bg_main", [](B b, C) { StillBackground(b, 0x3A2D7A, 0x6C8BE0, 0xB6A1u); }},
      {"bg_consent", [](B b, C) { StillBackground(b, 0x1F4E6B, 0x4FA3A5, 0xC0A5u); }},
      {"SkyMaterial", ScrollingSky},
      // Menu and panel buttons.
      {"btn_stage", [](B b, C c) { PlainButton(b, 0x3DA5E8, c.scale); }},
      {"btn_wide", [](B b, C c) { PlainButton(b, 0x2FB7A5, c.scale); }},
      {"btn_language_item", [](B b, C c) { PlainButton(b, 0x3DA5E8, c.scale); }},
      {"button", [](B b, C c) { PlainButton(b, 0x3DA5E8, c.scale); }},
      {"btn_language", Globe},
      {"btn_more", Grid},
      {"btn_moregames", Grid},
      {"btn_reward", Gift},
      {"btn_reward2", Gift},
      {"btn_facebook", Facebook},
      {"icon_facebook", Facebook},
      {"icon_youtube", Youtube},
      {"icon_settings", Settings},
      {"icon_quit", Quit},
      {"btn_sound_on", SoundOn},
      {"icon_sound_on", SoundOn},
      {"btn_sound_off", SoundOff},
      {"icon_sound_off", SoundOff},
      {"btn_ok", Ok},
      {"btn_cancel", Cancel},
      {"btn_close", Close},
      {"icon_close", Close},
      {"icon_help", Help},
      {"icon_home", Home},
      {"icon_pause", Pause},
      {"icon_restart", Restart},
      {"icon_timeover", Clock},
      {"button_auto", Play},
      {"button_stop", Stop},
      {"stop", Stop},
      {"arrow_left", ArrowLeft},
      {"arrow_right", ArrowRight},
      {"panel", Panel},
      {"ad_card", AdCard},
      // Consent and stage select.
      {"checkbox", Checkbox},
      {"checkmark", Checkmark},
      {"lock", Lock},
      {"star", Star},
      {"spinning_star", Pinwheel},
      {"money", Coin},
      // The book.
      {"book_cover", BookCover},
      {"book_page_blank", Page},
      {"book_page_", Page, true},
      {"shadow", Shadow},
      {"shadow_ltr", Shadow},
      // Ordinary stages.
      {"hero", Hero},
      {"dust", Dust},
      {"ground", Floor},
      {"platform", [](B b, C c) { Block(b, Hex(0x8892A6), c.scale); }},
      {"wall", [](B b, C c) { Block(b, Hex(0x8892A6), c.scale); }},
      {"bounce_pad", BouncePad},
      {"spike", Spike},
      {"goal", Goal},
      // Jumping-ball stages.
      {"ball", [](B b, C) { Ball(b, Hex(kBallColour)); }},
      {"floor", Floor},
      {"pad", BouncePad},
      {"key", [](B b, C c) { Key(b, Hex(0xFFD23F), c.scale); }},
      {"key_red", [](B b, C c) { Key(b, Hex(0xE8453C), c.scale); }},
      {"key_blue", [](B b, C c) { Key(b, Hex(0x3D7BE8), c.scale); }},
      {"key_black", [](B b, C c) { Key(b, Hex(0x2A2A33), c.scale, &kDarkOutline); }},
      {"box_red", [](B b, C c) { Block(b, Hex(0xE8453C), c.scale); }},
      {"box_blue", [](B b, C c) { Block(b, Hex(0x3D7BE8), c.scale); }},
      {"box_black", [](B b, C c) { OutlinedBlock(b, Hex(0x2A2A33), c.scale); }},
      {"box_secret", Crate},
      {"box_delete", DeleteBox},
      {"tile_white", [](B b, C) { Tile(b, Hex(0xF4F4F4)); }},
      {"obstacle", Obstacle},
      {"fly", Fly},
      // The 3D prototype.
      {"ground_tile", GroundTile, false, true},
      {"walker", Walker},
      {"cube", Crate},
      {"cube_red", [](B b, C) { Tile(b, Hex(0xE8453C)); }},
      {"map_tile", [](B b, C) { Tile(b, Hex(0x3DA5E8)); }},
      {"jump_block", [](B b, C c) { Block(b, Hex(0xF2A23A), c.scale); }},
      {"goal_pad", [](B b, C) { Tile(b, Hex(0x49C25B)); }},
      {"son_ball", [](B b, C) { Ball(b, Hex(0x3D7BE8)); }},
      {"mover", [](B b, C c) { Block(b, Hex(0x8E5BD8), c.scale); }},
      {"joystick_pad", JoystickPad},
      {"joystick_knob", JoystickKnob},
  };
  return kEntries;
}

// Goes through the table in order and returns the first match, or null when there is none. number
// may be null, and it is written only for a family: after a plain match or a miss it holds what it
// held before, so callers should start with an empty one.
const SpriteCatalogue::Entry* SpriteCatalogue::Find(std::string_view name, std::string* number) {
  for (const Entry& e : Entries()) {
    if (!e.family) {
      if (name == e.name) return &e;
      continue;
    }
    // A family needs at least one character after its prefix: "book_page_" alone finds nothing.
    if (name.size() <= e.name.size() || name.substr(0, e.name.size()) != e.name) continue;
    std::string_view digits = name.substr(e.name.size());
    // "book_page_12" matches and "book_page_1a" does not. The cast matters because isdigit is
    // undefined for negative values, which a plain char can hold for bytes outside ASCII.
    if (!std::all_of(digits.begin(), digits.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
      continue;
    }
    // The digits are handed over as text, so leading zeros stay: "book_page_007" gives "007".
    if (number) *number = std::string(digits);
    return &e;
  }
  return nullptr;
}

// Takes just the scale rather than a whole context, as no text is drawn. The cross is kept at two
// screen pixels or thicker, so the placeholder can be told from a plain box even when small.
void SpriteCatalogue::PaintPlaceholder(Bitmap& b, float scale) {
  auto [w, h, s, cx, cy] = SizeOf(b);
  b.FillRoundRect(0, 0, w, h, 0, Hex(kPlaceholderColour));
  Cross(b, cx, cy, s * 0.3f, std::max(2.0f * scale, s * 0.08f), Hex(0x000000));
}

}  // namespace engine
