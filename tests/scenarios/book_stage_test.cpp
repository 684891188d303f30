// The book stage through the game's command line: pages turned by dragging, and by the auto
// button, until the stage clears and stores its progress.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/scenarios/game_process.h"

namespace {

using GameRun = GameProcess::Result;

class BookStageScenario : public ::testing::Test {
 protected:
  GameRun Play(const std::string& script) {
    return game_.Play("--headless --scene Stage6", script);
  }

  GameProcess game_{"book_stage"};
};

// The lines of the output that start, after their indent, with the given text.
std::vector<std::string> Lines(const std::string& out, const std::string& start) {
  std::vector<std::string> found;
  size_t pos = 0;
  while (pos < out.size()) {
    size_t end = out.find('\n', pos);
    if (end == std::string::npos) end = out.size();
    std::string line = out.substr(pos, end - pos);
    size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos && line.compare(first, start.size(), start) == 0) {
      found.push_back(line);
    }
    pos = end + 1;
  }
  return found;
}

// The last line that starts so; a failure, and an empty line, when there is none.
std::string Last(const std::string& out, const std::string& start) {
  std::vector<std::string> found = Lines(out, start);
  if (found.empty()) {
    ADD_FAILURE() << "no line starts with \"" << start << "\"";
    return "";
  }
  return found.back();
}

bool Has(const std::string& out, const std::string& text) {
  return out.find(text) != std::string::npos;
}

// One turn by hand: press near the right page's outer corner, drag over to the left page, let
// the corner catch up, release, and let the page settle.
// A drag of the right page's corner over to the left, released after `settle` frames there.
std::string DragRightPageOver(int settle = 12) {
  return "press 900 700\n"
         "move 760 720\n"
         "move 520 720\n"
         "move 300 700\n"
         "move 120 660\n"
         "frames 12\n"
         "release 120 660\n"
         "frames " +
         std::to_string(settle) + "\n";
}

// A drag of the left page's corner back over to the right, held there before its release.
std::string DragLeftPageBack() {
  return "press 200 700\n"
         "move 350 720\n"
         "move 600 720\n"
         "move 850 700\n"
         "move 1000 660\n"
         "frames 12\n"
         "release 1000 660\n";
}

void ExpectClearedAndStored(const GameRun& run) {
  EXPECT_EQ(0, run.exitCode) << run.output;
  auto header = Lines(run.output, "scene=");
  ASSERT_FALSE(header.empty()) << run.output;
  EXPECT_EQ("scene=Stage6 index=6 time_scale=0", header.back());
  auto stat = Lines(run.output, "StatText");
  ASSERT_FALSE(stat.empty());
  EXPECT_TRUE(Has(stat.back(), "text=\"60\"")) << stat.back();
  auto clear = Lines(run.output, "ClearPannel ");
  ASSERT_FALSE(clear.empty());
  EXPECT_FALSE(Has(clear.back(), "[hidden]")) << clear.back();
  EXPECT_TRUE(Has(run.output, "스테이지 클리어 포인트는?150\n"));
  EXPECT_EQ(1u, Lines(run.output, "스테이지 클리어 포인트는?").size());
  EXPECT_TRUE(Has(run.output, "\nStagePoint6=150\n"))
      << run.output.substr(run.output.rfind("end of dump"));
  EXPECT_TRUE(Has(run.output, "\nStageSwich6=1\n"));
  EXPECT_TRUE(Has(run.output, "\nStageSwich5=0\n"));
  EXPECT_TRUE(Has(run.output, "\nStageSwich50=0\n"));
  EXPECT_FALSE(Has(run.output, "ERROR: ")) << run.output;
}

