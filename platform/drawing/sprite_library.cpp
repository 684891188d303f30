/*
 * Turns a sprite name and a pixel size into a painted bitmap and keeps it for later frames. Get
 * looks the key up; on a miss it calls Paint, drops old pictures until the new one fits the
 * budget, then files it. The map holds the pictures and the list their keys by age, so the two
 * must change together.
 */
#include "platform/drawing/sprite_library.h"

#include <algorithm>
#include <cstdio>

#include "platform/drawing/screen_view.h"
#include "platform/drawing/text_renderer.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace engine {

namespace {

// Sizes are clamped as in Get, so Has agrees with it: 0 by 5000 becomes "name@1x4096".
std::string KeyOf(const std::string& name, int width, int height, float scale) {
  std::string key = name + "@" + std::to_string(std::clamp(width, 1, 4096)) + "x" +
                    std::to_string(std::clamp(height, 1, 4096));
  if (scale != 1.0f) key += "/" + ScreenView::ScaleKey(scale);
  return key;
}

}  // namespace

bool SpriteLibrary::Has(const std::string& name, int width, int height, float scale) const {
  return cache_.count(KeyOf(name, width, height, scale)) > 0;
}

const Bitmap& SpriteLibrary::Get(const std::string& name, int width, int height, float scale) {
  width = std::clamp(width, 1, 4096);
  height = std::clamp(height, 1, 4096);
  std::string key = KeyOf(name, width, height, scale);
  if (auto it = cache_.find(key); it != cache_.end()) {
    // Splicing moves the node without copying it, so the stored iterator stays valid.
    ages_.splice(ages_.begin(), ages_, it->second.age);
    it->second.frame = frame_;
    return it->second.image;
  }
  Bitmap image = Paint(name, width, height, scale);
  // Room is made before the new picture is kept, so the budget holds but for what this frame uses.
  while (!ages_.empty() && bytes_ + image.bytes() > kCacheBytes) {
    auto old = cache_.find(ages_.back());
    // The list runs by last use: if its oldest entry belongs to this frame, so do the others, and
    // references handed out this frame stay good.
    if (old->second.frame == frame_) break;
    bytes_ -= old->second.image.bytes();
    cache_.erase(old);
    ages_.pop_back();
  }
  ages_.push_front(key);
  Entry& e = cache_[key];
  e.image = std::move(image);
  e.age = ages_.begin();
  e.frame = frame_;
  bytes_ += e.image.bytes();
  return e.image;
}

void SpriteLibrary::Warm() {
  // The consent screen's pictures at the sizes its builder gives them.
  Get("checkbox", 160, 160);
  Get("checkmark", 120, 120);
}

Bitmap SpriteLibrary::Paint(const std::string& name, int width, int height, float scale) {
  Bitmap b(width, height);
  SpriteCatalogue::Context context{text_, {}, scale};
  if (const SpriteCatalogue::Entry* e = SpriteCatalogue::Find(name, &context.number)) {
    e->paint(b, context);
    return b;
  }
  SpriteCatalogue::PaintPlaceholder(b, scale);
  if (unknown_.insert(name).second) {
    ReportError("no sprite named \"" + name + "\": drawn as a placeholder");
  }
  return b;
}

}  // namespace engine
