/*
 * Runs the start step of Main over the "example" table and compares the lines it logs, one for
 * each row in table order. A test sets the culture and replaces the resource before RunMain,
 * because the table is read while RunMain runs the first frame.
 */
#include "localisation/main.h"

#include <gtest/gtest.h>

#include <string>

#include "local_fixture.h"
#include "platform/culture.h"
#include "platform/resources.h"

namespace {

using engine::Culture;
using engine::LogLevel;

class MainTest : public LocalFixture {
 protected:
  // The culture is global state, so the Comma case would otherwise change how later tests read and
  // print numbers.
  void TearDown() override {
    LocalFixture::TearDown();
    Culture::SetCurrent(Culture::Kind::Invariant);
  }
  // Every call builds a new engine, so Lines holds only the output of the latest run.
  void RunMain() {
    Run([](engine::Scene& scene) { scene.CreateObject("example").AddComponent<Main>(); });
  }
};

TEST_F(MainTest, LogsEveryRowOfTheBuildExample) {
  RunMain();
  EXPECT_EQ(
      Lines(LogLevel::Info),
      (std::vector<std::string>{"name Rabbit age 3 speed 7.5 desc Quick on its feet",
                                "name Turtle age 120 speed 0.25 desc Slow, but it never gives up",
                                "name Owl age 12 speed 4 desc Sees in the dark"}));
  EXPECT_TRUE(Lines(LogLevel::Error).empty());
}

TEST_F(MainTest, ValuesInTheirDefaultTextForm) {
  struct Case {
    Culture::Kind culture;
    std::string row;
    std::string line;
  };
  // Speeds show at most seven significant digits: 3.14159265 becomes 3.141593. The exponent form
  // starts below 0.0001, so 0.0001 stays plain while 0.000099 becomes 9.9E-05. In the Comma case
  // the quotes keep "1,5" in one cell.
  const Case cases[] = {
      {Culture::Kind::Invariant, "Ann,-7,1.5,hi", "name Ann age -7 speed 1.5 desc hi"},
      {Culture::Kind::Invariant, "Ann,7,1e7,x", "name Ann age 7 speed 1E+07 desc x"},
      {Culture::Kind::Invariant, "Ann,7,3.14159265,x", "name Ann age 7 speed 3.141593 desc x"},
      {Culture::Kind::Invariant, "Ann,7,0.0001,x", "name Ann age 7 speed 0.0001 desc x"},
      {Culture::Kind::Invariant, "Ann,7,0.00001,x", "name Ann age 7 speed 1E-05 desc x"},
      {Culture::Kind::Invariant, "Ann,7,0.000099,x", "name Ann age 7 speed 9.9E-05 desc x"},
      {Culture::Kind::Invariant, "Ann,7,NaN,12", "name Ann age 7 speed NaN desc 12"},
      {Culture::Kind::Comma, "Ann,7,\"1,5\",x", "name Ann age 7 speed 1,5 desc x"},
  };
  for (const Case& c : cases) {
    Culture::SetCurrent(c.culture);
    engine::Resources::Override("example", "name,age,speed,description\n" + c.row + "\n");
    RunMain();
    EXPECT_EQ(Lines(LogLevel::Info), std::vector<std::string>{c.line}) << c.row;
  }
}

TEST_F(MainTest, RowWithoutAKeyEndsTheStepThere) {
  // Row B has three cells for four columns and so no description. A is logged before the failure,
  // B leaves no partial line, and C is not reached.
  engine::Resources::Override("example", "name,age,speed,description\nA,1,2,x\nB,1,2\nC,1,2,z\n");
  RunMain();
  EXPECT_EQ(Lines(LogLevel::Info), std::vector<std::string>{"name A age 1 speed 2 desc x"});
  ASSERT_EQ(Lines(LogLevel::Error).size(), 1u);
  EXPECT_EQ(Lines(LogLevel::Error)[0].rfind("KeyNotFoundException", 0), 0u);
}

TEST_F(MainTest, NoRowsOrNoResourceLogNothing) {
  // A header without rows is a valid empty table and ends quietly, while the missing resource
  // below logs an error.
  engine::Resources::Override("example", "name,age,speed,description\n");
  RunMain();
  EXPECT_TRUE(Lines(LogLevel::Info).empty());
  EXPECT_TRUE(Lines(LogLevel::Error).empty());

  engine::Resources::Override("example", std::nullopt);
  RunMain();
  EXPECT_TRUE(Lines(LogLevel::Info).empty());
  ASSERT_EQ(Lines(LogLevel::Error).size(), 1u);
  EXPECT_EQ(Lines(LogLevel::Error)[0].rfind("NullReferenceException", 0), 0u);
}

}  // namespace
