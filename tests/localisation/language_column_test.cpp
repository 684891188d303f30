/*
 * Checks how a language number or a device language becomes a column, and how one text is read
 * from a parsed table. Resolve is run over 1 to 30 without an engine; number 0 and numbers outside
 * that range go through ResolveTest, which starts an engine with a chosen device language.
 * ForDevice is checked against a full table of device languages. Describe turns both kinds of
 * result into one string, so a single comparison covers the code and the number.
 */
#include "localisation/language_column.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "local_fixture.h"
#include "platform/device.h"

namespace {

using engine::SystemLanguage;

// A column becomes "code/number", such as "fr/11". An empty optional becomes "none", which has no
// slash and so cannot equal a real column.
std::string Describe(const std::optional<LanguageColumn::Column>& c) {
  return c ? std::string(c->code) + "/" + std::to_string(c->number) : "none";
}

TEST(LanguageColumnTest, EveryChosenNumberHasItsOwnCode) {
  const char* codes[] = {"en", "ja", "ko", "ar", "cs", "da", "de", "el", "es",     "fi",
                         "fr", "he", "hi", "hr", "hu", "id", "it", "nl", "no",     "pl",
                         "pt", "ro", "ru", "sk", "sv", "th", "tr", "vi", "zh-rcn", "zh-rtw"};
  // A set drops duplicates, so two languages sharing a handler name would leave fewer than 30
  // entries.
  std::set<std::string> handlers;
  for (int n = 1; n <= 30; ++n) {
    // Numbers start at 1 but both arrays start at 0: n = 13 is compared with codes[12] and must
    // give "hi/13".
    EXPECT_EQ(Describe(LanguageColumn::Resolve(n)),
              std::string(codes[n - 1]) + "/" + std::to_string(n));
    handlers.insert(std::string(LanguageColumn::kLanguages[n - 1].handler));
  }
  EXPECT_EQ(handlers.size(), 30u);
  // Spot checks of the exact spelling, because the letter case is not uniform across the names and
  // the panel tests pass them to CallHandler as strings.
  EXPECT_EQ(LanguageColumn::kLanguages[0].handler, "EnglishLANGUAGE");
  EXPECT_EQ(LanguageColumn::kLanguages[10].handler, "FRENCHLANGUAGE");
  EXPECT_EQ(LanguageColumn::kLanguages[29].handler, "CHINESETRADITIONALLANGUAGE");
}

TEST(LanguageColumnTest, EveryDeviceLanguage) {
  struct Case {
    SystemLanguage lang;
    const char* expected;
  };
  // Unknown shares column 1 with English, and Chinese shares 29 with ChineseSimplified. Number 13
  // is absent here: no device language leads to "hi", so it is reached only by a chosen number.
  const Case cases[] = {
      {SystemLanguage::English, "en/1"},
      {SystemLanguage::Unknown, "en/1"},
      {SystemLanguage::Japanese, "ja/2"},
      {SystemLanguage::Korean, "ko/3"},
      {SystemLanguage::Arabic, "ar/4"},
      {SystemLanguage::Czech, "cs/5"},
      {SystemLanguage::Danish, "da/6"},
      {SystemLanguage::German, "de/7"},
      {SystemLanguage::Greek, "el/8"},
      {SystemLanguage::Spanish, "es/9"},
      {SystemLanguage::Finnish, "fi/10"},
      {SystemLanguage::French, "fr/11"},
      {SystemLanguage::Hebrew, "he/12"},
      {SystemLanguage::SerboCroatian, "hr/14"},
      {SystemLanguage::Hungarian, "hu/15"},
      {SystemLanguage::Indonesian, "id/16"},
      {SystemLanguage::Italian, "it/17"},
      {SystemLanguage::Dutch, "nl/18"},
      {SystemLanguage::Norwegian, "no/19"},
      {SystemLanguage::Polish, "pl/20"},
      {SystemLanguage::Portuguese, "pt/21"},
      {SystemLanguage::Romanian, "ro/22"},
      {SystemLanguage::Russian, "ru/23"},
      {SystemLanguage::Slovak, "sk/24"},
      {SystemLanguage::Swedish, "sv/25"},
      {SystemLanguage::Thai, "th/26"},
      {SystemLanguage::Turkish, "tr/27"},
      {SystemLanguage::Vietnamese, "vi/28"},
      {SystemLanguage::Chinese, "zh-rcn/29"},
      {SystemLanguage::ChineseSimplified, "zh-rcn/29"},
      {SystemLanguage::ChineseTraditional, "zh-rtw/30"},
      {SystemLanguage::Afrikaans, "none"},
      {SystemLanguage::Basque, "none"},
      {SystemLanguage::Belarusian, "none"},
      {SystemLanguage::Bulgarian, "none"},
      {SystemLanguage::Catalan, "none"},
      {SystemLanguage::Estonian, "none"},
      {SystemLanguage::Faroese, "none"},
      {SystemLanguage::Icelandic, "none"},
      {SystemLanguage::Latvian, "none"},
      {SystemLanguage::Lithuanian, "none"},
      {SystemLanguage::Slovenian, "none"},
      {SystemLanguage::Ukrainian, "none"},
  };
  // Stops the test when the number of rows differs from the engine's language count, so a language
  // cannot be added there without a decision here.
  ASSERT_EQ(std::size(cases), static_cast<size_t>(engine::kSystemLanguageCount));
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(LanguageColumn::ForDevice(c.lang)), c.expected)
        << engine::SystemLanguageName(c.lang);
  }
}

