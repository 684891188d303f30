/*
 * Draws a page turn as a fold that follows a point, and keeps currentPage, the index of the page
 * on the right of the open spread. A drag start settles any earlier turn, lays out the pages and
 * passes its point to an update method, which places masks and pages; Update repeats this for the
 * pointer, AutoFlip for its path. ReleasePage starts a tween that ends in Flip, which changes the
 * spread, or in a method that restores it. Start must run first: it measures the corners and
 * radii, in the panel's local space, that the geometry uses.
 */
#include "stage_play/book.h"

#include <algorithm>
#include <string>

#include "platform/input.h"
#include "platform/math.h"
#include "platform/scene.h"
#include "stage_play/auto_flip.h"
#include "stage_play/player_ctrl.h"

using engine::MathUtil;

namespace {

// Radians to degrees, the single-precision factor the angles are rounded with.
constexpr float kRadToDeg = 57.29578f;
constexpr float kTweenDuration = 0.15f;
constexpr float kTweenStep = 0.025f;
constexpr int kClearScore = 150;
constexpr int kSpreadsPerStage = 10;

engine::RectTransform& RectOf(engine::Component& comp) {
  auto* rt = dynamic_cast<engine::RectTransform*>(&comp.transform());
  if (!rt) throw engine::NullReferenceException("not a UI rectangle: " + comp.gameObject().name());
  return *rt;
}

float PlaneDistance(glm::vec3 a, glm::vec3 b) {
  return MathUtil::Distance(glm::vec2(a), glm::vec2(b));
}

// Sets the world angle, so a parent mask that is already turned adds nothing.
void SetRotationZ(engine::Transform& t, float angle) {
  t.SetEulerAngles({0.0f, 0.0f, angle});
}

}  // namespace

void Book::RegisterHandlers(engine::HandlerTable<Book>& t) {
  t.Add("UpdateSprites", &Book::UpdateSprites);
  t.Add("OnMouseDragRightPage", &Book::OnMouseDragRightPage);
  t.Add("OnMouseDragLeftPage", &Book::OnMouseDragLeftPage);
  t.Add("UpdateBook", &Book::UpdateBook);
  t.Add("pageTurnText", &Book::pageTurnText);
  t.Add("TurnoverBook", &Book::TurnoverBook);
  t.Add("PlaySound", &Book::PlaySound);
  t.Add("OnMouseRelease", &Book::OnMouseRelease);
  t.Add("ReleasePage", &Book::ReleasePage);
  t.Add("TweenForward", &Book::TweenForward);
  t.Add("TweenBack", &Book::TweenBack);
  t.Add("Flip", &Book::Flip);
  t.Add("BookGameover", &Book::BookGameover);
  t.Add("AutoBtn", &Book::AutoBtn);
  t.Add("STOPbtn", &Book::STOPbtn);
}

const std::string& Book::PageAt(int index) const {
  // Reads without a fallback fail as a list index would, never outside the list.
  if (index < 0 || index >= TotalPageCount()) {
    throw engine::ArgumentOutOfRangeException(
        "Index was out of range. Must be non-negative and less than the size of the collection.");
  }
  return bookPages[static_cast<size_t>(index)];
}

glm::vec3 Book::ToWorld(glm::vec3 local) const {
  return BookPanel->TransformPoint(local);
}

float Book::Height() const {
  return BookPanel->rect().height;
}

// Zeroing z keeps the fold geometry in the panel's plane.
glm::vec3 Book::transformPoint(glm::vec3 global) const {
  glm::vec3 local = BookPanel->InverseTransformPoint(global);
  return {local.x, local.y, 0.0f};
}

