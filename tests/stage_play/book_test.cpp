/*
 * Checks the book's fold geometry, its drags and releases, the tween that follows a release, and
 * what a completed turn does to pages, labels, sound and stage rules. The usual path is Load, a
 * drag start to a panel-local point, ReleasePage, enough frames for the tween to end, then a look
 * at currentPage, the sprites and the flip counter. Geometry tests skip that path and call the
 * calculations directly with values worked out by hand. Table-driven tests that change the book
 * reload it for each row, so no row inherits the state of the one before.
 */
#include "stage_play/book.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/stage_play/book_fixture.h"

namespace {

using namespace book_fixture;
using engine::Image;
using I = BookInspector;
using BookTest = BookFixture;

// The bottom corners sit half a screen unit inside the panel's edge, and the canvas scale divides
// that half: 400 - 0.5 = 399.5 at scale 1, and 400 - 0.25 = 399.75 at scale 2. The second radius
// is the page diagonal, sqrt(399.5^2 + 600^2) = 720.833.
TEST_F(BookTest, SetUpMeasuresThePanelWithAndWithoutCanvasScale) {
  struct Case {
    float scale;
    float ebrX, radius1, w, radius2;
  };
  for (Case k : {Case{1.0f, 399.5f, 399.5f, 399.5f, 720.833f},
                 Case{2.0f, 399.75f, 399.75f, 399.75f, 720.972f}}) {
    SCOPED_TRACE(k.scale);
    Load({.canvasScale = k.scale});
    ExpectVec({0, -300, 0}, I::sb(book()));
    ExpectVec({k.ebrX, -300, 0}, book().EndBottomRight());
    ExpectVec({-k.ebrX, -300, 0}, book().EndBottomLeft());
    ExpectVec({0, 300, 0}, I::st(book()));
    EXPECT_NEAR(k.radius1, I::radius1(book()), 1e-3f);
    EXPECT_NEAR(k.radius2, I::radius2(book()), 1e-3f);
    EXPECT_FLOAT_EQ(600.0f, book().Height());
    glm::vec2 clip = Rect(*book().ClippingPlane).sizeDelta;
    // The clipping plane has to cover a page at whatever angle the fold takes, so it is larger
    // than the page: at scale 1 it measures 799 by 1399, and the shadows and the next-page mask
    // 399.5 by 839.7.
    EXPECT_NEAR(2 * k.w, clip.x, 1e-3f);
    EXPECT_NEAR(2 * k.w + 600, clip.y, 1e-3f);
    for (Image* img : {book().Shadow.get(), book().ShadowLTR.get(), book().NextPageClip.get()}) {
      EXPECT_NEAR(k.w, Rect(*img).sizeDelta.x, 1e-3f);
      EXPECT_NEAR(600 + 0.6f * k.w, Rect(*img).sizeDelta.y, 1e-3f);
    }
    EXPECT_FALSE(book().Left->gameObject().activeSelf());
    EXPECT_FALSE(book().Right->gameObject().activeSelf());
    EXPECT_FALSE(book().LeftstartObj->activeSelf());
  }
}

TEST_F(BookTest, CornerStaysWithinBothCircles) {
  Load({});
  struct Case {
    glm::vec3 follow, corner;
  };
  // The first limit is a page width around the spine's bottom, the second a page diagonal around
  // its top. For the last row the first limit alone would allow y = -300 - 399.5 = -699.5, but the
  // second stops the corner at 300 - 720.833 = -420.833.
  for (Case k : {Case{{0, -300, 0}, {0, -300, 0}},                // on the spine bottom
                 Case{{100000, -300, 0}, {399.5f, -300, 0}},      // far out along the bottom
                 Case{{100, -200, 0}, {100, -200, 0}},            // inside: unchanged
                 Case{{0, -2000, 0}, {0, 300 - 720.833f, 0}}}) {  // held to one diagonal
    SCOPED_TRACE(k.follow.y);
    ExpectVec(k.corner, book().Calc_C_Position(k.follow), 2e-3f);
    ExpectVec(k.follow, I::f(book()));
  }
}

TEST_F(BookTest, FoldLineMeetsTheBottomEdgeOrTheSpine) {
  Load({});
  struct Case {
    glm::vec3 c, corner, t1;
    float angle;
  };
  // The fold is the perpendicular bisector between the dragged corner and its resting place. In
  // the first row the midpoint is (300, -200) and the bisector meets the bottom edge at (200,
  // -300); the direction from midpoint to that foot is (-100, -100), or -135 degrees. When both
  // points lie on the bottom edge, midpoint and foot coincide and the angle is 0.
  for (Case k : {Case{{200, -100, 0}, {400, -300, 0}, {200, -300, 0}, -135.0f},
                 Case{{-200, -100, 0}, {-400, -300, 0}, {-200, -300, 0}, -45.0f},
                 Case{{100, -300, 0}, {400, -300, 0}, {250, -300, 0}, 0.0f},
                 Case{{400, -300, 0}, {400, -300, 0}, {400, -300, 0}, 0.0f}}) {
    SCOPED_TRACE(k.c.x);
    glm::vec3 t1;
    EXPECT_NEAR(k.angle, book().Calc_T0_T1_Angle(k.c, k.corner, t1), 1e-3f);
    ExpectVec(k.t1, t1);
  }
  // The foot of the fold may not cross the spine to the far side from the corner. With the corner
  // on the right, -5 is pulled to the spine's 0 and 5 stays; with the corner on the left, 5 is
  // pulled to 0.
  EXPECT_FLOAT_EQ(0.0f, book().normalizeT1X(-5, {400, -300, 0}, {0, -300, 0}));
  EXPECT_FLOAT_EQ(5.0f, book().normalizeT1X(5, {400, -300, 0}, {0, -300, 0}));
  EXPECT_FLOAT_EQ(0.0f, book().normalizeT1X(5, {-400, -300, 0}, {0, -300, 0}));
}

// Each rule is tried on its boundary and half a degree past it. Forward, -90 still loses half a
// turn and gives -270, while -90.5 is kept. Backward, 0 is kept, while -0.5 gains half a turn and
// gives 179.5.
TEST(BookAngles, TiesOfTheMaskAngleRules) {
  EXPECT_FLOAT_EQ(-270.0f, Book::ForwardFoldAngle(-90.0f));
  EXPECT_FLOAT_EQ(-90.5f, Book::ForwardFoldAngle(-90.5f));
  EXPECT_FLOAT_EQ(0.0f, Book::BackwardFoldAngle(0.0f));
  EXPECT_FLOAT_EQ(179.5f, Book::BackwardFoldAngle(-0.5f));
}

TEST_F(BookTest, UpdatesTurnMasksAndFoldedPartAlongTheFold) {
  struct Case {
    bool forward;
    glm::vec3 follow;
    float masks, folded;
  };
  // A panel 801 wide puts the bottom corners on x = +-400.
  for (Case k : {Case{true, {200, -100, 0}, -45.0f, -90.0f},
                 Case{false, {-200, -100, 0}, 45.0f, 90.0f},  // -270
                 Case{true, {100, -300, 0}, -90.0f, 0.0f},    // on the bottom edge
                 Case{false, {-100, -300, 0}, -90.0f, 0.0f}}) {
    SCOPED_TRACE(k.follow.x);
    // Page 2 leaves a spread on both sides, so the same setup serves forward and backward drags.
    Load({.panel = {801, 600}, .currentPage = 2});
    glm::vec3 t1;
    // The foot is computed before the drag starts, and the masks and the shadow are then expected
    // to stand on it.
    book().Calc_T0_T1_Angle(k.follow, k.forward ? book().EndBottomRight() : book().EndBottomLeft(),
                            t1);
    if (k.forward) {
      book().DragRightPageToPoint(k.follow);
    } else {
      book().DragLeftPageToPoint(k.follow);
    }
    ExpectVec(k.follow, I::c(book()));
    EXPECT_NEAR(k.masks, RotationZ(*book().ClippingPlane), 1e-3f);
    EXPECT_NEAR(k.masks, RotationZ(*book().NextPageClip), 1e-3f);
    // The two directions mirror each other: the images swap roles, so one set of checks serves
    // both.
    Image& folded = k.forward ? *book().Right : *book().Left;
    Image& flat = k.forward ? *book().Left : *book().Right;
    Image& beneath = k.forward ? *book().RightNext : *book().LeftNext;
    Image& other = k.forward ? *book().LeftNext : *book().RightNext;
    EXPECT_NEAR(k.folded, RotationZ(folded), 1e-3f);
    ExpectVec(glm::vec3(Screen(t1), 0), book().ClippingPlane->transform().position());
    ExpectVec(glm::vec3(Screen(k.follow), 0), folded.transform().position());
    EXPECT_EQ(&book().ClippingPlane->transform(), folded.transform().parent());
    EXPECT_EQ(&book().ClippingPlane->transform(), flat.transform().parent());
    EXPECT_EQ(0, flat.transform().GetSiblingIndex());
    // The page being uncovered moves under the next-page mask, while the page on the other side
    // stays a direct child of the panel.
    EXPECT_EQ(&book().NextPageClip->transform(), beneath.transform().parent());
    EXPECT_EQ(book().BookPanel.get(), other.transform().parent());
    EXPECT_EQ(0, other.transform().GetSiblingIndex());
    Image& shadow = k.forward ? *book().Shadow : *book().ShadowLTR;
    EXPECT_EQ(&folded.transform(), shadow.transform().parent());
    EXPECT_TRUE(shadow.gameObject().activeSelf());
    ExpectVec(glm::vec3(Screen(t1), 0), shadow.transform().position());
  }
}

// At page 4 of 4 nothing is left to turn forward, and at page 0 nothing to turn back. A refused
// start must leave no trace: no drag flag and no activated page image.
TEST_F(BookTest, DragStartsRefuseAtTheEnds) {
  Load({.pages = 4, .currentPage = 4});
  book().DragRightPageToPoint({300, -250, 0});
  EXPECT_FALSE(I::dragging(book()));
  EXPECT_FALSE(book().Left->gameObject().activeSelf());
  Load({.pages = 4, .currentPage = 0});
  book().DragLeftPageToPoint({-300, -250, 0});
  EXPECT_FALSE(I::dragging(book()));
  EXPECT_FALSE(book().Right->gameObject().activeSelf());
}

TEST_F(BookTest, DragStartsChooseTheSpreadsSprites) {
  Load({.pages = 10, .currentPage = 8});
  book().DragRightPageToPoint({300, -250, 0});
  EXPECT_TRUE(I::dragging(book()));
  EXPECT_EQ(FlipMode::RightToLeft, I::mode(book()));
  EXPECT_EQ("page8", book().Left->sprite);
  EXPECT_EQ("page9", book().Right->sprite);
  // The page beneath would be index 10 in a list of ten, so the background stands in for it. The
  // backward drag below meets the same rule at index -1.
  EXPECT_EQ("background", book().RightNext->sprite);
  EXPECT_EQ(glm::vec2(0, 0), Rect(*book().Left).pivot);

  Load({.pages = 10, .currentPage = 2});
  book().DragLeftPageToPoint({-300, -250, 0});
  EXPECT_EQ(FlipMode::LeftToRight, I::mode(book()));
  EXPECT_EQ("page1", book().Right->sprite);
  EXPECT_EQ("page0", book().Left->sprite);
  EXPECT_EQ("background", book().LeftNext->sprite);
  // A backward turn mirrors the pivots' x: Left goes from 0 to 1, ClippingPlane from 1 to 0 and
  // NextPageClip from 0 to 1.
  EXPECT_EQ(glm::vec2(1, 0), Rect(*book().Left).pivot);
  EXPECT_EQ(glm::vec2(0, 0.35f), Rect(*book().ClippingPlane).pivot);
  EXPECT_EQ(glm::vec2(1, 0.12f), Rect(*book().NextPageClip).pivot);
}

// The left side has no page before index 0, and an empty list has none for either side; both cases
// fall back to the background.
TEST_F(BookTest, SpreadAtTheFirstPage) {
  Load({.pages = 10});
  EXPECT_EQ("background", book().LeftNext->sprite);
  EXPECT_EQ("page0", book().RightNext->sprite);
  Load({.pages = 0});
  EXPECT_EQ("background", book().LeftNext->sprite);
  EXPECT_EQ("background", book().RightNext->sprite);
}

TEST_F(BookTest, FollowPointEasesTowardThePointerByFrameTime) {
  struct Case {
    float frameSeconds, timeScale, fraction;
  };
  // The fraction covered in a frame is ten times the scaled frame time, held at 1: 0.05 s gives
  // half the way, here (100, -150), while 0.2 s would give 2 and stops at the target. At time
  // scale 0 the point stays put.
  for (Case k :
       {Case{0.05f, 1, 0.5f}, Case{0.1f, 1, 1.0f}, Case{0.2f, 1, 1.0f}, Case{0.05f, 0, 0.0f}}) {
    SCOPED_TRACE(k.frameSeconds);
    Load({}, k.frameSeconds);
    glm::vec3 start{300, -250, 0}, target{-100, -50, 0};
    book().DragRightPageToPoint(start);
    PointerAt(Screen(target));
    engine_->set_time_scale(k.timeScale);
    Frames(1);
    ExpectVec(start + (target - start) * k.fraction, I::f(book()));
  }
}

TEST_F(BookTest, LabelsShowLeftPageAndSpreadsTurned) {
  struct Case {
    int page;
    std::string left, right, stat;
    int leftNumber;
  };
  // The left label is the page index less one and the right one the spreads turned: page 4 gives 3
  // and 4 / 2 = 2. At page 0 both are blank although the counter still shows 0.
  for (const Case& k :
       {Case{0, "", "", "0", 0}, Case{2, "1", "1", "1", 1}, Case{4, "3", "2", "2", 3}}) {
    SCOPED_TRACE(k.page);
    Load({.currentPage = k.page});
    EXPECT_EQ(k.left, book().LeftBookText->text);
    EXPECT_EQ(k.right, book().RightBookText->text);
    EXPECT_EQ(k.stat, book().StatText->text);
    EXPECT_EQ(k.leftNumber, book().LeftBookTextNumber);
    EXPECT_EQ("30", book().FullBookpageText->text);
  }
  // The goal is ten spreads per stage index, 3 * 10 = 30 above and 50 * 10 = 500 here; the length
  // of the page list has no part in it.
  Load({.stage = 50});
  EXPECT_EQ(500, book().FullBookpage);
}

TEST_F(BookTest, ReleaseWithEqualDistancesCompletesEitherTurn) {
  Load({.currentPage = 2});
  // x = 0 is equally far from both bottom corners, so this pins the tie: it completes the turn
  // rather than falling back. Twelve frames are 0.2 s, longer than the tween.
  book().DragRightPageToPoint({0, -100, 0});
  book().ReleasePage();
  Frames(12);
  EXPECT_EQ(4, book().currentPage);
  EXPECT_EQ(1, flips());
  book().DragLeftPageToPoint({0, -100, 0});
  book().ReleasePage();
  Frames(12);
  EXPECT_EQ(2, book().currentPage);
  EXPECT_EQ(2, flips());
}

TEST_F(BookTest, ReleaseNearerTheStartingCornerFallsBack) {
  Load({.currentPage = 2});
  book().DragRightPageToPoint({300, -250, 0});
  book().ReleasePage();
  EXPECT_FALSE(I::dragging(book()));
  book().ReleasePage();  // a second release of the same turn does nothing
  Frames(12);
  EXPECT_EQ(2, book().currentPage);
  EXPECT_EQ(0, flips());
  EXPECT_FALSE(book().Left->gameObject().activeSelf());
  EXPECT_FALSE(book().Right->gameObject().activeSelf());
  // During the drag this image hung under the next-page mask; a turn that falls back has to return
  // it to the panel as well.
  EXPECT_EQ(book().BookPanel.get(), book().RightNext->transform().parent());
  EXPECT_EQ("page2", book().RightNext->sprite);
}

// interactable guards the pointer handler, so the drag is still under way after the ignored
// release.
TEST_F(BookTest, ReleaseIgnoredWhileNotInteractable) {
  Load({.currentPage = 2});
  book().DragRightPageToPoint({-300, -250, 0});
  book().interactable = false;
  book().OnMouseRelease();
  EXPECT_TRUE(I::dragging(book()));
}

TEST_F(BookTest, TweenMakesFiveUpdatesThenFlipsAfterAboutAnEighthOfASecond) {
  Load({.currentPage = 0}, 0.025f);
  glm::vec3 start{-100, -250, 0};
  book().DragRightPageToPoint(start);
  double released = engine_->scaled_time();
  book().ReleasePage();
  // The way to the far corner is cut into six parts. From (-100, -250) to (-399.5, -300) one part
  // is about (-49.92, -8.33), and ReleasePage itself makes the first move.
  glm::vec3 step = (book().EndBottomLeft() - start) / 6.0f;
  ExpectVec(start + step, I::f(book()));
  for (int k = 2; k <= 5; ++k) {
    Frames(1);
    ExpectVec(start + step * static_cast<float>(k), I::f(book()));
    EXPECT_EQ(0, book().currentPage);
  }
  // Four frames brought the second to fifth updates and this fifth one brings the flip: 5 * 0.025
  // = 0.125 s after the release.
  Frames(1);
  EXPECT_NEAR(0.125, engine_->scaled_time() - released, 1e-5);
  EXPECT_EQ(2, book().currentPage);
  EXPECT_EQ(1, flips());
  ExpectVec(start + step * 5.0f, I::f(book()));  // no update at the target itself
  EXPECT_FALSE(book().Shadow->gameObject().activeSelf());
  EXPECT_EQ("page1", book().LeftNext->sprite);
  EXPECT_EQ("page2", book().RightNext->sprite);
  Frames(10);
  EXPECT_EQ(1, flips());
}

// (300, -250) lies far from the left corner where a backward turn starts, so the release completes
// it and takes two off the page.
TEST_F(BookTest, BackwardTurnFromFourEndsAtTwo) {
  Load({.currentPage = 4});
  book().DragLeftPageToPoint({300, -250, 0});
  book().ReleasePage();
  Frames(12);
  EXPECT_EQ(2, book().currentPage);
  EXPECT_EQ(1, flips());
  EXPECT_FALSE(book().ShadowLTR->gameObject().activeSelf());
}

// A second drag start while the first turn still tweens completes that turn first: from the
// last spread but one the second forward turn then finds no page left.
TEST_F(BookTest, SecondTurnFromOneSpreadSettlesTheFirst) {
  Load({.pages = 4, .currentPage = 2});
  for (int i = 0; i < 2; ++i) {
    book().DragRightPageToPoint({-300, -250, 0});
    book().ReleasePage();
  }
  // No frame has run yet, so the first turn can only have been completed inside the second drag
  // start.
  EXPECT_EQ(1, flips());
  EXPECT_EQ(4, book().currentPage);
  Frames(12);
  EXPECT_EQ(1, flips());
  EXPECT_EQ(4, book().currentPage);
  book().DragLeftPageToPoint({-300, -250, 0});  // the flat part is the last page, in the list
  EXPECT_EQ("page3", book().Right->sprite);
}

// A drag start against a turn under way, by hand or automatic: the running turn ends as its
// release would end it, the spread's pages lie on their places afterwards, the page moves only
// by completed turns, and automatic turning goes on to the end.
TEST_F(BookTest, DragStartAgainstATurnUnderWay) {
  struct Case {
    const char* name;
    int from;
    std::function<void()> play;
    int page;   // after the play
    int flips;  // completed turns by then
  };
  // The closures capture the fixture rather than a book, so each acts on the book that Load has
  // just built for its row. The pages go 2, 4, 2 in the first row, 4, 2, 4 in the second and 2, 4,
  // 6 in the third.
  const Case cases[] = {
      {"forward tween, then backward drag", 2,
       [this] {
         book().DragRightPageToPoint({-300, -250, 0});
         book().ReleasePage();  // nearer the left corner: tweens forward
         Frames(2);
         PointerAt(Screen({-300, -250, 0}));
         book().OnMouseDragLeftPage();
         PointerAt(Screen({300, -250, 0}));
         // Each frame covers a sixth of the remaining way, so after sixty frames the page has
         // practically reached the pointer and the release counts as being on the far side.
         Frames(60);
         book().OnMouseRelease();
       },
       2, 2},
      {"backward tween, then forward drag", 4,
       [this] {
         book().DragLeftPageToPoint({300, -250, 0});
         book().ReleasePage();
         Frames(2);
         PointerAt(Screen({300, -250, 0}));
         book().OnMouseDragRightPage();
         PointerAt(Screen({-300, -250, 0}));
         Frames(60);
         book().OnMouseRelease();
       },
       4, 2},
      {"automatic path, then a hand drag", 2,
       [this] {
         book().AutoBtn();
         Frames(120);  // the first turn is done, the second under way
         PointerAt(Screen({-300, -250, 0}));
         book().OnMouseDragLeftPage();
         Frames(20);
         book().OnMouseRelease();
         book().STOPbtn();
       },
       6, 2},  // the release ends the automatic turn that took over, pulled toward the pointer: it
               // completes
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Load({.pages = 10, .currentPage = k.from});
    k.play();
    // Half a second lets the last tween finish before positions are compared.
    Frames(30);
    EXPECT_EQ(k.page, book().currentPage);
    EXPECT_EQ(k.flips, flips());
    // A page is back on its place when it hangs directly under the book, at its local position and
    // without rotation; a page left under a turned mask would fail one of these.
    auto onItsPlace = [&](Image& page, glm::vec3 place) {
      EXPECT_EQ(&page.transform().parent()->gameObject(), &book().gameObject())
          << page.gameObject().name();
      ExpectVec(place, page.transform().localPosition());
      EXPECT_NEAR(0.0f, RotationZ(page), 1e-3f);
    };
    onItsPlace(*book().LeftNext, {-400, -300, 0});
    onItsPlace(*book().RightNext, {0, -300, 0});
    EXPECT_FALSE(book().Left->gameObject().activeSelf());
    EXPECT_FALSE(book().Right->gameObject().activeSelf());
    EXPECT_EQ("page" + std::to_string(k.page - 1), book().LeftNext->sprite);
    EXPECT_EQ("page" + std::to_string(k.page), book().RightNext->sprite);

    book().AutoBtn();
    Frames(10 * 60);
    EXPECT_EQ(10, book().currentPage);
    // Automatic turning moves two pages a turn, so from page 2 it adds four flips and from page 6
    // two.
    EXPECT_EQ(k.flips + (10 - k.page) / 2, flips());
    onItsPlace(*book().RightNext, {0, -300, 0});
  }
}

TEST_F(BookTest, OddListStopsAtItsEnd) {
  Load({.pages = 3, .currentPage = 2});
  book().DragRightPageToPoint({-300, -250, 0});
  book().ReleasePage();
  Frames(12);
  // A full step would give 4, one past the three-page list, so the page is held at 3.
  EXPECT_EQ(3, book().currentPage);
}

TEST_F(BookTest, PageReadOutsideTheListFailsTheCall) {
  Load({.pages = 4, .currentPage = -2});
  EXPECT_THROW(book().DragRightPageToPoint({300, -250, 0}), engine::ArgumentOutOfRangeException);
  // The image is activated before its sprite is read from the list, so the failed read leaves it
  // visible with no sprite set.
  EXPECT_TRUE(book().Left->gameObject().activeSelf());
  EXPECT_EQ("", book().Left->sprite);
}

TEST_F(BookTest, ForwardUpdatesShowTheMarkerAndReplayTheSoundOnceItEnds) {
  Load({.currentPage = 2});
  auto& source = *book().Bookturnover;
  // A backward drag runs first to show that neither the marker nor the sound belongs to that
  // direction.
  book().DragLeftPageToPoint({-300, -250, 0});
  Frames(20);
  EXPECT_FALSE(book().LeftstartObj->activeSelf());
  EXPECT_EQ("", source.lastPlayed());
  book().ReleasePage();
  Frames(20);
  book().DragRightPageToPoint({300, -250, 0});
  EXPECT_TRUE(book().LeftstartObj->activeSelf());
  EXPECT_EQ("page_turn", source.lastPlayed());
  EXPECT_TRUE(source.isPlaying());
  Frames(40);  // the clip is 0.5 s long; the drag follows the pointer every frame
  // Forty frames are about 0.67 s, so a single play of the 0.5 s clip would be over by now; still
  // playing means it was started again.
  EXPECT_TRUE(source.isPlaying());
}

TEST_F(BookTest, TurningTheLastSpreadOfStageThreeClearsItEveryFrame) {
  // Stage 3 asks for 30 spreads. Page 58 is 29 of them, so this one turn to page 60 reaches the
  // goal.
  Load({.pages = 60, .currentPage = 58});
  EXPECT_FALSE(engine_->Find("ClearPannel")->activeSelf());
  book().DragRightPageToPoint({-300, -250, 0});
  book().ReleasePage();
  Frames(12);
  EXPECT_EQ(60, book().currentPage);
  EXPECT_TRUE(engine_->Find("ClearPannel")->activeSelf());
  EXPECT_FLOAT_EQ(0.0f, engine_->time_scale());
  EXPECT_EQ(150, book().playerctrl->score);
  EXPECT_EQ(150, engine_->store().GetInt("StagePoint3", 0));
  EXPECT_EQ(1, engine_->store().GetInt("StageSwich3", 0));

  // The panel and the score are undone by hand. One more frame must bring both back, which shows
  // that the clear is applied again while the goal stands, and not just at the moment of the flip.
  engine_->Find("ClearPannel")->SetActive(false);
  book().STOPbtn();
  book().playerctrl->score = 0;
  Frames(1);
  EXPECT_TRUE(engine_->Find("ClearPannel")->activeSelf());
  EXPECT_FLOAT_EQ(0.0f, engine_->time_scale());
  EXPECT_EQ(150, book().playerctrl->score);
  int bestLines = 0;
  for (auto& line : engine_->log().Lines())
    bestLines += line.text == "스테이지 클리어 포인트는?150";
  // Although the clear ran more than once, the line with the 150 points is logged a single time.
  EXPECT_EQ(1, bestLines);
}

}  // namespace
