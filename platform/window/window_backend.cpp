#include "platform/window/window_backend.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ads.h"

namespace engine {

std::unique_ptr<Backend> CreateWindowBackend(std::string& error, bool scripted) {
  return WindowBackend::Open(scripted, error);
}

std::unique_ptr<WindowBackend> WindowBackend::Open(bool scripted, std::string& error) {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x11 || !*x11) && (!wayland || !*wayland)) {
    error = "no display (DISPLAY is not set)";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<WindowBackend> w(new WindowBackend());
  w->scripted_ = scripted;

  // A portrait window as tall as the display allows, 9:16.
  SDL_Rect usable{0, 0, 720, 1280};
  SDL_GetDisplayUsableBounds(0, &usable);
  int wh = usable.h * 9 / 10;
  int ww = wh * 9 / 16;
  if (ww > usable.w * 9 / 10) {
    ww = usable.w * 9 / 10;
    wh = ww * 16 / 9;
  }
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) {
    w->refresh_hz_ = mode.refresh_rate;
  }
  // The frames are drawn in software and only scaled here: a GL stack would add about 70 MB
  // (Mesa's llvmpipe where there is no GPU) for that.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  w->window_ = SDL_CreateWindow("Star Stages", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(ww, 90), std::max(wh, 160), SDL_WINDOW_RESIZABLE);
  if (!w->window_) {
    error = std::string("no window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // A script runs as fast as it can; a person plays at the display's rate.
  Uint32 flags = scripted ? 0 : SDL_RENDERER_PRESENTVSYNC;
  w->renderer_ = SDL_CreateRenderer(w->window_, -1, flags);
  if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!w->renderer_) {
    error = std::string("no window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(w->renderer_, &info) == 0) {
    w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  }
  // Letterboxed to the screen's aspect; mouse positions arrive in screen pixels.
  SDL_RenderSetLogicalSize(w->renderer_, w->width_, w->height_);
  w->texture_ = SDL_CreateTexture(w->renderer_, SDL_PIXELFORMAT_ARGB8888,
                                  SDL_TEXTUREACCESS_STREAMING, w->width_, w->height_);
  w->frame_ =
      SDL_CreateRGBSurfaceWithFormat(0, w->width_, w->height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!w->texture_ || !w->frame_) {
    error = std::string("no window: ") + SDL_GetError();
    return nullptr;
  }
  w->drawing_ = std::make_unique<Renderer2D>();
  w->audio_ = std::make_unique<AudioOutput>();
  w->last_counter_ = SDL_GetPerformanceCounter();
  return w;
}

WindowBackend::~WindowBackend() {
  audio_.reset();
  drawing_.reset();
  if (frame_) SDL_FreeSurface(frame_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::vec2 WindowBackend::ToScreen(int x, int y, int screenHeight) {
  return {static_cast<float>(x) + 0.5f, static_cast<float>(screenHeight - y) - 0.5f};
}

float WindowBackend::FrameSeconds() {
  if (scripted_) return frame_seconds;
  Uint64 now = SDL_GetPerformanceCounter();
  double dt =
      static_cast<double>(now - last_counter_) / static_cast<double>(SDL_GetPerformanceFrequency());
  last_counter_ = now;
  // A stall (a dragged window, a debugger) counts as one long frame, not a leap.
  return static_cast<float>(std::clamp(dt, 0.0, 0.1));
}

void WindowBackend::OnEvent(const SDL_Event& e, InputState& input) {
  if (e.type == SDL_QUIT) {
    if (Engine* eng = Engine::CurrentOrNull()) eng->RequestQuit();
    return;
  }
  if (scripted_) return;  // the script's input only
  auto button = [](Uint8 b) {
    return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : -1;
  };
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (!ad_on_screen_) input.pointer = ToScreen(e.motion.x, e.motion.y, height_);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int b = button(e.button.button);
      if (b < 0 || ad_on_screen_) break;
      input.pointer = ToScreen(e.button.x, e.button.y, height_);
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        input.MouseDown(b);
      } else {
        input.MouseUp(b);
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) break;
      KeyCode k;
      switch (e.key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
          k = KeyCode::Escape;
          break;
        case SDLK_LEFT:
          k = KeyCode::LeftArrow;
          break;
        case SDLK_RIGHT:
          k = KeyCode::RightArrow;
          break;
        case SDLK_UP:
          k = KeyCode::UpArrow;
          break;
        case SDLK_DOWN:
          k = KeyCode::DownArrow;
          break;
        case SDLK_SPACE:
          k = KeyCode::Space;
          break;
        default:
          return;
      }
      if (e.type == SDL_KEYDOWN) {
        input.Press(k);
      } else {
        input.Release(k);
      }
      break;
    }
    case SDL_WINDOWEVENT:
      // Focus lost mid-press: let go of everything, as a finger lifted.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        for (int b = 0; b < 3; ++b) input.MouseUp(b);
        for (KeyCode k : std::set<KeyCode>(input.keys_held)) input.Release(k);
      }
      break;
    default:
      break;
  }
}

void WindowBackend::PollInput(InputState& input) {
  if (scripted_) VirtualBackend::PollInput(input);
  SDL_Event e;
  while (SDL_PollEvent(&e)) OnEvent(e, input);
}

void WindowBackend::Present(Engine& engine) {
  if (engine.screen().width != width_ || engine.screen().height != height_) {
    // The game keeps 1080 x 1920; another resolution gets a frame of its own size.
    width_ = std::clamp(engine.screen().width, 1, 8192);
    height_ = std::clamp(engine.screen().height, 1, 8192);
    SDL_FreeSurface(frame_);
    SDL_DestroyTexture(texture_);
    frame_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 width_, height_);
    SDL_RenderSetLogicalSize(renderer_, width_, height_);
    if (!frame_ || !texture_) return;
  }
  drawing_->Draw(engine, *frame_);
  if (AdSdk* sdk = engine.FindModule<AdSdk>()) ad_on_screen_ = sdk->adsOnScreen() > 0;
  SDL_UpdateTexture(texture_, nullptr, frame_->pixels, frame_->pitch);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  if (audio_) audio_->Sync(engine);
  if (!scripted_ && !vsync_) {
    // No vertical sync to wait on: keep to the display's rate by the clock.
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 period = freq / static_cast<Uint64>(std::max(refresh_hz_, 1));
    Uint64 now = SDL_GetPerformanceCounter();
    if (last_present_ && now - last_present_ < period) {
      SDL_Delay(static_cast<Uint32>((period - (now - last_present_)) * 1000 / freq));
    }
    last_present_ = SDL_GetPerformanceCounter();
  }
}

}  // namespace engine
