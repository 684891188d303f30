// The language choice through the game's command line: on Android a confirmed change books the
// relaunch, ends the app and brings it back through the consent scene in the new language;
// elsewhere it quits and the next launch shows the new language.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "localisation/csv_reader.h"
#include "tests/scenarios/game_process.h"

namespace {

using GameRun = GameProcess::Result;

class LocalisationScenario : public ::testing::Test {
 protected:
  // One run of the game over this test's store.
  GameRun Play(const std::string& script, const std::string& options) {
    return game_.Play("--headless " + options, script);
  }

  GameProcess game_{"star-local"};
};

// The menu's texts as the build's "expp" holds them in a column, by label.
std::vector<std::pair<std::string, std::string>> MenuTexts(const std::string& code) {
  std::ifstream in(std::string(STAR_SOURCE_DIR) + "/game/resources/expp.csv");
  std::stringstream text;
  text << in.rdbuf();
  const auto table = CSVReader::Parse(text.str());
  const std::pair<const char*, int> labels[] = {
      {"GameTitleText", 24},    {"MainSettingsText", 11},    {"ReviewsText", 5},
      {"HelpsText", 12},        {"TermsofservicesText", 13}, {"privacypolicyText", 14},
      {"GameEndText", 30},      {"SoundONText", 39},         {"SoundOFFText", 40},
      {"LanguageNameText", 16}, {"LanguageChoiceText", 15},  {"LanguageyesnoText", 41}};
  std::vector<std::pair<std::string, std::string>> out;
  for (auto [label, row] : labels) {
    out.emplace_back(label, std::get<std::string>(table.at(static_cast<size_t>(row)).at(code)));
  }
  return out;
}

std::string LastDump(const std::string& out) {
  size_t at = out.rfind("scene=");
  if (at == std::string::npos) return "";
  return out.substr(at, out.find("end of dump\n", at) - at);
}

std::string LineOf(const std::string& dump, const std::string& name) {
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);) {
    size_t s = line.find_first_not_of(' ');
    if (s != std::string::npos && line.compare(s, name.size() + 1, name + " ") == 0) return line;
  }
  return "";
}

std::string Quoted(const std::string& s) {
  std::string out = "text=\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The main menu in the dump shows every text of the column, and only that language's button
// cannot be pressed.
void ExpectMenuIn(const std::string& dump, const std::string& code, int button) {
  EXPECT_EQ(dump.rfind("scene=MainScenen index=51", 0), 0u) << dump.substr(0, 80);
  for (const auto& [label, text] : MenuTexts(code)) {
    EXPECT_NE(LineOf(dump, label).find(Quoted(text)), std::string::npos)
        << label << ": " << LineOf(dump, label);
  }
  for (int n = 1; n <= 30; ++n) {
    const std::string line = LineOf(dump, "Laguagebuttn" + std::to_string(n));
    EXPECT_NE(line.find(n == button ? "interactable=false" : "interactable=true"),
              std::string::npos)
        << line;
  }
}

const char* const kChooseFrench =
    "frames 3\n"
    "click agreeBtn1\n"
    "click agreeBtn2\n"
    "frames 3\n"
    "click LANGUAGEPannelOpen\n"
    "click FRENCHLANGUAGE\n"
    "click LanguageOK\n";

TEST_F(LocalisationScenario, ConfirmedChoiceRelaunchesTheAppInFrench) {
  GameRun r = Play(std::string(kChooseFrench) +
                       "frames 10\n"
                       "click LANGUAGEPannelOpen\n"
                       "click FRENCHLANGUAGE\n"
                       "dump\n"
                       "dump-store\n",
                   "--platform android --language English");
  ASSERT_EQ(r.exitCode, 0) << r.output;

  std::smatch m;
  const std::regex relaunch(
      "\\[platform\\] alarm booked: launch com\\.starstages\\.game at ([0-9]+)\n"
      "ERROR: alarm_manager set time ([0-9]+)\n"
      "\\[platform\\] process [0-9]+ killed\n"
      "\\[platform\\] relaunch com\\.starstages\\.game\n"
      "동의를 했습니다\\.\n");
  ASSERT_TRUE(std::regex_search(r.output, m, relaunch)) << r.output;
  EXPECT_EQ(m[1], m[2]);
  // The device's English before the choice, French after it.
  const std::string before = m.prefix();
  EXPECT_NE(before.find("영어\n"), std::string::npos);
  EXPECT_EQ(r.output.find("영어", before.size()), std::string::npos);

  ExpectMenuIn(LastDump(r.output), "fr", 11);
  // French's button does nothing now: no dialog, nothing stored anew.
  EXPECT_NE(r.output.find("LanguageCheck=1\nLanguageStats=11\n"), std::string::npos) << r.output;
  EXPECT_NE(LineOf(LastDump(r.output), "MainLocalYesNoPannel").find("[hidden]"), std::string::npos);
}

TEST_F(LocalisationScenario, ConfirmedChoiceOnDesktopQuitsAndTheNextLaunchIsFrench) {
  GameRun first = Play(std::string(kChooseFrench) + "frames 10\ndump\n", "--language English");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_NE(first.output.find("[platform] quit\n"), std::string::npos);
  EXPECT_EQ(first.output.find("alarm"), std::string::npos);
  EXPECT_EQ(first.output.find("scene="), std::string::npos) << "the run went on after the quit";

  GameRun second = Play("frames 5\ndump\n", "--language English");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  ExpectMenuIn(LastDump(second.output), "fr", 11);
}

// A device language with no column of its own: the menu shows its English scene values, and
// every language button can be pressed.
TEST_F(LocalisationScenario, DeviceLanguageWithNoColumnShowsTheMenuInEnglish) {
  GameRun r = Play(
      "frames 3\n"
      "click agreeBtn1\n"
      "click agreeBtn2\n"
      "frames 3\n"
      "click LANGUAGEPannelOpen\n"
      "dump\n",
      "--language Icelandic");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("영어"), std::string::npos);
  ExpectMenuIn(LastDump(r.output), "en", 0);
}

}  // namespace
