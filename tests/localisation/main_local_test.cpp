#include "localisation/main_local.h"

#include <gtest/gtest.h>

#include <string>

#include "local_fixture.h"
#include "platform/resources.h"
#include "tests/app_shell/menu_game.h"

namespace {

using engine::LogLevel;
using engine::SystemLanguage;

class MainLocalTest : public LocalFixture {
 protected:
  void UseTable(std::string text) { engine::Resources::Override("expp", std::move(text)); }
  int EnglishLines() {
    int n = 0;
    for (auto& l : Lines(LogLevel::Info)) n += l == "영어";
    return n;
  }
  // How many labels, in reading order, show the given column's texts; the rest must show the
  // scene's text.
  int LabelsShowing(const std::string& code) {
    int shown = 0;
    for (size_t i = 0; i < kMenuLabels.size(); ++i) {
      const auto& [name, row] = kMenuLabels[i];
      if (TextOf(name) == code + ":" + std::to_string(row)) {
        EXPECT_EQ(shown, static_cast<int>(i)) << name << " changed after one that did not";
        ++shown;
      } else {
        EXPECT_EQ(TextOf(name), "scene") << name;
      }
    }
    return shown;
  }
  // The button of `number` not pressable and the other 29 pressable; 0 for none changed.
  void ExpectButtons(int number) {
    for (int n = 1; n <= 30; ++n) EXPECT_EQ(Interactable(n), number == 0 || n != number) << n;
  }
  // A language button that the scene gives as not pressable is made pressable, unless a refused
  // read or no column leaves every button as the scene gave it.
  static std::function<void(engine::Scene&)> MenuWithButtonsOff(
      std::function<void(MainLocal&)> change = nullptr) {
    return Menu([change](engine::Scene& scene) {
      for (int n = 1; n <= 30; ++n) {
        scene.engine()
            .Find("Laguagebuttn" + std::to_string(n))
            ->GetComponent<engine::Button>()
            ->interactable = false;
      }
      if (change) change(*scene.engine().Find("mainlocal")->FindComponent<MainLocal>());
    });
  }
};

TEST_F(MainLocalTest, LanguageInUseSetsLabelsAndButtons) {
  struct Case {
    std::optional<int> stored;
    SystemLanguage device;
    const char* code;  // nullptr: no column
    int button;
    int english_lines;
  };
  const Case cases[] = {
      {std::nullopt, SystemLanguage::English, "en", 1, 1},
      {std::nullopt, SystemLanguage::Unknown, "en", 1, 1},
      {1, SystemLanguage::Korean, "en", 1, 1},
      {3, SystemLanguage::English, "ko", 3, 0},
      {22, SystemLanguage::English, "ro", 22, 0},
      {0, SystemLanguage::Romanian, "ro", 22, 0},
      {0, SystemLanguage::Thai, "th", 26, 0},
      {std::nullopt, SystemLanguage::Chinese, "zh-rcn", 29, 0},
      {30, SystemLanguage::English, "zh-rtw", 30, 0},
      {31, SystemLanguage::English, nullptr, 0, 0},
      {100, SystemLanguage::English, nullptr, 0, 0},
      {-1, SystemLanguage::English, nullptr, 0, 0},
      {std::nullopt, SystemLanguage::Ukrainian, nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code ? c.code : "none");
    UseTable(MakeTable(42));
    std::map<std::string, int> stored;
    if (c.stored) stored["LanguageStats"] = *c.stored;
    Run(Menu(), Device(c.device), stored);
    EXPECT_EQ(LabelsShowing(c.code ? c.code : "none"), c.code ? 12 : 0);
    ExpectButtons(c.button);
    EXPECT_EQ(EnglishLines(), c.english_lines);
    EXPECT_EQ(Script<MainLocal>().LanguageStats, c.stored.value_or(0));
    EXPECT_TRUE(Lines(LogLevel::Error).empty());
    // The start step writes nothing to the store.
    EXPECT_EQ(Stored("LanguageStats"), c.stored.value_or(-999));
  }
}

TEST_F(MainLocalTest, RefusedReadsKeepTheRest) {
  struct Case {
    const char* name;
    std::string table;
    int stored;
    const char* code;
    int labels;  // labels that show their new text
    const char* error;
  };
  const Case cases[] = {
      {"41 rows", MakeTable(41), 2, "ja", 11, "ArgumentOutOfRangeException"},
      {"28 rows", MakeTable(28), 2, "ja", 6, "ArgumentOutOfRangeException"},
      {"24 rows", MakeTable(24), 1, "en", 0, "ArgumentOutOfRangeException"},
      {"row 5 a number", MakeTable(42, {}, {{{5, "ja"}, "12"}}), 2, "ja", 2,
       "InvalidCastException"},
      {"column missing", MakeTable(42, {"en", "ko"}), 2, "ja", 0, "KeyNotFoundException"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseTable(c.table);
    Run(MenuWithButtonsOff(), Device(SystemLanguage::English), {{"LanguageStats", c.stored}});
    EXPECT_EQ(LabelsShowing(c.code), c.labels);
    for (int n = 1; n <= 30; ++n) EXPECT_FALSE(Interactable(n)) << n;
    auto errors = Lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
    // The English line comes before the first read, so a refusal does not take it back.
    EXPECT_EQ(EnglishLines(), c.stored == 1 ? 1 : 0);
  }
}

TEST_F(MainLocalTest, MissingResourceChangesNothing) {
  engine::Resources::Override("expp", std::nullopt);
  Run(MenuWithButtonsOff(), Device(SystemLanguage::English));
  EXPECT_EQ(LabelsShowing("en"), 0);
  EXPECT_EQ(EnglishLines(), 0);
  for (int n = 1; n <= 30; ++n) EXPECT_FALSE(Interactable(n));
  ASSERT_EQ(Lines(LogLevel::Error).size(), 1u);
  EXPECT_EQ(Lines(LogLevel::Error)[0].rfind("NullReferenceException", 0), 0u);
}

TEST_F(MainLocalTest, NoColumnNeedsNoTable) {
  UseTable("");
  Run(MenuWithButtonsOff(), Device(SystemLanguage::Catalan));
  EXPECT_TRUE(Lines(LogLevel::Error).empty());
  for (int n = 1; n <= 30; ++n) EXPECT_FALSE(Interactable(n));
}

TEST_F(MainLocalTest, UnsetButtonStopsTheButtonsThere) {
  UseTable(MakeTable(42));
  Run(MenuWithButtonsOff([](MainLocal& local) { local.Laguagebuttn[4].reset(); }),
      Device(SystemLanguage::English), {{"LanguageStats", 3}});
  EXPECT_EQ(LabelsShowing("ko"), 12);
  for (int n = 1; n <= 30; ++n) EXPECT_EQ(Interactable(n), n <= 4 && n != 3) << n;
  ASSERT_EQ(Lines(LogLevel::Error).size(), 1u);
}

TEST_F(MainLocalTest, UnsetLabelStopsTheLabelsThere) {
  UseTable(MakeTable(42));
  Run(MenuWithButtonsOff([](MainLocal& local) { local.HelpsText.reset(); }),
      Device(SystemLanguage::English), {{"LanguageStats", 3}});
  EXPECT_EQ(LabelsShowing("ko"), 3);
  EXPECT_EQ(Script<MainLocal>().Helps, "ko:12");  // read before its label failed
  EXPECT_FALSE(Script<MainLocal>().Termsofservices.has_value());
  for (int n = 1; n <= 30; ++n) EXPECT_FALSE(Interactable(n));
}

// The texts of the build: every cell the main menu reads is a text in every column.
TEST_F(MainLocalTest, BuildTextsServeEveryLanguage) {
  Run([](engine::Scene&) {});
  const auto table = CSVReader::Read("expp");
  ASSERT_GE(table.size(), 42u);
  for (const auto& lang : LanguageColumn::kLanguages) {
    for (const auto& [name, row] : kMenuLabels) {
      std::string text;
      ASSERT_NO_THROW(text = LanguageColumn::ReadText(table, row, lang.code))
          << lang.code << " " << name;
      EXPECT_FALSE(text.empty()) << lang.code << " " << name;
    }
  }
  // The title may stay one name; the captions differ from the English ones.
  for (const auto& lang : LanguageColumn::kLanguages) {
    if (lang.code == "en") continue;
    EXPECT_NE(LanguageColumn::ReadText(table, 41, lang.code),
              LanguageColumn::ReadText(table, 41, "en"))
        << lang.code;
  }
}

// With no column for the device language, or a stored number outside the table, the built main
// menu keeps its scene values: the English texts.
TEST(MainMenuSceneValues, EnglishWhereNoColumnApplies) {
  const auto table = CSVReader::Read("expp");
  struct Case {
    SystemLanguage device;
    std::map<std::string, int> store;
  };
  const Case cases[] = {{SystemLanguage::Icelandic, {{"LanguageStats", 0}}},
                        {SystemLanguage::English, {{"LanguageStats", 31}}},
                        {SystemLanguage::English, {{"LanguageStats", -1}}}};
  for (const Case& c : cases) {
    menu_test::MenuSetup setup;
    setup.language = c.device;
    menu_test::MenuGame g(setup.Keys(c.store));
    g.LoadMenu();
    EXPECT_EQ(g.Count("영어"), 0);
    for (const auto& [name, row] : kMenuLabels) {
      EXPECT_EQ(g.Text(name), LanguageColumn::ReadText(table, row, "en")) << name;
    }
  }
}

}  // namespace