void Book::Start() {
  Stagenumberings = engine::SceneManager::GetActiveScene().buildIndex;
  autokeybool = false;
  float scale = canvas ? canvas->scaleFactor() : 1.0f;
  float width = BookPanel->rect().width;
  float height = BookPanel->rect().height;
  Left->gameObject().SetActive(false);
  Right->gameObject().SetActive(false);
  // Remembered before any turn can move the pages; SettleTurn puts them back here.
  leftSlot = LeftNext->transform().localPosition();
  rightSlot = RightNext->transform().localPosition();
  UpdateSprites();
  float pageHeight = height * scale;
  // One pixel is taken off before halving: a panel 801 pixels wide gives pages of 400.
  float pageWidth = (width * scale - 1.0f) / 2.0f;
  glm::vec3 p = BookPanel->position();
  sb = transformPoint(p + glm::vec3(0.0f, -pageHeight / 2.0f, 0.0f));
  ebr = transformPoint(p + glm::vec3(pageWidth, -pageHeight / 2.0f, 0.0f));
  ebl = transformPoint(p + glm::vec3(-pageWidth, -pageHeight / 2.0f, 0.0f));
  st = transformPoint(p + glm::vec3(0.0f, pageHeight / 2.0f, 0.0f));
  // radius1 is the page's width and radius2 its diagonal, 500 for a page of 300 by 400: the
  // farthest a corner can get from the bottom and from the top of the spine.
  radius1 = PlaneDistance(sb, ebr);
  float w = pageWidth / scale;
  float h = pageHeight / scale;
  radius2 = MathUtil::Sqrt(w * w + h * h);
  RectOf(*ClippingPlane).sizeDelta = {2.0f * w, 2.0f * w + h};
  RectOf(*Shadow).sizeDelta = {w, h + 0.6f * w};
  RectOf(*ShadowLTR).sizeDelta = {w, h + 0.6f * w};
  RectOf(*NextPageClip).sizeDelta = {w, h + 0.6f * w};
  pageTurnText();
  LeftstartObj->SetActive(false);
}

void Book::UpdateSprites() {
  int count = TotalPageCount();
  // An index outside the list shows the background: with 10 pages, currentPage 10 has page 9 on
  // the left and the background on the right.
  LeftNext->sprite = (currentPage >= 1 && currentPage <= count)
                         ? bookPages[static_cast<size_t>(currentPage - 1)]
                         : background;
  RightNext->sprite = (currentPage >= 0 && currentPage < count)
                          ? bookPages[static_cast<size_t>(currentPage)]
                          : background;
}

void Book::UpdateBook() {
  glm::vec3 target = transformPoint(engine::Input::mousePosition());
  // At 60 frames a second the point covers about a sixth of the gap per frame; the clamp stops a
  // frame longer than 0.1 s from overshooting.
  float k = MathUtil::Clamp01(engine::Time::deltaTime() * 10.0f);
  f = f + (target - f) * k;
  if (mode == FlipMode::RightToLeft) {
    UpdateBookRTLToPoint(f);
  } else {
    UpdateBookLTRToPoint(f);
  }
}

void Book::OnMouseDragRightPage() {
  // The flag gates pointer input only; AutoFlip calls the drag methods directly and works without
  // it.
  if (interactable) DragRightPageToPoint(transformPoint(engine::Input::mousePosition()));
}

void Book::OnMouseDragLeftPage() {
  if (interactable) DragLeftPageToPoint(transformPoint(engine::Input::mousePosition()));
}

// Brings a turn under way to its end at once: a drag is released, which starts a tween, and the
// tween's end method then runs without waiting. The book thus rests on a definite spread before
// the next turn begins.
void Book::SettleTurn() {
  if (pageDragging) ReleasePage();
  if (tweening) {
    tweening = false;
    // A sleeping TweenTo sees a newer number and quits, so the end method runs only once.
    ++tweenSerial;
    if (tweenEnd) (this->*tweenEnd)();
  }
  // A drag start of the other direction would otherwise carry a spread page off with its mask.
  engine::Transform& panel = *BookPanel;
  LeftNext->transform().SetParent(&panel);
  LeftNext->transform().SetLocalPosition(leftSlot);
  SetRotationZ(LeftNext->transform(), 0.0f);
  RightNext->transform().SetParent(&panel);
  RightNext->transform().SetLocalPosition(rightSlot);
  SetRotationZ(RightNext->transform(), 0.0f);
}

void Book::DragRightPageToPoint(glm::vec3 point) {
  SettleTurn();
  // Tested after settling, which may itself have moved currentPage to the end.
  if (currentPage >= TotalPageCount()) return;
  mode = FlipMode::RightToLeft;
  pageDragging = true;
  ++turnSerial;
  f = point;
  // The masks lie on opposite sides of the fold: this one reaches right from its pivot,
  // ClippingPlane left. DragLeftPageToPoint mirrors both.
  RectOf(*NextPageClip).pivot = {0.0f, 0.12f};
  RectOf(*ClippingPlane).pivot = {1.0f, 0.35f};

  Left->gameObject().SetActive(true);
  RectOf(*Left).pivot = {0.0f, 0.0f};
  Left->transform().SetPosition(RightNext->transform().position());
  SetRotationZ(Left->transform(), 0.0f);
  // At currentPage 4, Left shows page 4 as it lifts, Right its back, page 5, and RightNext page 6
  // underneath.
  Left->sprite = PageAt(currentPage);
  Left->transform().SetAsFirstSibling();

  Right->gameObject().SetActive(true);
  Right->transform().SetPosition(RightNext->transform().position());
  SetRotationZ(Right->transform(), 0.0f);
  // Past the end the background stands in: with 10 pages at 8, Right shows page 9 and RightNext
  // the background.
  Right->sprite = currentPage >= TotalPageCount() - 1 ? background : PageAt(currentPage + 1);

  RightNext->sprite = currentPage >= TotalPageCount() - 2 ? background : PageAt(currentPage + 2);
  LeftNext->transform().SetAsFirstSibling();
  if (enableShadowEffect) Shadow->gameObject().SetActive(true);
  UpdateBookRTLToPoint(f);
}

