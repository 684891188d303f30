/*
 * Checks turns that run by themselves on a page book, stepping the engine frame by frame and
 * reading the drag state back through the inspector. Each test first calls Load to set the start
 * page and, where timing matters, the frame length, then starts turns directly, by button or by
 * autoStart. The isFlipping flag links the tests: a started turn sets it, a completed one clears
 * it, and while it is set new turns are refused.
 */
#include "stage_play/auto_flip.h"

#include <gtest/gtest.h>

#include "tests/stage_play/book_fixture.h"

namespace {

using namespace book_fixture;
using I = BookInspector;
using AutoFlipTest = BookFixture;

// One frame per path step: every 0.025 s wait ends at the next frame.
constexpr float kStepFrame = 0.025f;

TEST_F(AutoFlipTest, PathMakesFortyUpdatesAlongTheArcThenReleases) {
  Load({.currentPage = 2}, kStepFrame);
  PointerAt(Screen(book().EndBottomLeft()));
  float xl = book().EndBottomRight().x * 0.9f;
  float h = 300.0f * 0.9f;
  // Forty equal steps span 2 * xl, so step 20 lands on x = 0, where the parabola peaks at y = 0;
  // both ends lie at -h.
  float dx = 2 * xl / 40;
  double begun = engine_->scaled_time();
  autoFlip().FlipRightPage();
  EXPECT_TRUE(autoFlip().isFlipping);
  EXPECT_TRUE(I::dragging(book()));
  ExpectVec({xl, -h, 0}, I::f(book()));
  for (int k = 1; k < 40; ++k) {
    Frames(1);
    float x = xl - k * dx;
    ExpectVec({x, -h / (xl * xl) * x * x, 0}, I::f(book()), 2e-3f);
    ASSERT_TRUE(I::dragging(book())) << k;
  }
  // The fortieth wait ends here and releases the page: 40 * 0.025 s gives the one second checked
  // below.
  Frames(1);
  EXPECT_FALSE(I::dragging(book()));
  EXPECT_NEAR(1.0, engine_->scaled_time() - begun, 1e-4);
  Frames(5);
  EXPECT_EQ(4, book().currentPage);
  EXPECT_FALSE(autoFlip().isFlipping);
}

TEST_F(AutoFlipTest, RefusedTurnsChangeNothing) {
  Load({.pages = 4, .currentPage = 4});
  autoFlip().FlipRightPage();
  EXPECT_FALSE(autoFlip().isFlipping);
  EXPECT_FALSE(I::dragging(book()));

  Load({.pages = 4, .currentPage = 0});
  autoFlip().FlipLeftPage();
  EXPECT_FALSE(autoFlip().isFlipping);
  EXPECT_FALSE(I::dragging(book()));
  // Page 0 of 4 could turn right, so only the flag set by hand can refuse this one.
  autoFlip().isFlipping = true;
  autoFlip().FlipRightPage();
  EXPECT_TRUE(autoFlip().isFlipping);
  EXPECT_FALSE(I::dragging(book()));
}

TEST_F(AutoFlipTest, TurnThatFallsBackLatchesUntilAnotherTurnCompletes) {
  Load({.currentPage = 2}, kStepFrame);
  autoFlip().FlipRightPage();
  autoFlip().AnimationFramesCount = 1;  // read afresh: the path ends after its first update
  Frames(8);
  EXPECT_EQ(2, book().currentPage);
  EXPECT_TRUE(autoFlip().isFlipping);
  autoFlip().AnimationFramesCount = 40;
  book().AutoBtn();
  Frames(3);
  EXPECT_FALSE(I::dragging(book()));
  EXPECT_EQ(2, book().currentPage);

  // Auto mode goes off first, so that no automatic turn starts once the drag by hand has completed
  // and cleared the flag.
  book().STOPbtn();
  book().DragRightPageToPoint({-300, -250, 0});
  book().ReleasePage();
  Frames(6);
  EXPECT_EQ(4, book().currentPage);
  EXPECT_FALSE(autoFlip().isFlipping);
  autoFlip().FlipRightPage();
  EXPECT_TRUE(I::dragging(book()));
}

TEST_F(AutoFlipTest, RunTurnsToTheEndInEitherDirection) {
  struct Case {
    FlipMode mode;
    int from, to;
  };
  for (Case k : {Case{FlipMode::RightToLeft, 0, 6}, Case{FlipMode::LeftToRight, 6, 0}}) {
    SCOPED_TRACE(static_cast<int>(k.mode));
    Load({.pages = 6,
          .currentPage = k.from,
          .autoStart = true,
          .autoMode = k.mode,
          .timeBetweenPages = 1.5f},
         kStepFrame);
    // Sixty frames of 0.025 s make one 1.5 s interval, and three turns of two pages cover all six.
    Frames(3 * 60);
    EXPECT_EQ(k.to, book().currentPage);
    EXPECT_EQ(3, flips());
    Frames(2 * 60);
    EXPECT_FALSE(I::dragging(book()));
    EXPECT_EQ(3, flips());
  }
}

TEST_F(AutoFlipTest, StopButtonLeavesARunGoingAndUnfreezes) {
  Load({.pages = 6, .autoStart = true, .timeBetweenPages = 1.5f}, kStepFrame);
  Frames(10);
  engine_->set_time_scale(0);
  book().STOPbtn();
  EXPECT_FLOAT_EQ(1.0f, engine_->time_scale());
  Frames(3 * 60);
  EXPECT_EQ(6, book().currentPage);
}

TEST_F(AutoFlipTest, AutoButtonTurnsPageAfterPageUntilTheEnd) {
  Load({.pages = 6}, kStepFrame);
  book().AutoBtn();
  EXPECT_TRUE(book().autokeybool);
  Frames(3 * 50);
  EXPECT_EQ(6, book().currentPage);
  EXPECT_EQ(3, flips());
  EXPECT_TRUE(book().autokeybool);
  book().STOPbtn();
  EXPECT_FALSE(book().autokeybool);
}

}  // namespace
