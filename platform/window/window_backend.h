#pragma once
// The desktop window: a portrait window showing the 1080 x 1920 screen scaled to fit the display
// with its aspect kept, on the real clock at the display's rate. The mouse is the pointer, the
// arrow keys the axes, Escape the back key; the sources' sounds are heard.
//
// When an input script drives the run, the window only shows the frames: the script's input and
// its virtual clock of 1/60 s a frame stay in charge, exactly as headless, so runs repeat.
//
// The frame is drawn at the window's own size: no full-size frame is drawn and scaled down. A
// frame that looks like the last one is neither drawn nor shown again, and only the part that
// changed is drawn and handed to the display. A resized window shows the last picture scaled to
// its new size until the next one is drawn at that size. Hidden or minimised, the window draws
// nothing and the game runs on at a slow pace, waiting for the display's events in between.
#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "platform/drawing/renderer_2d.h"
#include "platform/drawing/screen_view.h"
#include "platform/engine.h"
#include "platform/window/audio_output.h"

namespace engine {

class WindowBackend : public VirtualBackend {
 public:
  // Null with a one-line reason when there is no display to open a window on.
  static std::unique_ptr<WindowBackend> Open(bool scripted, std::string& error);
  ~WindowBackend() override;

  float FrameSeconds() override;
  void PollInput(InputState& input) override;
  void Present(Engine& engine) override;

  // How long a frame waits while the window cannot be seen.
  static constexpr Uint32 kHiddenFrameMs = 50;
  bool scripted() const { return scripted_; }
  // Puts the game on a clock that the caller steps: each frame then counts `seconds`, is not
  // paced to the display, and draws all its pictures before it is shown, however long they take
  // to paint. The display's input still drives the game. A test then sees the same frames on a
  // fast machine as on a slow or loaded one.
  void StepClock(float seconds);
  SDL_Window* window() const { return window_; }
  // Screen pixels (origin bottom left) of a window pixel, through the window's layout as the
  // events handled so far left it.
  glm::vec2 ToScreen(int windowX, int windowY) const;

 private:
  WindowBackend() = default;
  void OnEvent(const SDL_Event& e, InputState& input);
  // Waits out the rest of the display's frame period on the clock.
  void Pace();
  // Whether frames keep to the real clock: not when a script or a test steps the clock.
  bool RealTime() const { return !scripted_ && stepped_seconds_ <= 0.0f; }
  // A new frame at the window surface's size, showing the last picture scaled into it.
  bool Renew(SDL_Surface& surface, const ScreenView& view);

  bool scripted_ = false;
  float stepped_seconds_ = 0.0f;  // a frame's seconds on a stepped clock; 0 on the real clock
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's, owned by SDL
  // The picture at the window's size, drawn here and copied to the window where it changed; it
  // outlives the window's surface, which a resize takes away.
  SDL_Surface* frame_ = nullptr;
  ScreenView frame_view_;       // where the screen is in frame_
  bool frame_drawn_ = false;    // frame_ holds a picture, not only black
  bool frame_current_ = false;  // frame_ was drawn at its own size since it was made
  bool resized_ = false;        // a size change came: the window's surface is a new one
  ScreenView view_;             // the pointer's
  std::unique_ptr<Renderer2D> drawing_;
  std::unique_ptr<AudioOutput> audio_;
  int refresh_hz_ = 60;
  Uint64 last_counter_ = 0;
  Uint64 next_frame_ = 0;      // when the next frame is due, on the performance counter
  bool needs_present_ = true;  // the display lost or never had the picture
  bool sound_reported_ = false;
  int width_ = 1080;
  int height_ = 1920;
};

// Opens the window for the game; null with a one-line reason when there is no display.
// `scripted`: an input script drives the run (see WindowBackend).
std::unique_ptr<Backend> CreateWindowBackend(std::string& error, bool scripted = false);

}  // namespace engine