void Book::DragLeftPageToPoint(glm::vec3 point) {
  SettleTurn();
  if (currentPage < 1) return;
  mode = FlipMode::LeftToRight;
  pageDragging = true;
  ++turnSerial;
  f = point;
  RectOf(*NextPageClip).pivot = {1.0f, 0.12f};
  RectOf(*ClippingPlane).pivot = {0.0f, 0.35f};

  Right->gameObject().SetActive(true);
  Right->transform().SetPosition(LeftNext->transform().position());
  // At currentPage 4, Right shows page 3 as it lifts, Left its back, page 2, and LeftNext page 1
  // underneath.
  Right->sprite = PageAt(currentPage - 1);
  SetRotationZ(Right->transform(), 0.0f);
  Right->transform().SetAsFirstSibling();

  Left->gameObject().SetActive(true);
  RectOf(*Left).pivot = {1.0f, 0.0f};
  Left->transform().SetPosition(LeftNext->transform().position());
  SetRotationZ(Left->transform(), 0.0f);
  Left->sprite = currentPage < 2 ? background : PageAt(currentPage - 2);

  LeftNext->sprite = currentPage < 3 ? background : PageAt(currentPage - 3);
  RightNext->transform().SetAsFirstSibling();
  if (enableShadowEffect) ShadowLTR->gameObject().SetActive(true);
  UpdateBookLTRToPoint(f);
}

// Holds the dragged corner where paper could reach: first within a page's width of sb, then within
// a diagonal of st. With sb = (0, -200), st = (0, 200) and a page of 300 by 400, the point (400,
// -200) comes back to (300, -200), while (0, -450) passes the first limit and is drawn up to (0,
// -300) by the second.
glm::vec3 Book::Calc_C_Position(glm::vec3 followLocation) {
  f = followLocation;
  float a1 = MathUtil::Atan2(followLocation.y - sb.y, followLocation.x - sb.x);
  glm::vec3 p1 = sb + glm::vec3(radius1 * MathUtil::Cos(a1), radius1 * MathUtil::Sin(a1), 0.0f);
  glm::vec3 cc = PlaneDistance(followLocation, sb) < radius1 ? followLocation : p1;
  float a2 = MathUtil::Atan2(cc.y - st.y, cc.x - st.x);
  glm::vec3 p2 = st + glm::vec3(radius2 * MathUtil::Cos(a2), radius2 * MathUtil::Sin(a2), 0.0f);
  return PlaneDistance(cc, st) <= radius2 ? cc : p2;
}

// A fold may not cross the spine: with the corner at 300 and the spine at 0, a t1 of -40 becomes
// 0.
float Book::normalizeT1X(float t1, glm::vec3 corner, glm::vec3 spineBottom) const {
  bool between = (corner.x < spineBottom.x && spineBottom.x < t1) ||
                 (t1 < spineBottom.x && spineBottom.x < corner.x);
  return between ? spineBottom.x : t1;
}

// The fold is the perpendicular bisector between the corner's resting place and where it is now;
// t1 is where it meets the bottom edge. For bookCorner (300, 0), corner (100, 100) and the spine
// bottom at (0, 0), t0 is (200, 50), x is 200 - 25 = 175 and the angle about -116.6 degrees.
float Book::Calc_T0_T1_Angle(glm::vec3 corner, glm::vec3 bookCorner, glm::vec3& t1) const {
  glm::vec3 t0 = (corner + bookCorner) / 2.0f;
  float dx = bookCorner.x - t0.x;
  float dy = bookCorner.y - t0.y;
  float x = t0.x - dy * MathUtil::Tan(MathUtil::Atan2(dy, dx));
  x = normalizeT1X(x, bookCorner, sb);
  t1 = {x, sb.y, 0.0f};
  return MathUtil::Atan2(t1.y - t0.y, t1.x - t0.x) * kRadToDeg;
}

