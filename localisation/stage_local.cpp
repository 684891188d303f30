/*
 * Puts the stage's captions on screen in the stored language. Start reads the table, resolves the
 * language number to a column, copies that column's texts into the string fields and then copies
 * the fields to the labels. When no column resolves, the fields keep their earlier values and
 * those go to the labels.
 */
#include "localisation/stage_local.h"

#include <vector>

#include "localisation/csv_reader.h"
#include "localisation/language_column.h"
#include "platform/player_prefs.h"

namespace {

// Member pointers tie a text to its label, so both loops in Start walk one table and cannot
// disagree on the pairs.
struct Entry {
  int row;  // in "localgameplay"
  std::optional<std::string> StageLocal::*field;
  engine::Ref<engine::Text> StageLocal::*label;
};

// In the order the texts are read and the labels set. Row 5 serves two labels.
constexpr Entry kEntries[] = {
    {1, &StageLocal::stagename, &StageLocal::stagenameText},
    {2, &StageLocal::scorename, &StageLocal::scorenameText},
    {3, &StageLocal::SoundOn, &StageLocal::SoundOnText},
    {4, &StageLocal::SoundOff, &StageLocal::SoundOffText},
    {5, &StageLocal::Help, &StageLocal::HelpText},
    {6, &StageLocal::Menu, &StageLocal::MenuText},
    {7, &StageLocal::Startagainname, &StageLocal::StartagainnameText},
    {8, &StageLocal::continuename, &StageLocal::continuenameText},
    {9, &StageLocal::Gamegiveup, &StageLocal::GamegiveupText},
    {10, &StageLocal::GameExit, &StageLocal::GameExitText},
    {11, &StageLocal::Clearname, &StageLocal::ClearnameText},
    {12, &StageLocal::nextstagename, &StageLocal::nextstagenameText},
    {13, &StageLocal::Failedname, &StageLocal::FailednameText},
    {14, &StageLocal::RETRY, &StageLocal::RETRYText},
    {21, &StageLocal::Help1, &StageLocal::HelpText1},
    {22, &StageLocal::Help2, &StageLocal::HelpText2},
    {5, &StageLocal::Helpin, &StageLocal::HelpinText},
};

}  // namespace

void StageLocal::Start() {
  // With nothing stored the language number is 0.
  LanguageStats = engine::PlayerPrefs::GetInt("LanguageStats", 0);
  const std::vector<CSVReader::Row> data = CSVReader::Read("localgameplay");
  // All texts load before any label changes, so a refused read leaves every label as it was.
  if (const auto column = LanguageColumn::Resolve(LanguageStats)) {
    for (const Entry& e : kEntries)
      this->*e.field = LanguageColumn::ReadText(data, e.row, column->code);
  }
  for (const Entry& e : kEntries) {
    const std::optional<std::string>& text = this->*e.field;
    // Labels earlier in the table are already set when this throws: with RETRY absent, thirteen
    // have changed.
    if (!text) throw engine::NullReferenceException();
    (this->*e.label)->text = *text;
  }
}
