/*
 * Forwards clock calls to the current engine and drives coroutine routines: each co_await records
 * in the promise when the next step is due, and Step resumes up to the next wait or the end.
 */
#include "platform/time.h"

#include "platform/engine.h"

namespace engine {

float Time::deltaTime() {
  return Engine::Current().delta_time();
}
float Time::unscaledDeltaTime() {
  return Engine::Current().unscaled_delta_time();
}
float Time::timeScale() {
  return Engine::Current().time_scale();
}
void Time::SetTimeScale(float scale) {
  Engine::Current().set_time_scale(scale);
}
double Time::time() {
  return Engine::Current().scaled_time();
}
double Time::unscaledTime() {
  return Engine::Current().unscaled_time();
}
long Time::frameCount() {
  return Engine::Current().frame_count();
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
  resume_at = Engine::Current().scaled_time() + w.seconds;
  wait_frame = Engine::Current().frame_count();
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForNextFrame) {
  resume_at = -1.0;
  wait_frame = Engine::Current().frame_count();
  return {};
}

void Routine::Step() {
  if (done()) return;
  h_.resume();
  // An exception thrown in the routine is parked in the promise during resume; it is taken out
  // here, so it reaches the caller once.
  if (h_.promise().error) {
    auto e = std::exchange(h_.promise().error, nullptr);
    std::rethrow_exception(e);
  }
}

}  // namespace engine