TEST_F(BookStageScenario, DraggingSixtySpreadsClearsTheStage) {
  std::string script = "frames 2\n" + DragRightPageOver() + "dump\n";
  for (int i = 1; i < 60; ++i) script += DragRightPageOver();
  script += "frames 3\ndump\ndump-store\n";
  GameRun run = Play(script);
  auto stat = Lines(run.output, "StatText");
  ASSERT_EQ(2u, stat.size()) << run.output;
  EXPECT_TRUE(Has(stat.front(), "text=\"1\"")) << stat.front();
  ExpectClearedAndStored(run);
}

TEST_F(BookStageScenario, DraggingBackTurnsTheLeftPageBack) {
  GameRun run = Play("frames 2\n" + DragRightPageOver() + DragRightPageOver() + DragLeftPageBack() +
                     "frames 12\ndump\n");
  EXPECT_EQ(0, run.exitCode) << run.output;
  auto stat = Lines(run.output, "StatText");
  ASSERT_EQ(1u, stat.size()) << run.output;
  EXPECT_TRUE(Has(stat.back(), "text=\"1\"")) << stat.back();
  const std::string left = Last(run.output, "LeftBookText");
  EXPECT_TRUE(Has(left, "text=\"1\"")) << left;
}

TEST_F(BookStageScenario, AutoButtonTurnsTheBookToTheClearAndStopPausesIt) {
  GameRun run = Play(
      "frames 2\n"
      "click AutoBtn\n"
      "wait 3\n"
      "click STOPbtn\n"
      "wait 2\n"
      "dump\n"
      "wait 3\n"
      "dump\n"
      "click AutoBtn\n"
      "wait 100\n"
      "dump\n"
      "dump-store\n");
  auto stat = Lines(run.output, "StatText");
  ASSERT_EQ(3u, stat.size()) << run.output;
  EXPECT_FALSE(Has(stat[0], "text=\"0\"")) << stat[0];
  EXPECT_EQ(stat[0], stat[1]);  // stopped: no further turn
  ExpectClearedAndStored(run);
}

// The spread's pages where they lie between turns, and the turn count from the dump.
void ExpectSpreadAtRest(const GameRun& run, int page) {
  const std::string book = Last(run.output, "BookPanel ");
  EXPECT_TRUE(Has(book, "currentPage=" + std::to_string(page))) << book;
  const std::string left = Last(run.output, "LeftNext ");
  EXPECT_TRUE(
      Has(left, "LeftNext {Image} rect=(40,580,500,760) sprite=book_page_" + std::to_string(page)))
      << left;
  const std::string right = Last(run.output, "RightNext ");
  EXPECT_TRUE(Has(right, "RightNext {Image} rect=(540,580,500,760) sprite=book_page_" +
                             std::to_string(page + 1)))
      << right;
  EXPECT_TRUE(Has(Last(run.output, "Left "), "[hidden]"));
  EXPECT_TRUE(Has(Last(run.output, "Right "), "[hidden]"));
  EXPECT_FALSE(Has(run.output, "ERROR: ")) << run.output;
}

// A page dragged back while the forward turn before it still settles: that turn completes
// first, so the backward one lands on the first spread turned, with both pages in place.
TEST_F(BookStageScenario, BackwardDragDuringAForwardTweenCountsBothTurns) {
  // After two frames the second page still tweens over.
  GameRun run = Play("frames 2\n" + DragRightPageOver() + DragRightPageOver(2) +
                     DragLeftPageBack() + "frames 12\ndump\n");
  ASSERT_EQ(0, run.exitCode) << run.output;
  ExpectSpreadAtRest(run, 2);
}

// A hand drag while the auto button turns the pages: the automatic turning goes on afterwards.
TEST_F(BookStageScenario, HandDragDuringAutomaticTurningLetsItGoOn) {
  GameRun run = Play("frames 2\nclick AutoBtn\nwait 2\n" + DragLeftPageBack() +
                     "wait 5\nclick STOPbtn\nwait 3\ndump\n");
  ASSERT_EQ(0, run.exitCode) << run.output;
  ExpectSpreadAtRest(run, 10);
}

}  // namespace
