#include "platform/window/window_backend.h"

#include <algorithm>
#include <cstdlib>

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
  // The click that focuses the window is also a press in the game.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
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
  w->window_ = SDL_CreateWindow("Star Stages", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(ww, 90), std::max(wh, 160), SDL_WINDOW_RESIZABLE);
  if (!w->window_) {
    error = std::string("no window: ") + SDL_GetError();
    return nullptr;
  }
  // The frame is drawn into the window's own pixels, and only the changed part is sent to the
  // display: cheaper than a full-window draw through a GL that may itself run in software, and
  // without the 70 MB a GL stack adds (Mesa's llvmpipe where there is no GPU).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* surface = SDL_GetWindowSurface(w->window_);
  if (!surface) {
    error = std::string("no window: ") + SDL_GetError();
    return nullptr;
  }
  w->view_ = ScreenView(w->width_, w->height_, surface->w, surface->h);
  w->drawing_ = std::make_unique<Renderer2D>();
  // The overlay panels are pictures of the whole screen, the costliest to paint: painted here,
  // before the first frame, rather than when the first panel opens.
  w->drawing_->PaintAhead("panel", static_cast<float>(w->width_), static_cast<float>(w->height_),
                          w->width_, w->height_, surface->w, surface->h);
  w->audio_ = std::make_unique<AudioOutput>();
  w->last_counter_ = SDL_GetPerformanceCounter();
  return w;
}

WindowBackend::~WindowBackend() {
  audio_.reset();
  drawing_.reset();
  if (frame_) SDL_FreeSurface(frame_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::vec2 WindowBackend::ToScreen(int x, int y) const {
  glm::vec2 f = view_.ToScreen({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
  return {f.x, static_cast<float>(height_) - f.y};
}

void WindowBackend::StepClock(float seconds) {
  stepped_seconds_ = seconds;
  drawing_->set_paint_budget(false);
}

float WindowBackend::FrameSeconds() {
  if (scripted_) return frame_seconds;
  if (stepped_seconds_ > 0.0f) return stepped_seconds_;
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
  if (e.type == SDL_WINDOWEVENT &&
      (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
       e.window.event == SDL_WINDOWEVENT_RESTORED ||
       e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
    needs_present_ = true;  // the display wants the picture again
  }
  // The pointer events behind a size change in the queue land in the new layout.
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
      e.window.data1 > 0 && e.window.data2 > 0) {
    view_ = ScreenView(width_, height_, e.window.data1, e.window.data2);
    resized_ = true;
  }
  if (scripted_) return;  // the script's input only
  auto button = [](Uint8 b) {
    return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : -1;
  };
  switch (e.type) {
    case SDL_MOUSEMOTION:
      input.pointer = ToScreen(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int b = button(e.button.button);
      if (b < 0) break;
      input.pointer = ToScreen(e.button.x, e.button.y);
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
  if (audio_ && !sound_reported_) {
    sound_reported_ = true;
    if (!audio_->error().empty()) engine.log().Write(LogLevel::Error, audio_->error());
  }
  if (audio_) audio_->Sync(engine);
  if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) {
    // Nothing to see: no drawing, and the game's clock runs on at a slow pace. Any event (the
    // window shown again) ends the wait at once.
    if (RealTime()) SDL_WaitEventTimeout(nullptr, static_cast<int>(kHiddenFrameMs));
    needs_present_ = true;
    return;
  }
  // A resized window gets a new surface, which holds nothing yet; the game keeps 1080 x 1920,
  // but another screen size gets a view of its own.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  width_ = std::clamp(engine.screen().width, 1, 8192);
  height_ = std::clamp(engine.screen().height, 1, 8192);
  ScreenView view(width_, height_, surface->w, surface->h);
  if (resized_ || surface != surface_ || !frame_ || frame_->w != surface->w ||
      frame_->h != surface->h || !SDL_RectEquals(&view.area(), &frame_view_.area())) {
    if (!Renew(*surface, view)) return;
  }
  resized_ = false;
  SDL_Rect part = drawing_->DrawChanges(engine, *frame_);
  if (part.w > 0 && part.h > 0) {
    if (!frame_current_) {
      // The surface holds the last picture scaled: the new one replaces all of it.
      part = frame_view_.area();
      frame_current_ = true;
      needs_present_ = true;
    }
    frame_drawn_ = true;
    SDL_Rect to = part;
    SDL_BlitSurface(frame_, &part, surface, &to);
  }
  // Only a drawn picture is shown: before the first one, the display keeps what it has.
  if (needs_present_ && frame_drawn_) {
    SDL_UpdateWindowSurface(window_);
    needs_present_ = false;
  } else if (part.w > 0 && part.h > 0) {
    SDL_UpdateWindowSurfaceRects(window_, &part, 1);
  }
  if (RealTime()) Pace();
}

bool WindowBackend::Renew(SDL_Surface& surface, const ScreenView& view) {
  // In the window's own format where it is 32-bit RGB, so that showing a part is a plain copy.
  const SDL_PixelFormat& f = *surface.format;
  bool direct =
      f.BytesPerPixel == 4 && f.Rmask == 0xff0000u && f.Gmask == 0x00ff00u && f.Bmask == 0x0000ffu;
  SDL_Surface* next = SDL_CreateRGBSurfaceWithFormat(
      0, surface.w, surface.h, 32,
      direct ? f.format : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));
  if (!next) return false;
  SDL_SetSurfaceBlendMode(next, SDL_BLENDMODE_NONE);
  // The letterbox stays black; the screen's part is the last picture until the next is drawn.
  SDL_FillRect(next, nullptr, SDL_MapRGB(next->format, 0, 0, 0));
  if (frame_ && frame_drawn_) {
    SDL_Rect from = frame_view_.area();
    SDL_Rect to = view.area();
    if (SDL_SoftStretchLinear(frame_, &from, next, &to) != 0)
      SDL_BlitScaled(frame_, &from, next, &to);
  }
  if (frame_) SDL_FreeSurface(frame_);
  frame_ = next;
  frame_view_ = view;
  frame_current_ = false;
  surface_ = &surface;
  view_ = view;
  drawing_->Forget();
  SDL_BlitSurface(frame_, nullptr, &surface, nullptr);
  needs_present_ = true;
  return true;
}

void WindowBackend::Pace() {
  // Keeps to the display's rate by the clock, on a fixed beat, so that a late wake-up is made up
  // on the next frame instead of slowing every one.
  Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 period = freq / static_cast<Uint64>(std::max(refresh_hz_, 1));
  Uint64 now = SDL_GetPerformanceCounter();
  next_frame_ += period;                              // when this frame is due to end
  if (now > next_frame_ + period) next_frame_ = now;  // far behind: start the beat again
  if (now < next_frame_) SDL_Delay(static_cast<Uint32>((next_frame_ - now) * 1000 / freq));
}

}  // namespace engine
