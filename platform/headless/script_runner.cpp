/*
 * Plays a parsed script against the engine, one command at a time. Run loops from the current
 * position and Step carries out the command there: input commands queue a change on the virtual
 * backend and then run a frame, while dumps and screenshots run none. A true from Step does not
 * mean that the command is done, only that nothing failed; the position moves on when it is done.
 * The position, the frames left and the click phase outlive a call, so a later Run goes on where a
 * quit broke off.
 */
#include "platform/headless/script_runner.h"

#include <cmath>

#include "platform/drawing/screenshot.h"
#include "platform/engine.h"
#include "platform/headless/error_word.h"
#include "platform/headless/scene_dump.h"
#include "platform/ui.h"

namespace engine {
namespace {

// Null when the engine has another backend. Run refuses that case at the start, which is why Step
// and PointerAt use the result without a test.
VirtualBackend* Virtual(Engine& e) {
  return dynamic_cast<VirtualBackend*>(&e.backend());
}

// The last return stands for "space": the parser has already refused names outside its own list.
KeyCode KeyFromName(std::string_view n) {
  if (n == "escape") return KeyCode::Escape;
  if (n == "left") return KeyCode::LeftArrow;
  if (n == "right") return KeyCode::RightArrow;
  if (n == "up") return KeyCode::UpArrow;
  if (n == "down") return KeyCode::DownArrow;
  return KeyCode::Space;
}

}  // namespace

void ScriptRunner::Frame(Engine& engine) {
  engine.RunFrame();
}

ScriptRunner::Status ScriptRunner::Run(Engine& engine) {
  if (!Virtual(engine)) {
    error_ = "input scripts need the virtual clock (--headless)";
    return Status::Failed;
  }
  // The start scene stands before the first command, so a first click or dump finds it.
  engine.ApplySceneLoad();
  while (!finished()) {
    if (engine.quit_requested()) return Status::Quit;
    const ScriptCommand& c = script_.commands()[pos_];
    if (!Step(engine, c)) return Status::Failed;
    // A quit during the last command still counts as Finished, since nothing is left to run. A
    // command that was cut short has not moved the position, so it gives Quit.
    if (engine.quit_requested()) {
      return finished() ? Status::Finished : Status::Quit;
    }
  }
  return Status::Finished;
}

bool ScriptRunner::PointerAt(Engine& engine, const ScriptCommand& c, bool byHandler) {
  auto& events = engine.GetModule<EventSystem>();
  RectTransform* target = nullptr;
  // The first match in draw order wins when several objects fit. A match without a RectTransform
  // has no place on the screen, and the search goes on.
  for (GameObject* g : events.DrawOrder()) {
    if (!g->activeInHierarchy()) continue;
    if (byHandler) {
      Button* b = g->FindComponent<Button>();
      if (!b || !b->IsBoundTo(c.arg)) continue;
    } else if (g->name() != c.arg) {
      continue;
    }
    target = dynamic_cast<RectTransform*>(&g->transform());
    if (target) break;
  }
  if (!target) {
    error_ = "script line " + std::to_string(c.line) + ": no shown " +
             (byHandler ? "button bound to " : "UI object named ") + ErrorWord::Shown(c.arg);
    return false;
  }
  glm::vec2 centre = target->WorldBounds().center();
  // The centre is captured by value because the queued change outlives this call.
  Virtual(engine)->pending.push_back([centre](InputState& in) {
    in.pointer = centre;
    in.MouseDown(0);
  });
  return true;
}

bool ScriptRunner::Step(Engine& engine, const ScriptCommand& c) {
  auto* vb = Virtual(engine);
  using K = ScriptCommand::Kind;
  switch (c.kind) {
    case K::Frames:
    case K::Wait: {
      // Negative means that no count is under way. After a quit the old count is still here, so
      // the command goes on with its remaining frames and does not start over.
      if (frames_left_ < 0) {
        frames_left_ = c.kind == K::Frames
                           ? static_cast<long>(c.number)
                           : static_cast<long>(std::ceil(c.number / vb->frame_seconds - 1e-6));
      }
      while (frames_left_ > 0) {
        --frames_left_;
        Frame(engine);
        if (engine.quit_requested()) {
          // A quit in the last frame leaves nothing to resume, so the command is closed as usual.
          if (frames_left_ == 0) break;
          return true;  // the rest runs after a relaunch, if any
        }
      }
      frames_left_ = -1;
      ++pos_;
      return true;
    }
    case K::Click:
    case K::Tap:
      // Press and release each get a frame of their own. If a quit comes with the press, phase 1
      // is kept and the next call only releases, without looking for the target again.
      if (click_phase_ == 0) {
        if (!PointerAt(engine, c, c.kind == K::Click)) return false;
        Frame(engine);
        click_phase_ = 1;
        if (engine.quit_requested()) return true;
      }
      vb->pending.push_back([](InputState& in) { in.MouseUp(0); });
      Frame(engine);
      click_phase_ = 0;
      ++pos_;
      return true;
    case K::Press:
    case K::Move:
    case K::Release: {
      float x = c.x, y = c.y;
      K kind = c.kind;
      // The pointer is moved before the button changes, so that a press or release happens at X Y
      // and not at the old position.
      vb->pending.push_back([x, y, kind](InputState& in) {
        in.pointer = {x, y};
        if (kind == K::Press) in.MouseDown(0);
        if (kind == K::Release) in.MouseUp(0);
      });
      Frame(engine);
      ++pos_;
      return true;
    }
    case K::Key: {
      KeyCode k = KeyFromName(c.arg);
      bool down = c.down;
      vb->pending.push_back([k, down](InputState& in) {
        if (down) {
          in.Press(k);
        } else {
          in.Release(k);
        }
      });
      Frame(engine);
      ++pos_;
      return true;
    }
    case K::Mouse: {
      bool down = c.down;
      // The pointer is left alone, so the button changes wherever an earlier command put it.
      vb->pending.push_back([down](InputState& in) {
        if (down) {
          in.MouseDown(0);
        } else {
          in.MouseUp(0);
        }
      });
      Frame(engine);
      ++pos_;
      return true;
    }
    // No frame runs for a dump, so it shows the state that the last frame left.
    case K::Dump:
      out_(SceneDump::Objects(engine));
      ++pos_;
      return true;
    case K::DumpStore:
      out_(SceneDump::Store(engine));
      ++pos_;
      return true;
    case K::Screenshot: {
      std::string why;
      if (!Screenshot::Save(engine, std::string(c.arg), why)) {
        // The reason quotes the file name the script gave, which is shown whole.
        error_ =
            "script line " + std::to_string(c.line) + ": screenshot: " + ErrorWord::ShownWhole(why);
        return false;
      }
      ++pos_;
      return true;
    }
  }
  return false;
}

}  // namespace engine