void Book::UpdateBookRTLToPoint(glm::vec3 followLocation) {
  mode = FlipMode::RightToLeft;
  f = followLocation;
  engine::Transform& clip = ClippingPlane->transform();
  engine::Transform& nextClip = NextPageClip->transform();
  engine::Transform& panel = *BookPanel;
  engine::Transform& shadow = Shadow->transform();
  shadow.SetParent(&clip);
  shadow.SetLocalPosition({0.0f, 0.0f, 0.0f});
  shadow.SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
  Right->transform().SetParent(&clip);
  // Left and RightNext leave their masks before these move and rejoin them afterwards; otherwise a
  // mask would carry them along.
  Left->transform().SetParent(&panel);
  RightNext->transform().SetParent(&panel);

  c = Calc_C_Position(followLocation);
  glm::vec3 t1;
  float angle = ForwardFoldAngle(Calc_T0_T1_Angle(c, ebr, t1));
  RectOf(*ClippingPlane).pivot = {1.0f, 0.35f};
  SetRotationZ(clip, angle + 90.0f);
  clip.SetPosition(ToWorld(t1));
  Right->transform().SetPosition(ToWorld(c));
  // Aims the page's bottom edge from the dragged corner at the foot of the fold.
  SetRotationZ(Right->transform(), MathUtil::Atan2(t1.y - c.y, t1.x - c.x) * kRadToDeg);
  SetRotationZ(nextClip, angle + 90.0f);
  nextClip.SetPosition(ToWorld(t1));
  RightNext->transform().SetParent(&nextClip);
  Left->transform().SetParent(&clip);
  Left->transform().SetAsFirstSibling();
  shadow.SetParent(&Right->transform());
  TurnoverBook();
  PlaySound();
}

void Book::UpdateBookLTRToPoint(glm::vec3 followLocation) {
  mode = FlipMode::LeftToRight;
  f = followLocation;
  engine::Transform& clip = ClippingPlane->transform();
  engine::Transform& nextClip = NextPageClip->transform();
  engine::Transform& panel = *BookPanel;
  engine::Transform& shadow = ShadowLTR->transform();
  shadow.SetParent(&clip);
  shadow.SetLocalPosition({0.0f, 0.0f, 0.0f});
  shadow.SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
  Left->transform().SetParent(&clip);
  Right->transform().SetParent(&panel);
  LeftNext->transform().SetParent(&panel);

  c = Calc_C_Position(followLocation);
  glm::vec3 t1;
  float angle = BackwardFoldAngle(Calc_T0_T1_Angle(c, ebl, t1));
  SetRotationZ(clip, angle - 90.0f);
  clip.SetPosition(ToWorld(t1));
  Left->transform().SetPosition(ToWorld(c));
  // Left pivots on its lower right corner, so its bottom edge points left at rest; the half turn
  // allows for that.
  SetRotationZ(Left->transform(), MathUtil::Atan2(t1.y - c.y, t1.x - c.x) * kRadToDeg - 180.0f);
  SetRotationZ(nextClip, angle - 90.0f);
  nextClip.SetPosition(ToWorld(t1));
  LeftNext->transform().SetParent(&nextClip);
  Right->transform().SetParent(&clip);
  Right->transform().SetAsFirstSibling();
  shadow.SetParent(&Left->transform());
}

void Book::pageTurnText() {
  // At currentPage 6 the right text is 3 and the left 5; at 0 both are blank.
  BookTextNumber = currentPage / 2;
  LeftBookTextNumber = currentPage - 1;
  LeftBookText->text = std::to_string(LeftBookTextNumber);
  RightBookText->text = std::to_string(BookTextNumber);
  if (LeftBookTextNumber == -1) {
    LeftBookTextNumber = 0;
    LeftBookText->text.clear();
  }
  if (BookTextNumber == 0) RightBookText->text.clear();
  // Stage 3 asks for 30, which BookGameover compares with currentPage / 2, so it is met at page
  // 60.
  FullBookpage = Stagenumberings * kSpreadsPerStage;
  FullBookpageText->text = std::to_string(FullBookpage);
  StatText->text = std::to_string(BookTextNumber);
}

void Book::TurnoverBook() {
  LeftstartObj->SetActive(true);
}

void Book::PlaySound() {
  if (!Bookturnover) return;
  engine::AudioSource& source = *Bookturnover->gameObject().GetComponent<engine::AudioSource>();
  // Each update of a forward turn comes here, so a sound still playing is left to end.
  if (!source.isPlaying()) source.PlayOneShot(Bookturnovers);
}

void Book::OnMouseRelease() {
  if (interactable) ReleasePage();
}

void Book::ReleasePage() {
  if (!pageDragging) return;
  // Cleared first, so Update stops following the pointer while the tween runs.
  pageDragging = false;
  // Measured from the limited corner, not the pointer. A tie completes the turn.
  float dl = PlaneDistance(c, ebl);
  float dr = PlaneDistance(c, ebr);
  bool nearerStart = mode == FlipMode::RightToLeft ? dr < dl : dr > dl;
  if (nearerStart) {
    TweenBack();
  } else {
    TweenForward();
  }
}

