#pragma once
// Draws a frame of the engine as the window shows it: the world through the main camera, every
// shown UI element back to front with its masks, and the ad SDK's banner and full-screen ads on
// top. The same drawing serves the window and the offscreen screenshots.
#include <SDL2/SDL.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "platform/drawing/frame_canvas.h"
#include "platform/drawing/screen_view.h"
#include "platform/drawing/sprite_library.h"
#include "platform/drawing/text_renderer.h"
#include "platform/transform.h"

namespace engine {

class Engine;
class Renderer;
class Text;
struct Color;

class Renderer2D {
 public:
  Renderer2D();
  // The target is a 32-bit ARGB surface; the screen is drawn into it at the target's own pixel
  // size (see ScreenView), its pictures and texts painted at that size. At the engine's screen
  // size that is the 1080 x 1920 frame itself, pixel for pixel.
  void Draw(Engine& engine, SDL_Surface& target);
  // Draws into a target that holds this renderer's last frame only what differs from it, and
  // says where the target changed: an empty rectangle when the frame looks the same, or when it
  // is not ready yet (its new pictures take more than a frame's share of time to paint: the next
  // calls go on with them). The first call, any after the target's size changed and any after
  // Forget() draw everything; the letterbox around the screen is never drawn.
  SDL_Rect DrawChanges(Engine& engine, SDL_Surface& target);
  // The target no longer holds the last frame.
  void Forget() { last_ops_.clear(); }
  // With the budget off, DrawChanges paints all it needs in the frame that needs it and always
  // draws the frame, however long that takes (a clock a test steps).
  void set_paint_budget(bool on) { paint_budget_ = on; }
  // Paints a sprite ahead of its first frame, at the size a screen rectangle of width x height
  // has in a target of targetWidth x targetHeight.
  void PaintAhead(const std::string& name, float width, float height, int screenWidth,
                  int screenHeight, int targetWidth, int targetHeight);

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

  SpriteLibrary& sprites() { return sprites_; }
  TextRenderer& text() { return text_; }

 private:
  using Clock = std::chrono::steady_clock;
  // How long one DrawChanges may spend painting pictures it has not painted before.
  static constexpr std::chrono::milliseconds kPaintBudget{12};
  // A frame that spent longer than this painting leaves the drawing to the next frame.
  static constexpr std::chrono::milliseconds kDrawAfterPainting{6};
  // How many frames in a row may be left undrawn for their pictures.
  static constexpr int kMostSkipped = 8;
  // Whether this frame has spent its time for painting; a picture not kept then is not painted.
  bool OverBudget();
  // A kept picture, or one painted now (its time counted); null when painting it would overrun
  // the frame's budget.
  const Bitmap* Painted(bool kept, const std::function<const Bitmap&()>& get);
  // A sprite or a text block; null when painting it would overrun the frame's budget.
  const Bitmap* Sprite(const std::string& name, int width, int height);
  const Bitmap* TextBlock(const std::string& text, int pixels, int wrapWidth);
  // A label fitted to its rectangle (see LabelImage), under the same budget.
  const Bitmap* LabelBlock(const std::string& text, int pixels, int width, int height);
  static uint64_t LabelName(const std::string& text, int pixels, int width, int height);
  void DrawAll(Engine& engine, FrameCanvas& c, int width, int height);
  // Clears first unless its first picture covers the whole screen.
  void DrawWorld(Engine& engine, FrameCanvas& c, int height);
  void DrawUi(Engine& engine, FrameCanvas& c, int height);
  void DrawAds(Engine& engine, FrameCanvas& c, int width, int height);
  void DrawLabel(FrameCanvas& c, const std::string& text, int pixels, glm::vec2 centre,
                 uint32_t tint);
  // Clears the screen's part of the target.
  void ClearScreen(FrameCanvas& c);
  // Whether a picture of width x height is drawn upright and at that size (not turned, squeezed
  // or stretched) at another size than the screen's: then it goes on whole target pixels.
  bool Upright(glm::vec2 tl, glm::vec2 tr, glm::vec2 bl, int width, int height) const;
  // Whether a quad is an upright rectangle at another size than the screen's.
  bool Straight(glm::vec2 tl, glm::vec2 tr, glm::vec2 bl) const;
  // Rounds a flat box's edges as SnapEdges does a picture's, so that the two agree.
  void SnapBox(glm::vec2& tl, glm::vec2& tr, glm::vec2& bl) const;
  // Rounds such a picture's edges, so that pictures that meet share their edge pixel, and sets
  // the size to paint it at: the pixels between its edges, copied pixel for pixel.
  void SnapEdges(glm::vec2& tl, glm::vec2& tr, glm::vec2& bl, int& width, int& height) const;
  // Rounds such a block's corner, keeping the size it was drawn at (a text block).
  void SnapCorner(glm::vec2& tl, glm::vec2& tr, glm::vec2& bl, int width, int height) const;
  // Target pixels for a length in screen pixels.
  int Pixels(float screenLength) const;

  TextRenderer text_;
  SpriteLibrary sprites_;
  ScreenView view_;                        // of the frame being drawn
  std::vector<FrameCanvas::Op> last_ops_;  // what the last DrawChanges drew
  int last_width_ = 0;
  int last_height_ = 0;
  SDL_Rect last_area_{0, 0, 0, 0};
  std::optional<Clock::time_point> paint_until_;  // while DrawChanges paints
  bool incomplete_ = false;
  Clock::duration painting_{};   // spent painting in this DrawChanges
  int skipped_ = 0;              // frames in a row not drawn
  bool drawn_in_parts_ = false;  // since the last whole picture
  bool paint_budget_ = true;
};

}  // namespace engine
