#pragma once
// The desktop window: a portrait window showing the 1080 x 1920 screen scaled to fit the display
// with its aspect kept, on the real clock at the display's rate. The mouse is the pointer, the
// arrow keys the axes, Escape the back key; the sources' sounds are heard.
//
// When an input script drives the run, the window only shows the frames: the script's input and
// its virtual clock of 1/60 s a frame stay in charge, exactly as headless, so runs repeat.
#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "platform/drawing/renderer_2d.h"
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

  // The last frame drawn, at the screen's size; null before the first.
  SDL_Surface* frame() const { return frame_; }
  bool scripted() const { return scripted_; }
  // Screen pixels (origin bottom left) of a point of the window's drawing area.
  static glm::vec2 ToScreen(int logicalX, int logicalY, int screenHeight);

 private:
  WindowBackend() = default;
  void OnEvent(const SDL_Event& e, InputState& input);

  bool scripted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Surface* frame_ = nullptr;
  std::unique_ptr<Renderer2D> drawing_;
  std::unique_ptr<AudioOutput> audio_;
  bool vsync_ = false;
  int refresh_hz_ = 60;
  Uint64 last_counter_ = 0;
  Uint64 last_present_ = 0;
  bool ad_on_screen_ = false;  // a full-screen ad takes the pointer while it is up
  int width_ = 1080;
  int height_ = 1920;
};

// Opens the window for the game; null with a one-line reason when there is no display.
// `scripted`: an input script drives the run (see WindowBackend).
std::unique_ptr<Backend> CreateWindowBackend(std::string& error, bool scripted = false);

}  // namespace engine
