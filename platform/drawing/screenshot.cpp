#include "platform/drawing/screenshot.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <memory>

#include "platform/drawing/renderer_2d.h"
#include "platform/engine.h"
#include "platform/window/window_backend.h"

namespace engine {
namespace {

// One offscreen drawing for the whole run: its fonts and sprites are made once.
Renderer2D& Offscreen() {
  static Renderer2D renderer;
  return renderer;
}

}  // namespace

bool Screenshot::Save(Engine& engine, const std::string& path, std::string& error) {
  SDL_Surface* frame = nullptr;
  SDL_Surface* own = nullptr;
  if (auto* window = dynamic_cast<WindowBackend*>(&engine.backend()); window && window->frame()) {
    frame = window->frame();
  } else {
    own = SDL_CreateRGBSurfaceWithFormat(0, engine.screen().width, engine.screen().height, 32,
                                         SDL_PIXELFORMAT_ARGB8888);
    if (!own) {
      error = std::string("cannot make the frame: ") + SDL_GetError();
      return false;
    }
    Offscreen().Draw(engine, *own);
    frame = own;
  }
  bool ok = IMG_SavePNG(frame, path.c_str()) == 0;
  if (!ok) error = "cannot write " + path + ": " + IMG_GetError();
  if (own) SDL_FreeSurface(own);
  return ok;
}

}  // namespace engine
