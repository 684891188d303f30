#pragma once
// Draws a frame of the engine as the window shows it: the world through the main camera, every
// shown UI element back to front with its masks, and the ad SDK's banner and full-screen ads on
// top. The same drawing serves the window and the offscreen screenshots.
#include <SDL2/SDL.h>

#include "platform/drawing/sprite_library.h"
#include "platform/drawing/text_renderer.h"
#include "platform/transform.h"

namespace engine {

class Engine;
class Rasterizer;
class Renderer;
class Text;
struct Color;

class Renderer2D {
 public:
  Renderer2D();
  // The target is a 32-bit ARGB surface of the engine's screen size.
  void Draw(Engine& engine, SDL_Surface& target);

  // Where a full-screen ad's close button sits, in screen pixels (origin bottom left).
  static RectTransform::Rect AdCloseButton(int screenWidth, int screenHeight);
  // The height of the top banner in screen pixels.
  static constexpr int kBannerHeight = 160;
  // The colour the screen is cleared to before anything is drawn.
  static constexpr uint32_t kClearColour = 0xFF101418;

  // The sprite a world renderer is drawn with: its sprite, else its material's name, else its
  // object's name.
  static std::string SpriteNameOf(const Renderer& r);
  // A label's text as it is drawn, in screen pixels: wrapped to its rectangle's width and made
  // smaller until it fits the rectangle. scale gives the rectangle's screen pixels per unit.
  const Bitmap& LabelImage(const Text& text, glm::vec2 size, glm::vec2 scale);
  // How a button that cannot be pressed dims its picture.

  SpriteLibrary& sprites() { return sprites_; }
  TextRenderer& text() { return text_; }

 private:
  // Clears first unless its first picture covers the whole screen.
  void DrawWorld(Engine& engine, Rasterizer& r, int width, int height);
  void DrawUi(Engine& engine, Rasterizer& r, int height);
  void DrawAds(Engine& engine, Rasterizer& r, int width, int height);
  void DrawLabel(Rasterizer& r, const std::string& text, int pixels, glm::vec2 centre,
                 uint32_t tint);

  TextRenderer text_;
  SpriteLibrary sprites_;
  int ads_seen_ = 0;
  double ad_opened_at_ = 0.0;
};

}  // namespace engine
