#pragma once
// The build's pictures, painted by our own code from the sprite catalogue at the size they are
// shown at, so they stay sharp, and kept for the next frames within a memory budget.
#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/drawing/bitmap.h"
#include "platform/drawing/sprite_catalogue.h"

namespace engine {

class TextRenderer;

class SpriteLibrary {
 public:
  explicit SpriteLibrary(TextRenderer& text) : text_(text) {}

  // The colours that tests and players look for.
  static constexpr uint32_t kStarColour = SpriteCatalogue::kStarColour;
  static constexpr uint32_t kLockColour = SpriteCatalogue::kLockColour;
  static constexpr uint32_t kBallColour = SpriteCatalogue::kBallColour;
  static constexpr uint32_t kPlayerColour = SpriteCatalogue::kPlayerColour;
  // What the kept pictures may take together; the least recently drawn go first, but never one
  // that the frame being drawn uses, so a screen that needs more is drawn without painting its
  // pictures again and again.
  static constexpr size_t kCacheBytes = 20u << 20;
  // Starts a frame: the pictures it uses from now on are kept until the next one.
  void NewFrame() { ++frame_; }

  // The sprite at a size in pixels, painted for a target of `scale` pixels per screen pixel.
  const Bitmap& Get(const std::string& name, int width, int height, float scale = 1.0f);
  // Whether Get with these arguments would return a kept picture without painting it.
  bool Has(const std::string& name, int width, int height, float scale = 1.0f) const;
  // Paints the sprites every screen starts with, so the first frames need not.
  void Warm();

  // Paints one sprite; a name the catalogue lacks gets the placeholder, said once on an error
  // line. Exposed for tests.
  Bitmap Paint(const std::string& name, int width, int height, float scale = 1.0f);
  size_t bytes() const { return bytes_; }

 private:
  TextRenderer& text_;
  struct Entry {
    Bitmap image;
    std::list<std::string>::iterator age;
    uint64_t frame = 0;  // the last frame that used it
  };
  std::unordered_map<std::string, Entry> cache_;
  std::list<std::string> ages_;  // most recent first
  size_t bytes_ = 0;
  uint64_t frame_ = 1;
  std::set<std::string> unknown_;  // names already reported
};

}  // namespace engine