void Book::TweenForward() {
  StartTween(mode == FlipMode::RightToLeft ? ebl : ebr, &Book::Flip);
}

void Book::TweenBack() {
  if (mode == FlipMode::RightToLeft) {
    StartTween(ebr, &Book::TweenBackEndRightToLeft);
  } else {
    StartTween(ebl, &Book::TweenBackEndLeftToRight);
  }
}

void Book::StartTween(glm::vec3 to, void (Book::*onFinish)()) {
  // Set before the routine starts, so SettleTurn can cut in at any step and knows which end to
  // run.
  tweening = true;
  tweenEnd = onFinish;
  StartCoroutine(TweenTo(to, kTweenDuration, onFinish));
}

engine::Routine Book::TweenTo(glm::vec3 to, float duration, void (Book::*onFinish)()) {
  // Divided in single precision on purpose: 0.15 / 0.025 makes 6 steps there, 5 in double.
  float stepsF = duration / kTweenStep;
  int steps = static_cast<int>(stepsF);
  // Each update stores its point in f, so adding a sixth of the way repeatedly walks to the
  // target; five steps are drawn and the end method takes the place of the sixth.
  glm::vec3 displacement = (to - f) / static_cast<float>(steps);
  const int mine = ++tweenSerial;
  for (int i = 0; i < steps - 1; ++i) {
    if (mine != tweenSerial) co_return;  // settled by a drag start
    if (mode == FlipMode::RightToLeft) {
      UpdateBookRTLToPoint(f + displacement);
    } else {
      UpdateBookLTRToPoint(f + displacement);
    }
    co_await engine::WaitForSeconds{kTweenStep};
  }
  if (mine != tweenSerial) co_return;
  // Cleared before the end method, so a listener that starts a turn from Flip finds no tween left
  // to settle.
  tweening = false;
  if (onFinish) (this->*onFinish)();
}

void Book::Flip() {
  // Two turns completing from the same spread, or a turn off an odd list's last page, would carry
  // the page past an end of the book: it stops there instead.
  int next = mode == FlipMode::RightToLeft ? currentPage + 2 : currentPage - 2;
  currentPage = std::clamp(next, 0, TotalPageCount());
  engine::Transform& panel = *BookPanel;
  LeftNext->transform().SetParent(&panel);
  Left->transform().SetParent(&panel);
  LeftNext->transform().SetParent(&panel);
  Left->gameObject().SetActive(false);
  Right->gameObject().SetActive(false);
  Right->transform().SetParent(&panel);
  RightNext->transform().SetParent(&panel);
  UpdateSprites();
  Shadow->gameObject().SetActive(false);
  ShadowLTR->gameObject().SetActive(false);
  // Comes last, so listeners see the new spread; this call also opens AutoFlip's latch.
  OnFlip.Invoke();
}

void Book::TweenBackEndRightToLeft() {
  // currentPage has not changed, so this restores the sprite that the drag start replaced.
  UpdateSprites();
  engine::Transform& panel = *BookPanel;
  RightNext->transform().SetParent(&panel);
  Right->transform().SetParent(&panel);
  Left->gameObject().SetActive(false);
  Right->gameObject().SetActive(false);
  pageDragging = false;
}

void Book::TweenBackEndLeftToRight() {
  UpdateSprites();
  engine::Transform& panel = *BookPanel;
  LeftNext->transform().SetParent(&panel);
  Left->transform().SetParent(&panel);
  Left->gameObject().SetActive(false);
  Right->gameObject().SetActive(false);
  pageDragging = false;
}

void Book::BookGameover() {
  if (BookTextNumber != FullBookpage) return;
  playerctrl->score = kClearScore;
  playerctrl->DownShiftClear();
}

void Book::Update() {
  if (autokeybool) AutoBtn();
  if (pageDragging && interactable) UpdateBook();
  // Must precede BookGameover, which reads the numbers set here.
  pageTurnText();
  BookGameover();
}

void Book::AutoBtn() {
  autokeybool = true;
  // Called every frame while autokeybool is set; AutoFlip refuses while its latch is closed.
  autoflip->FlipRightPage();
}

void Book::STOPbtn() {
  // Only stops new turns; one already under way still finishes.
  autokeybool = false;
  engine::Time::SetTimeScale(1.0f);
}

void Book::DumpState(std::string& out) const {
  out += " currentPage=" + std::to_string(currentPage);
}
