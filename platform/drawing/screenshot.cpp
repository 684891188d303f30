#include "platform/drawing/screenshot.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <memory>

#include "platform/drawing/renderer_2d.h"
#include "platform/engine.h"

namespace engine {
namespace {

// One offscreen drawing for the whole run: its fonts and sprites are made once.
Renderer2D& Offscreen() {
  static Renderer2D renderer;
  return renderer;
}

}  // namespace

bool Screenshot::Save(Engine& engine, const std::string& path, std::string& error) {
  // Drawn whole, at the screen's size, in the window as headless: the window draws only what
  // changes, at whatever size it has.
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(
      0, engine.screen().width, engine.screen().height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!frame) {
    error = std::string("cannot make the frame: ") + SDL_GetError();
    return false;
  }
  Offscreen().Draw(engine, *frame);
  bool ok = IMG_SavePNG(frame, path.c_str()) == 0;
  if (!ok) error = "cannot write " + path + ": " + IMG_GetError();
  SDL_FreeSurface(frame);
  return ok;
}

}  // namespace engine
