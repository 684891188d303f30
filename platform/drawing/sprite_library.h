#pragma once
// The build's pictures, painted by our own code as simple clean shapes: stars, the player, the
// ball, keys, tiles, pads, panels, buttons, book pages with their numbers, backgrounds. A sprite
// is painted at the size it is shown at, so it stays sharp, and kept for the next frames.
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

#include "platform/drawing/bitmap.h"

namespace engine {

class TextRenderer;

class SpriteLibrary {
 public:
  explicit SpriteLibrary(TextRenderer& text) : text_(text) {}

  // The colours that tests and players look for.
  static constexpr uint32_t kStarColour = 0xFFC928;
  static constexpr uint32_t kLockColour = 0x2B2F3A;
  static constexpr uint32_t kBallColour = 0xE8453C;
  static constexpr uint32_t kPlayerColour = 0xFF8A3D;

  // The sprite at a size in pixels.
  const Bitmap& Get(const std::string& name, int width, int height);
  // Paints the sprites every screen starts with, so the first frames need not.
  void Warm();

  // Paints one sprite; exposed for tests.
  Bitmap Paint(const std::string& name, int width, int height);

 private:
  TextRenderer& text_;
  struct Entry {
    Bitmap image;
    std::list<std::string>::iterator age;
  };
  std::unordered_map<std::string, Entry> cache_;
  std::list<std::string> ages_;  // most recent first
  size_t bytes_ = 0;
};

}  // namespace engine
