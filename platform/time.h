#pragma once
// Frame time, the global time scale, and resumable routines.
#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

class Time {
 public:
  static constexpr float fixedDeltaTime = 0.02f;
  // Unscaled frame time times the time scale; 0 while the scale is 0.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float timeScale();
  static void SetTimeScale(float scale);
  // Scaled seconds since the engine started.
  static double time();
  static double unscaledTime();
  static long frameCount();
};

// What a routine waits for before its next step.
struct WaitForSeconds {
  float seconds;
};
// Waits until the next frame.
struct WaitForNextFrame {};

// A resumable routine written as a C++20 coroutine: co_await WaitForSeconds{s}.
class Routine {
 public:
  struct promise_type {
    double resume_at = 0.0;  // scaled time at which the next step is due
    long wait_frame = -1;    // a wait never ends in the frame it began
    bool wait_scaled = true;
    std::exception_ptr error;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    std::suspend_always await_transform(WaitForSeconds w);
    std::suspend_always await_transform(WaitForNextFrame);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  bool done() const { return !h_ || h_.done(); }
  // Runs the next step; rethrows what the step threw.
  void Step();
  double resume_at() const { return h_.promise().resume_at; }
  long wait_frame() const { return h_.promise().wait_frame; }

 private:
  Handle h_;
};

}  // namespace engine