class ResolveTest : public LocalFixture {};

// The device is asked only for the number 0; other numbers have no column whatever it says.
TEST_F(ResolveTest, ChosenNumberOverridesTheDeviceAndOthersHaveNoColumn) {
  struct Case {
    int number;
    SystemLanguage device;
    const char* expected;
  };
  // 31 and -1 lie just outside 1 to 30 and 0. With an English device they would give "en/1" if
  // they fell back to the device, so "none" proves that they do not.
  const Case cases[] = {
      {0, SystemLanguage::Thai, "th/26"},     {1, SystemLanguage::Korean, "en/1"},
      {13, SystemLanguage::English, "hi/13"}, {0, SystemLanguage::Catalan, "none"},
      {31, SystemLanguage::English, "none"},  {100, SystemLanguage::English, "none"},
      {-1, SystemLanguage::English, "none"},
  };
  for (const Case& c : cases) {
    // Resolve takes only the number, so the device language has to come from an engine started for
    // this case.
    Run([](engine::Scene&) {}, Device(c.device));
    EXPECT_EQ(Describe(LanguageColumn::Resolve(c.number)), c.expected) << c.number;
  }
}

TEST(LanguageColumnTest, ReadTextRefusesInOrder) {
  // Three data rows, one for each outcome: a text, a cell that parses as a number, and a row that
  // ends before the "en" column.
  auto table = CSVReader::Parse("key,en\nr0,hello\nr1,42\nr2\n");
  EXPECT_EQ(LanguageColumn::ReadText(table, 0, "en"), "hello");
  // The header is not counted, so the valid rows are 0 to 2 and 3 is the first one past the end.
  EXPECT_THROW(LanguageColumn::ReadText(table, 3, "en"), engine::ArgumentOutOfRangeException);
  EXPECT_THROW(LanguageColumn::ReadText(table, -1, "en"), engine::ArgumentOutOfRangeException);
  EXPECT_THROW(LanguageColumn::ReadText(table, 0, "fr"), engine::KeyNotFoundException);
  // Row 2 exists but holds no "en" cell, which is refused in the same way as a column the table
  // lacks.
  EXPECT_THROW(LanguageColumn::ReadText(table, 2, "en"), engine::KeyNotFoundException);
  EXPECT_THROW(LanguageColumn::ReadText(table, 1, "en"), engine::InvalidCastException);
}

}  // namespace
