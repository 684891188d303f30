#include "platform/drawing/sprite_library.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/drawing/text_renderer.h"

namespace engine {
namespace {

constexpr size_t kCacheBytes = 256u << 20;
constexpr float kPi = 3.14159265f;

// The words of a sprite name: "btn_sound_on" -> btn, sound, on; "RedKey12" -> red, key, 12.
std::vector<std::string> Words(const std::string& name) {
  std::vector<std::string> out;
  std::string cur;
  auto flush = [&] {
    if (!cur.empty()) out.push_back(cur);
    cur.clear();
  };
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    bool digit = std::isdigit(static_cast<unsigned char>(c));
    if (!std::isalnum(static_cast<unsigned char>(c))) {
      flush();
      continue;
    }
    if (!cur.empty()) {
      bool was_digit = std::isdigit(static_cast<unsigned char>(cur.back()));
      bool upper = std::isupper(static_cast<unsigned char>(c));
      bool prev_lower = std::islower(static_cast<unsigned char>(name[i - 1]));
      if (digit != was_digit || (upper && prev_lower)) flush();
    }
    cur.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  flush();
  return out;
}

struct Name {
  std::vector<std::string> words;
  std::string flat;  // lower case, letters and digits only
  bool Has(const char* w) const { return std::find(words.begin(), words.end(), w) != words.end(); }
  bool Contains(const char* s) const { return flat.find(s) != std::string::npos; }
  std::string Number() const {
    for (auto& w : words) {
      if (std::isdigit(static_cast<unsigned char>(w[0]))) return w;
    }
    return {};
  }
};

uint32_t HashOf(const std::string& s) {
  uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}

// A colour named in the sprite's name, if any.
bool NamedColour(const Name& n, Rgba& out) {
  struct C {
    const char* word;
    uint32_t rgb;
  };
  static constexpr C kColours[] = {{"red", 0xE8453C},    {"blue", 0x3D7BE8},   {"black", 0x2A2A33},
                                   {"white", 0xF4F4F4},  {"yell", 0xFFD23F},   {"green", 0x49C25B},
                                   {"purple", 0x8E5BD8}, {"orange", 0xFF8A3D}, {"pink", 0xFF7EB6}};
  for (auto& c : kColours) {
    if (n.Contains(c.word)) {
      out = Hex(c.rgb);
      return true;
    }
  }
  return false;
}

Rgba Darker(Rgba c, float f = 0.65f) {
  return {static_cast<uint8_t>(c.r * f), static_cast<uint8_t>(c.g * f),
          static_cast<uint8_t>(c.b * f), c.a};
}

std::vector<float> StarPoints(float cx, float cy, float outer, float inner, int points) {
  std::vector<float> xy;
  for (int i = 0; i < points * 2; ++i) {
    float r = i % 2 ? inner : outer;
    float a = -kPi / 2 + i * kPi / points;
    xy.push_back(cx + r * std::cos(a));
    xy.push_back(cy + r * std::sin(a));
  }
  return xy;
}

// A rounded button face: a darker rim, the face, and a soft highlight on its upper half.
void Button(Bitmap& b, Rgba face) {
  float w = b.width(), h = b.height();
  float r = std::min(w, h) * 0.22f;
  float rim = std::max(2.0f, std::min(w, h) * 0.05f);
  b.FillRoundRect(0, 0, w, h, r, Darker(face));
  b.FillRoundRect(rim, rim, w - 2 * rim, h - 2 * rim * 1.6f, r - rim, face);
  b.FillRoundRect(rim * 2, rim * 1.5f, w - 4 * rim, (h - 2 * rim) * 0.42f, r - rim,
                  Hex(0xFFFFFF, 50));
}

void Background(Bitmap& b, const Name& n) {
  Rgba top = Hex(0x5FB8F0), bottom = Hex(0xDDF3FF);
  if (n.Contains("main") || n.Contains("menu")) top = Hex(0x3A2D7A), bottom = Hex(0x6C8BE0);
  if (n.Contains("consent")) top = Hex(0x1F4E6B), bottom = Hex(0x4FA3A5);
  if (n.Contains("book")) top = Hex(0x5A3B2A), bottom = Hex(0xB07A4F);
  b.VerticalGradient(top, bottom);
  // Soft dots, repeated across the left and right edges so a scrolling copy shows no seam.
  uint32_t h = HashOf(n.flat);
  float w = b.width(), hh = b.height();
  for (int i = 0; i < 14; ++i) {
    h = h * 1103515245u + 12345u;
    float x = (h >> 8) % 1000 / 1000.0f * w;
    h = h * 1103515245u + 12345u;
    float y = (h >> 8) % 1000 / 1000.0f * hh;
    float r = std::min(w, hh) * (0.03f + (h >> 4) % 7 * 0.012f);
    for (float dx : {-w, 0.0f, w}) b.FillCircle(x + dx, y, r, Hex(0xFFFFFF, 34));
  }
}

void Key(Bitmap& b, Rgba c) {
  float w = b.width(), h = b.height(), s = std::min(w, h);
  float cx = w * 0.3f, cy = h * 0.5f, r = s * 0.22f;
  b.FillCircle(cx, cy, r, Darker(c));
  b.FillCircle(cx, cy, r * 0.8f, c);
  b.FillCircle(cx, cy, r * 0.35f, Hex(0, 0));
  b.FillCircle(cx, cy, r * 0.35f, Hex(0xFFFFFF, 90));
  float t = s * 0.13f;
  b.Line(cx + r, cy, w * 0.88f, cy, t, c);
  b.Line(w * 0.72f, cy, w * 0.72f, cy + s * 0.2f, t, c);
  b.Line(w * 0.85f, cy, w * 0.85f, cy + s * 0.16f, t, c);
}

void Speaker(Bitmap& b, float cx, float cy, float s, Rgba c) {
  b.FillRoundRect(cx - s * 0.36f, cy - s * 0.12f, s * 0.16f, s * 0.24f, s * 0.03f, c);
  b.FillPolygon({cx - s * 0.22f, cy - s * 0.12f, cx, cy - s * 0.3f, cx, cy + s * 0.3f,
                 cx - s * 0.22f, cy + s * 0.12f},
                c);
}

void Gear(Bitmap& b, float cx, float cy, float r, Rgba c) {
  b.FillPolygon(StarPoints(cx, cy, r, r * 0.78f, 8), c);
  b.FillCircle(cx, cy, r * 0.8f, c);
  b.FillCircle(cx, cy, r * 0.32f, Hex(0x3D4A66));
}

}  // namespace

const Bitmap& SpriteLibrary::Get(const std::string& name, int width, int height) {
  width = std::clamp(width, 1, 4096);
  height = std::clamp(height, 1, 4096);
  std::string key = name + "@" + std::to_string(width) + "x" + std::to_string(height);
  if (auto it = cache_.find(key); it != cache_.end()) {
    ages_.splice(ages_.begin(), ages_, it->second.age);
    return it->second.image;
  }
  while (bytes_ > kCacheBytes && !ages_.empty()) {
    auto old = cache_.find(ages_.back());
    bytes_ -= old->second.image.bytes();
    cache_.erase(old);
    ages_.pop_back();
  }
  ages_.push_front(key);
  Entry& e = cache_[key];
  e.image = Paint(name, width, height);
  e.age = ages_.begin();
  bytes_ += e.image.bytes();
  return e.image;
}

void SpriteLibrary::Warm() {
  // The consent screen's pictures at the sizes its builder gives them.
  Get("checkbox", 160, 160);
  Get("checkmark", 120, 120);
}

Bitmap SpriteLibrary::Paint(const std::string& raw, int width, int height) {
  Name n{Words(raw), {}};
  for (auto& w : n.words) n.flat += w;
  Bitmap b(width, height);
  float w = width, h = height, s = std::min(w, h), cx = w / 2, cy = h / 2;
  Rgba named;
  bool has_colour = NamedColour(n, named);
  const Rgba white = Hex(0xFFFFFF);

  if (n.Has("bg") || n.Contains("background") || n.Contains("sky")) {
    Background(b, n);
  } else if (n.Contains("lock")) {
    b.FillRoundRect(0, 0, w, h, s * 0.18f, Hex(kLockColour, 200));
    float bw = s * 0.42f, bh = s * 0.32f;
    b.StrokeCircle(cx, cy - bh * 0.35f, bw * 0.32f, s * 0.07f, Hex(0xC9CED8));
    b.FillRoundRect(cx - bw / 2, cy - bh * 0.2f, bw, bh, s * 0.05f, Hex(0xC9CED8));
    b.FillCircle(cx, cy + bh * 0.2f, s * 0.045f, Hex(kLockColour));
  } else if (n.Contains("restart") || n.Contains("retry")) {
    Button(b, Hex(0x3DA5E8));
    b.StrokeCircle(cx, cy, s * 0.24f, s * 0.07f, white);
    b.FillPolygon({cx + s * 0.12f, cy - s * 0.36f, cx + s * 0.34f, cy - s * 0.22f, cx + s * 0.1f,
                   cy - s * 0.1f},
                  white);
  } else if (n.Contains("star") && !n.Contains("start")) {
    auto xy = StarPoints(cx, cy + s * 0.03f, s * 0.48f, s * 0.22f, 5);
    b.FillPolygon(xy, Hex(0xC9781A));
    b.FillPolygon(StarPoints(cx, cy + s * 0.03f, s * 0.40f, s * 0.185f, 5), Hex(kStarColour));
  } else if (n.Contains("checkbox") || n.Contains("tickbox")) {
    b.FillRoundRect(0, 0, w, h, s * 0.18f, Hex(0x8892A6));
    b.FillRoundRect(s * 0.06f, s * 0.06f, w - s * 0.12f, h - s * 0.12f, s * 0.13f, white);
  } else if (n.Contains("check") || n.Contains("tick") || n.Contains("agree")) {
    b.Line(w * 0.18f, h * 0.52f, w * 0.42f, h * 0.76f, s * 0.14f, Hex(0x2FA84F));
    b.Line(w * 0.42f, h * 0.76f, w * 0.84f, h * 0.24f, s * 0.14f, Hex(0x2FA84F));
  } else if (n.Contains("panel") || n.Contains("pannel")) {
    // A panel over the whole screen dims what lies beneath around its card.
    float m = 0.0f;
    if (w >= 1000 && h >= 1800) {
      b.FillRoundRect(0, 0, w, h, 0, Hex(0x0B1024, 190));
      m = s * 0.04f;
    }
    b.FillRoundRect(m, m, w - 2 * m, h - 2 * m, s * 0.05f, Hex(0x27345C, 235));
    b.StrokeRoundRect(m, m, w - 2 * m, h - 2 * m, s * 0.05f, std::max(3.0f, s * 0.008f),
                      Hex(0x8FA7E8, 200));
  } else if (n.Contains("close") || n.Contains("exit")) {
    b.FillCircle(cx, cy, s * 0.48f, Hex(0x9E2A23));
    b.FillCircle(cx, cy, s * 0.42f, Hex(0xE8453C));
    float d = s * 0.17f;
    b.Line(cx - d, cy - d, cx + d, cy + d, s * 0.1f, white);
    b.Line(cx - d, cy + d, cx + d, cy - d, s * 0.1f, white);
  } else if (n.Contains("sound") || n.Contains("music")) {
    bool off = n.Has("off") || n.Contains("soundoff") || n.Contains("mute");
    Button(b, off ? Hex(0x8892A6) : Hex(0x49C25B));
    Speaker(b, cx, cy, s, white);
    if (off) {
      b.Line(cx + s * 0.08f, cy - s * 0.12f, cx + s * 0.3f, cy + s * 0.12f, s * 0.06f, white);
      b.Line(cx + s * 0.08f, cy + s * 0.12f, cx + s * 0.3f, cy - s * 0.12f, s * 0.06f, white);
    } else {
      b.StrokeCircle(cx + s * 0.02f, cy, s * 0.18f, s * 0.05f, white);
      b.FillRoundRect(cx - s * 0.2f, cy - s * 0.3f, s * 0.22f, s * 0.6f, 0, Hex(0x49C25B));
      b.FillRoundRect(cx - s * 0.36f, cy - s * 0.12f, s * 0.16f, s * 0.24f, s * 0.03f, white);
      Speaker(b, cx, cy, s, white);
    }
  } else if (n.Contains("setting") || n.Contains("gear") || n.Contains("option")) {
    Button(b, Hex(0x5D6B8C));
    Gear(b, cx, cy, s * 0.3f, white);
  } else if (n.Contains("facebook")) {
    b.FillRoundRect(0, 0, w, h, s * 0.2f, Hex(0x1877F2));
    b.Line(cx + s * 0.04f, cy + s * 0.34f, cx + s * 0.04f, cy - s * 0.12f, s * 0.11f, white);
    b.StrokeCircle(cx + s * 0.22f, cy - s * 0.12f, s * 0.18f, s * 0.1f, white);
    b.FillRoundRect(cx + s * 0.1f, cy - s * 0.12f, s * 0.4f, s * 0.4f, 0, Hex(0x1877F2));
    b.Line(cx - s * 0.12f, cy, cx + s * 0.2f, cy, s * 0.09f, white);
  } else if (n.Contains("youtube") || n.Contains("video")) {
    b.FillRoundRect(0, h * 0.15f, w, h * 0.7f, s * 0.2f, Hex(0xFF0000));
    b.FillPolygon(
        {cx - s * 0.14f, cy - s * 0.18f, cx + s * 0.2f, cy, cx - s * 0.14f, cy + s * 0.18f}, white);
  } else if (n.Contains("quit") || n.Contains("power")) {
    Button(b, Hex(0xD9534F));
    b.StrokeCircle(cx, cy + s * 0.03f, s * 0.22f, s * 0.07f, white);
    b.FillRoundRect(cx - s * 0.09f, cy - s * 0.3f, s * 0.18f, s * 0.22f, 0, Hex(0xD9534F));
    b.Line(cx, cy - s * 0.28f, cx, cy - s * 0.02f, s * 0.07f, white);
  } else if (n.Contains("language") || n.Contains("globe")) {
    Button(b, Hex(0x3DA5E8));
    b.StrokeCircle(cx, cy, s * 0.28f, s * 0.05f, white);
    b.Line(cx - s * 0.28f, cy, cx + s * 0.28f, cy, s * 0.04f, white);
    b.Line(cx, cy - s * 0.28f, cx, cy + s * 0.28f, s * 0.04f, white);
  } else if (n.Contains("reward") || n.Contains("gift")) {
    Button(b, Hex(0xF2A23A));
    b.FillRoundRect(cx - s * 0.25f, cy - s * 0.08f, s * 0.5f, s * 0.32f, s * 0.03f, Hex(0xE8453C));
    b.FillRoundRect(cx - s * 0.28f, cy - s * 0.18f, s * 0.56f, s * 0.12f, s * 0.03f, Hex(0xFF6B5E));
    b.Line(cx, cy - s * 0.18f, cx, cy + s * 0.24f, s * 0.07f, Hex(0xFFD23F));
  } else if (n.Contains("more") || n.Contains("games")) {
    Button(b, Hex(0x8E5BD8));
    for (int i = 0; i < 4; ++i) {
      float x = cx + (i % 2 ? s * 0.04f : -s * 0.24f), y = cy + (i / 2 ? s * 0.04f : -s * 0.24f);
      b.FillRoundRect(x, y, s * 0.2f, s * 0.2f, s * 0.04f, white);
    }
  } else if (n.Contains("pause") || n.Contains("stopbtn") || n.Has("stop")) {
    Button(b, Hex(0x5D6B8C));
    b.FillRoundRect(cx - s * 0.17f, cy - s * 0.2f, s * 0.12f, s * 0.4f, s * 0.03f, white);
    b.FillRoundRect(cx + s * 0.05f, cy - s * 0.2f, s * 0.12f, s * 0.4f, s * 0.03f, white);
  } else if (n.Contains("home")) {
    Button(b, Hex(0x3DA5E8));
    b.FillPolygon({cx, cy - s * 0.26f, cx + s * 0.26f, cy, cx - s * 0.26f, cy}, white);
    b.FillRoundRect(cx - s * 0.17f, cy - s * 0.02f, s * 0.34f, s * 0.24f, 0, white);
  } else if (n.Contains("next") || n.Contains("play") || n.Contains("continue") ||
             n.Contains("auto")) {
    Button(b, Hex(0x49C25B));
    b.FillPolygon(
        {cx - s * 0.14f, cy - s * 0.22f, cx + s * 0.2f, cy, cx - s * 0.14f, cy + s * 0.22f}, white);
  } else if (n.Contains("left") || n.Contains("right") || n.Has("up") || n.Contains("jumpbtn") ||
             n.Contains("arrow")) {
    Button(b, Hex(0x5D6B8C));
    float d = s * 0.22f;
    if (n.Contains("left")) {
      b.FillPolygon({cx + d * 0.7f, cy - d, cx - d, cy, cx + d * 0.7f, cy + d}, white);
    } else if (n.Contains("right")) {
      b.FillPolygon({cx - d * 0.7f, cy - d, cx + d, cy, cx - d * 0.7f, cy + d}, white);
    } else {
      b.FillPolygon({cx - d, cy + d * 0.7f, cx, cy - d, cx + d, cy + d * 0.7f}, white);
    }
  } else if (n.Contains("help") || n.Contains("question")) {
    Button(b, Hex(0x3DA5E8));
    const Bitmap& q = text_.Render("?", static_cast<int>(s * 0.6f), width);
    b.Draw(q, (width - q.width()) / 2, (height - q.height()) / 2);
  } else if (n.Has("ok") || n.Has("yes") || n.Contains("confirm")) {
    Button(b, Hex(0x49C25B));
  } else if (n.Contains("cancel") || n.Has("no")) {
    Button(b, Hex(0x8892A6));
  } else if (n.Contains("page")) {
    b.FillRoundRect(0, 0, w, h, s * 0.02f, Hex(0xE9DFC8));
    b.FillRoundRect(s * 0.015f, s * 0.015f, w - s * 0.03f, h - s * 0.03f, s * 0.02f, Hex(0xFBF6EA));
    for (float y = h * 0.16f; y < h * 0.8f; y += h * 0.07f) {
      b.Line(w * 0.12f, y, w * 0.88f, y, std::max(2.0f, s * 0.006f), Hex(0xD8CDB5));
    }
    std::string num = n.Number();
    if (!num.empty()) {
      const Bitmap& t = text_.Render(num, static_cast<int>(s * 0.16f), width);
      Bitmap ink = t;
      for (int i = 0; i < ink.width() * ink.height(); ++i) {
        uint32_t a = ink.data()[i] >> 24;
        ink.data()[i] = Premultiply(Hex(0x5A4632, static_cast<uint8_t>(a)));
      }
      b.Draw(ink, (width - ink.width()) / 2, static_cast<int>(h * 0.86f) - ink.height() / 2);
    }
  } else if (n.Contains("dust") || n.Contains("debris") || n.Contains("smoke")) {
    b.FillCircle(cx - s * 0.15f, cy + s * 0.08f, s * 0.28f, Hex(0xE6E9EF, 170));
    b.FillCircle(cx + s * 0.18f, cy + s * 0.12f, s * 0.22f, Hex(0xE6E9EF, 150));
    b.FillCircle(cx + s * 0.02f, cy - s * 0.14f, s * 0.24f, Hex(0xF4F6FA, 170));
  } else if (n.Contains("time") || n.Contains("clock")) {
    b.FillCircle(cx, cy, s * 0.46f, Hex(0xE8453C));
    b.FillCircle(cx, cy, s * 0.38f, white);
    b.Line(cx, cy, cx, cy - s * 0.26f, s * 0.07f, Hex(0x2A2A33));
    b.Line(cx, cy, cx + s * 0.18f, cy, s * 0.07f, Hex(0x2A2A33));
  } else if (n.Contains("shadow")) {
    for (int x = 0; x < width; ++x) {
      uint8_t a = static_cast<uint8_t>(110 * (1.0f - static_cast<float>(x) / width));
      for (int y = 0; y < height; ++y)
        b.data()[static_cast<size_t>(y) * width + x] = Premultiply(Hex(0, a));
    }
  } else if (n.Contains("book") || n.Contains("cover")) {
    b.FillRoundRect(0, 0, w, h, s * 0.04f, Hex(0x7A2E2E));
    b.StrokeRoundRect(s * 0.03f, s * 0.03f, w - s * 0.06f, h - s * 0.06f, s * 0.03f, s * 0.015f,
                      Hex(0xE0B458));
  } else if (n.Contains("player") || n.Contains("hero")) {
    Rgba c = Hex(kPlayerColour);
    b.FillRoundRect(s * 0.04f, s * 0.04f, w - s * 0.08f, h - s * 0.08f, s * 0.28f,
                    Darker(c, 0.75f));
    b.FillRoundRect(s * 0.08f, s * 0.08f, w - s * 0.16f, h - s * 0.2f, s * 0.24f, c);
    b.FillCircle(cx - s * 0.15f, cy - s * 0.06f, s * 0.09f, white);
    b.FillCircle(cx + s * 0.15f, cy - s * 0.06f, s * 0.09f, white);
    b.FillCircle(cx - s * 0.13f, cy - s * 0.05f, s * 0.045f, Hex(0x222222));
    b.FillCircle(cx + s * 0.17f, cy - s * 0.05f, s * 0.045f, Hex(0x222222));
  } else if (n.Contains("ball")) {
    Rgba c = has_colour ? named : Hex(kBallColour);
    b.FillCircle(cx, cy, s * 0.48f, Darker(c, 0.7f));
    b.FillCircle(cx, cy, s * 0.44f, c);
    b.FillCircle(cx - s * 0.14f, cy - s * 0.16f, s * 0.12f, Hex(0xFFFFFF, 150));
  } else if (n.Contains("key")) {
    Key(b, has_colour ? named : Hex(0xFFD23F));
  } else if (n.Contains("tile")) {
    Rgba c = has_colour ? named : Hex(0xF4F4F4);
    b.FillRoundRect(0, 0, w, h, s * 0.12f, Darker(c, 0.75f));
    b.FillRoundRect(s * 0.06f, s * 0.06f, w - s * 0.12f, h - s * 0.12f, s * 0.1f, c);
  } else if (n.Contains("pad") || n.Contains("bounce") || n.Contains("spring") ||
             n.Contains("jump")) {
    Rgba c = has_colour ? named : Hex(0x49C25B);
    float t = std::max(2.0f, h * 0.12f);
    b.FillRoundRect(0, h - t * 1.6f, w, t * 1.6f, t * 0.4f, Hex(0x5D6B8C));
    for (int i = 0; i < 4; ++i) {
      float x0 = w * (0.2f + 0.15f * i), x1 = w * (0.275f + 0.15f * i);
      b.Line(x0, h - t * 1.6f, x1, t * 2.2f, std::max(2.0f, t * 0.5f), Hex(0xB0B8C8));
    }
    b.FillRoundRect(0, 0, w, t * 2.2f, t * 0.6f, c);
  } else if (n.Contains("floor") || n.Contains("foor") || n.Contains("ground")) {
    b.FillRoundRect(0, 0, w, h, std::min(s * 0.15f, 12.0f), Hex(0x8B5A2B));
    b.FillRoundRect(0, 0, w, std::max(3.0f, std::min(h * 0.3f, 24.0f)), std::min(s * 0.15f, 12.0f),
                    Hex(0x49C25B));
  } else if (n.Contains("obstacle") || n.Contains("danger")) {
    b.FillRoundRect(0, 0, w, h, s * 0.15f, Hex(0xF4F4F4));
    for (float x = -h; x < w; x += h * 1.2f) {
      b.FillPolygon({x, h, x + h * 0.6f, h, x + h * 1.2f, 0, x + h * 0.6f, 0}, Hex(0xE8453C));
    }
  } else if (n.Contains("platform") || n.Contains("block") || n.Contains("wall")) {
    Rgba c = has_colour ? named : Hex(0x8892A6);
    b.FillRoundRect(0, 0, w, h, std::min(s * 0.2f, 14.0f), Darker(c, 0.7f));
    b.FillRoundRect(2, 2, w - 4, h - std::max(4.0f, h * 0.15f), std::min(s * 0.2f, 14.0f), c);
  } else if (n.Contains("enemy") || n.Contains("spike") || n.Contains("monster")) {
    Rgba c = has_colour ? named : Hex(0x8E5BD8);
    b.FillPolygon(StarPoints(cx, cy, s * 0.49f, s * 0.36f, 10), Darker(c));
    b.FillCircle(cx, cy, s * 0.36f, c);
    b.FillCircle(cx - s * 0.13f, cy - s * 0.05f, s * 0.08f, white);
    b.FillCircle(cx + s * 0.13f, cy - s * 0.05f, s * 0.08f, white);
    b.Line(cx - s * 0.22f, cy - s * 0.2f, cx - s * 0.05f, cy - s * 0.13f, s * 0.05f, Hex(0x222222));
    b.Line(cx + s * 0.22f, cy - s * 0.2f, cx + s * 0.05f, cy - s * 0.13f, s * 0.05f, Hex(0x222222));
  } else if (n.Contains("money") || n.Contains("coin")) {
    b.FillCircle(cx, cy, s * 0.48f, Hex(0xC9901A));
    b.FillCircle(cx, cy, s * 0.4f, Hex(0xFFD23F));
    b.StrokeCircle(cx, cy, s * 0.28f, s * 0.05f, Hex(0xE0A82A));
  } else if (n.Contains("goal") || n.Contains("flag") || n.Has("end")) {
    b.Line(w * 0.25f, h * 0.06f, w * 0.25f, h * 0.96f, std::max(3.0f, s * 0.07f), Hex(0x5D4A3A));
    b.FillPolygon({w * 0.28f, h * 0.08f, w * 0.9f, h * 0.26f, w * 0.28f, h * 0.44f}, Hex(0x49C25B));
  } else if (n.Contains("box") || n.Contains("secret") || n.Contains("crate")) {
    b.FillRoundRect(0, 0, w, h, s * 0.08f, Hex(0x8B5A2B));
    b.FillRoundRect(s * 0.08f, s * 0.08f, w - s * 0.16f, h - s * 0.16f, s * 0.05f, Hex(0xC08A4A));
    b.Line(s * 0.12f, s * 0.12f, w - s * 0.12f, h - s * 0.12f, s * 0.08f, Hex(0x8B5A2B));
  } else if (n.Contains("fly") || n.Contains("item") || n.Contains("bird")) {
    b.FillPolygon({cx, cy, cx - s * 0.48f, cy - s * 0.3f, cx - s * 0.3f, cy + s * 0.1f},
                  Hex(0xDDF3FF));
    b.FillPolygon({cx, cy, cx + s * 0.48f, cy - s * 0.3f, cx + s * 0.3f, cy + s * 0.1f},
                  Hex(0xDDF3FF));
    b.FillCircle(cx, cy, s * 0.24f, Hex(0x3DA5E8));
  } else if (n.Contains("rotat") || n.Contains("deco") || n.Contains("wind") || n.Contains("sun")) {
    const uint32_t cols[] = {0xE8453C, 0xFFD23F, 0x49C25B, 0x3D7BE8};
    for (int i = 0; i < 4; ++i) {
      float a = i * kPi / 2;
      float ax = cx + s * 0.46f * std::cos(a), ay = cy + s * 0.46f * std::sin(a);
      float bx = cx + s * 0.3f * std::cos(a + 0.9f), by = cy + s * 0.3f * std::sin(a + 0.9f);
      b.FillPolygon({cx, cy, ax, ay, bx, by}, Hex(cols[i]));
    }
    b.FillCircle(cx, cy, s * 0.07f, white);
  } else {
    // A plain button or card in a colour of its own.
    static constexpr uint32_t kHues[] = {0x3DA5E8, 0x49C25B, 0xF2A23A,
                                         0x8E5BD8, 0xE8453C, 0x2FB7A5};
    Rgba c = has_colour ? named : Hex(kHues[HashOf(n.flat) % 6]);
    if (n.Has("btn") || n.Contains("button")) {
      Button(b, c);
    } else {
      b.FillRoundRect(0, 0, w, h, s * 0.12f, c);
    }
  }
  return b;
}

}  // namespace engine
