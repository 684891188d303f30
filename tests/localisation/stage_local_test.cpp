/*
 * Checks the start step of StageLocal, which works in two phases: it loads the texts of the chosen
 * column into its text fields, then copies the fields to the labels. Without a column the load is
 * skipped and the captions already in the fields are copied instead. Labels start as "scene", so a
 * label that still reads so was never set. That tells a failed load, which leaves all labels
 * alone, from a failure among the labels, which leaves only the later ones.
 */
#include "localisation/stage_local.h"

#include <gtest/gtest.h>

#include <string>

#include "local_fixture.h"
#include "platform/resources.h"

namespace {

using engine::LogLevel;
using engine::SystemLanguage;

// The captions the stage gives the text fields, shown when no column is read.
const char* const kSceneValues[] = {
    "Stage",
    "Score",
    "Sound On",
    "Sound Off",
    "Help",
    "Menu",
    "Restart",
    "Continue",
    "Give Up",
    "Exit",
    "Stage Clear!",
    "Next Stage",
    "Failed",
    "Retry",
    "Move with the buttons and collect the stars.",
    "Reach the goal before the time runs out and avoid the enemies.",
    "Help"};

class StageLocalTest : public LocalFixture {
 protected:
  // Must be called before Run, whose first frame already reads the table.
  void UseTable(std::string text) { engine::Resources::Override("localgameplay", std::move(text)); }
  void ExpectColumn(const std::string& code) {
    for (const auto& [name, row] : kStageLabels) {
      EXPECT_EQ(TextOf(name), code + ":" + std::to_string(row)) << name;
    }
  }
  // Pairs the captions with the labels by position, so kSceneValues has to keep the order of
  // kStageLabels.
  void ExpectSceneValues() {
    for (size_t i = 0; i < kStageLabels.size(); ++i) {
      EXPECT_EQ(TextOf(kStageLabels[i].first), kSceneValues[i]) << kStageLabels[i].first;
    }
  }
  // Differs from ExpectSceneValues: here the labels were not written at all, not even with the
  // default captions.
  void ExpectUntouched() {
    for (const auto& [name, row] : kStageLabels) EXPECT_EQ(TextOf(name), "scene") << name;
  }
  // Cuts the first error at its colon to leave the exception name, and gives an empty string when
  // nothing was logged.
  std::string FirstError() {
    auto errors = Lines(LogLevel::Error);
    return errors.empty() ? "" : errors[0].substr(0, errors[0].find(':'));
  }
};

TEST_F(StageLocalTest, LanguageInUseSetsTheSeventeenLabels) {
  struct Case {
    std::optional<int> stored;
    SystemLanguage device;
    const char* code;  // nullptr: the text fields' scene values
  };
  const Case cases[] = {
      {1, SystemLanguage::Korean, "en"},
      {std::nullopt, SystemLanguage::Unknown, "en"},
      {std::nullopt, SystemLanguage::Chinese, "zh-rcn"},
      {0, SystemLanguage::ChineseSimplified, "zh-rcn"},
      {std::nullopt, SystemLanguage::ChineseTraditional, "zh-rtw"},
      {13, SystemLanguage::English, "hi"},
      {std::nullopt, SystemLanguage::Ukrainian, nullptr},
      {31, SystemLanguage::English, nullptr},
      {100, SystemLanguage::English, nullptr},
      {-1, SystemLanguage::English, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code ? c.code : "none");
    // The highest row a stage reads is 22, so 23 rows are the fewest that serve all labels.
    UseTable(MakeTable(23));
    std::map<std::string, int> stored;
    if (c.stored) stored["LanguageStats"] = *c.stored;
    Run(Stage(), Device(c.device), stored);
    if (c.code) {
      ExpectColumn(c.code);
    } else {
      ExpectSceneValues();
    }
    // Both labels show the text of row 5, or the same "Help" caption when there is no column.
    EXPECT_EQ(TextOf("HelpText"), TextOf("HelpinText"));
    // The field keeps the stored number, or 0 when none is stored, and not the column found
    // through the device: Chinese shows column 29 but leaves 0 here.
    EXPECT_EQ(Script<StageLocal>().LanguageStats, c.stored.value_or(0));
    EXPECT_TRUE(Lines(LogLevel::Error).empty());
    // The main menu logs a line when it shows English; the stage logs none, even for "en".
    EXPECT_TRUE(Lines(LogLevel::Info).empty());
  }
}

// Every text loads before any label changes: a refused read leaves all seventeen as they were.
TEST_F(StageLocalTest, RefusedReadChangesNoLabel) {
  struct Case {
    const char* name;
    std::string table;
    const char* error;
    int loaded;  // text fields that hold the column's text
  };
  std::string shortRow = MakeTable(23);
  {
    // Row 13 ends before the "ja" column.
    size_t at = shortRow.find("row13,");
    size_t end = shortRow.find('\n', at);
    // Replaces the row up to its newline but keeps the newline, so the later rows keep their
    // numbers. The key and one cell remain, which fills "en" and leaves "ja" missing.
    shortRow.replace(at, end - at, "row13,en:13");
  }
  // The loaded count follows the reading order, rows 1 to 14, then 21 and 22. A table of 22 rows
  // ends at row 21, so 15 texts load before row 22 is refused; a failure at row 13 leaves 12, and
  // one at row 7 leaves 6.
  const Case cases[] = {
      {"22 rows", MakeTable(22), "ArgumentOutOfRangeException", 15},
      {"1 row", MakeTable(1), "ArgumentOutOfRangeException", 0},
      {"no rows", "", "ArgumentOutOfRangeException", 0},
      {"column missing", MakeTable(23, {"en", "ko"}), "KeyNotFoundException", 0},
      {"row 13 short", shortRow, "KeyNotFoundException", 12},
      {"row 7 a number", MakeTable(23, {}, {{{7, "ja"}, "7"}}), "InvalidCastException", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseTable(c.table);
    Run(Stage(), Device(SystemLanguage::English), {{"LanguageStats", 2}});
    ExpectUntouched();
    EXPECT_EQ(FirstError(), c.error);
    auto& local = Script<StageLocal>();
    // The first and the fifteenth text stand for the whole count. With 12 loaded, stagename holds
    // "ja:1" while Help1 still has its caption; only the 22-row case changes both.
    EXPECT_EQ(local.stagename, c.loaded >= 1 ? std::optional<std::string>("ja:1") : "Stage");
    EXPECT_EQ(local.Help1, c.loaded >= 15 ? std::optional<std::string>("ja:21")
                                          : "Move with the buttons and collect the stars.");
  }
}

TEST_F(StageLocalTest, NoColumnNeedsNoTable) {
  // The same empty table is refused above when a column is chosen, so a run without errors shows
  // that it is not read here.
  UseTable("");
  Run(Stage(), Device(SystemLanguage::Catalan));
  ExpectSceneValues();
  EXPECT_TRUE(Lines(LogLevel::Error).empty());
}

TEST_F(StageLocalTest, MissingResourceChangesNoLabel) {
  engine::Resources::Override("localgameplay", std::nullopt);
  Run(Stage(), Device(SystemLanguage::English));
  // English has a column, so the load is tried and fails; the captions are not used as a fallback
  // and the labels keep "scene".
  ExpectUntouched();
  EXPECT_EQ(FirstError(), "NullReferenceException");
}

TEST_F(StageLocalTest, UnsetLabelOrTextStopsTheSetPhaseThere) {
  UseTable(MakeTable(23));
  // Only the script's reference is cleared, after the builder has set it. All the texts still
  // load, so the failure falls in the second phase.
  Run(Stage([](engine::Scene& scene) {
        scene.engine().Find("stagelocal")->FindComponent<StageLocal>()->RETRYText.reset();
      }),
      Device(SystemLanguage::English), {{"LanguageStats", 2}});
  EXPECT_EQ(FirstError(), "NullReferenceException");
  for (size_t i = 0; i < kStageLabels.size(); ++i) {
    const auto& [name, row] = kStageLabels[i];
    if (name == "RETRYText") continue;
    // RETRYText is at index 13, so the thirteen labels before it show "ja" texts and the three
    // after it are never reached.
    EXPECT_EQ(TextOf(name), i < 13 ? "ja:" + std::to_string(row) : "scene") << name;
  }

  // With no column, a text field the scene left without a value fails the same way.
  Run(Stage([](engine::Scene& scene) {
        scene.engine().Find("stagelocal")->FindComponent<StageLocal>()->Menu.reset();
      }),
      Device(SystemLanguage::Catalan));
  EXPECT_EQ(FirstError(), "NullReferenceException");
  for (size_t i = 0; i < kStageLabels.size(); ++i) {
    // The Menu text belongs to index 5: the five labels before it get their captions, while
    // MenuText and all later labels stay as they were.
    EXPECT_EQ(TextOf(kStageLabels[i].first), i < 5 ? kSceneValues[i] : "scene");
  }
}

// The texts of the build: every cell a stage reads is a text in every column.
TEST_F(StageLocalTest, BuildTextsServeEveryLanguage) {
  // No override is set in this test, and TearDown clears those of earlier ones, so the table read
  // next is the one in the build.
  Run([](engine::Scene&) {});
  const auto table = CSVReader::Read("localgameplay");
  // Rows up to 22 are read below; a shorter table stops here with one clear failure.
  ASSERT_GE(table.size(), 23u);
  for (const auto& lang : LanguageColumn::kLanguages) {
    for (const auto& [name, row] : kStageLabels) {
      std::string text;
      // A translation made up only of digits would parse as a number and be refused, so this
      // catches it as well as missing cells.
      ASSERT_NO_THROW(text = LanguageColumn::ReadText(table, row, lang.code))
          << lang.code << " " << name;
      EXPECT_FALSE(text.empty()) << lang.code << " " << name;
    }
  }
}

}  // namespace
