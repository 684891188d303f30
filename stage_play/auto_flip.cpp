/*
 * Plays a page turn by feeding the book points along an arc, then releases the page so that the
 * book's own tween finishes it. Single turns set isFlipping, which refuses further single turns
 * until the book's OnFlip event calls PageFlipped. The timed run ignores that latch and starts one
 * path after another. A path stops when the book no longer drags the turn it started.
 */
#include "stage_play/auto_flip.h"

#include <cmath>

namespace {

// The arc over the spine: -h at x = xc +- xl, 0 over the middle.
float ArcY(float x, float xc, float xl, float h) {
  // Halfway to the side, at x = xc + xl / 2, the height is -h / 4.
  return -h / (xl * xl) * (x - xc) * (x - xc);
}

}  // namespace

void AutoFlip::RegisterHandlers(engine::HandlerTable<AutoFlip>& t) {
  t.Add("StartFlipping", &AutoFlip::StartFlipping);
  t.Add("PageFlipped", &AutoFlip::PageFlipped);
  t.Add("FlipRightPage", &AutoFlip::FlipRightPage);
  t.Add("FlipLeftPage", &AutoFlip::FlipLeftPage);
}

void AutoFlip::Start() {
  if (!ControledBook) ControledBook = gameObject().GetComponent<Book>();
  if (AutoStartFlip) StartFlipping();
  ControledBook->OnFlip.AddListener(*this, "PageFlipped");
}

void AutoFlip::StartFlipping() {
  StartCoroutine(FlipToEnd());
}

void AutoFlip::PageFlipped() {
  isFlipping = false;
}

void AutoFlip::PathCutOff(bool single) {
  // Another drag start or a release by hand took the turn: a single turn no longer holds the
  // latch, or automatic turning would stop for good.
  if (single) isFlipping = false;
}

AutoFlip::Path AutoFlip::PathNow() const {
  glm::vec3 ebr = ControledBook->EndBottomRight();
  glm::vec3 ebl = ControledBook->EndBottomLeft();
  Path p;
  // The defaults, 1 s and 40 frames, give steps of 0.025 s.
  p.frameTime = PageFlipTime / static_cast<float>(AnimationFramesCount);
  p.xc = (ebr.x + ebl.x) / 2.0f;
  // The factor 0.9 keeps the arc's ends inside the book's corners; with xl = 450 and 40 frames, dx
  // is 22.5.
  p.xl = (ebr.x - ebl.x) / 2.0f * 0.9f;
  p.h = std::fabs(ebr.y) * 0.9f;
  p.dx = 2.0f * p.xl / static_cast<float>(AnimationFramesCount);
  return p;
}

void AutoFlip::FlipRightPage() {
  if (isFlipping) return;
  // Before the latch is set: a turn that this completes must not clear it.
  ControledBook->SettleTurn();
  if (ControledBook->currentPage >= ControledBook->TotalPageCount()) return;
  isFlipping = true;
  Path p = PathNow();
  // The routine copies this flag before its first wait, so it is up only around StartCoroutine.
  startingSingle = true;
  StartCoroutine(FlipRTL(p.xc, p.xl, p.h, p.frameTime, p.dx));
  startingSingle = false;
}

void AutoFlip::FlipLeftPage() {
  if (isFlipping) return;
  // Settling may run Flip, which changes currentPage and calls PageFlipped, so it comes before
  // both the check and the latch.
  ControledBook->SettleTurn();
  if (ControledBook->currentPage < 1) return;
  isFlipping = true;
  Path p = PathNow();
  startingSingle = true;
  StartCoroutine(FlipLTR(p.xc, p.xl, p.h, p.frameTime, p.dx));
  startingSingle = false;
}

engine::Routine AutoFlip::FlipToEnd() {
  co_await engine::WaitForSeconds{DelayBeforeStarting};
  Path p = PathNow();
  FlipMode mode = Mode;
  if (mode == FlipMode::RightToLeft) {
    while (ControledBook->currentPage < ControledBook->TotalPageCount()) {
      // If the interval is shorter than a turn, this drag start settles the turn before it, whose
      // path ends at its next Drags check.
      StartCoroutine(FlipRTL(p.xc, p.xl, p.h, p.frameTime, p.dx));
      co_await engine::WaitForSeconds{TimeBetweenPages};
    }
  } else if (mode == FlipMode::LeftToRight) {
    while (ControledBook->currentPage > 0) {
      StartCoroutine(FlipLTR(p.xc, p.xl, p.h, p.frameTime, p.dx));
      co_await engine::WaitForSeconds{TimeBetweenPages};
    }
  }
}

engine::Routine AutoFlip::FlipRTL(float xc, float xl, float h, float frameTime, float dx) {
  const bool single = startingSingle;
  float x = xc + xl;
  ControledBook->DragRightPageToPoint({x, ArcY(x, xc, xl, h), 0.0f});
  const int turn = ControledBook->LastTurn();
  for (int i = 0; i < AnimationFramesCount; ++i) {
    if (!ControledBook->Drags(turn)) {
      PathCutOff(single);
      co_return;
    }
    ControledBook->UpdateBookRTLToPoint({x, ArcY(x, xc, xl, h), 0.0f});
    co_await engine::WaitForSeconds{frameTime};
    x -= dx;
  }
  // The turn may also have been lost during the last wait; releasing then would let go of another
  // drag.
  if (!ControledBook->Drags(turn)) {
    PathCutOff(single);
    co_return;
  }
  // x has gone from xc + xl to about xc - xl, so the far corner is nearer and the turn completes.
  ControledBook->ReleasePage();
}

engine::Routine AutoFlip::FlipLTR(float xc, float xl, float h, float frameTime, float dx) {
  const bool single = startingSingle;
  float x = xc - xl;
  ControledBook->DragLeftPageToPoint({x, ArcY(x, xc, xl, h), 0.0f});
  const int turn = ControledBook->LastTurn();
  for (int i = 0; i < AnimationFramesCount; ++i) {
    if (!ControledBook->Drags(turn)) {
      PathCutOff(single);
      co_return;
    }
    ControledBook->UpdateBookLTRToPoint({x, ArcY(x, xc, xl, h), 0.0f});
    co_await engine::WaitForSeconds{frameTime};
    x += dx;
  }
  if (!ControledBook->Drags(turn)) {
    PathCutOff(single);
    co_return;
  }
  ControledBook->ReleasePage();
}
