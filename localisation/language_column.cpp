/*
 * Maps a language number or a device language to the CSV column that holds its texts, then reads
 * single cells from that column. Resolve takes numbers 1 to 30 directly and sends 0 through the
 * device table; both ways end in ColumnOf, which indexes kLanguages by position. That order is
 * therefore part of the meaning of every stored number: moving a row would make a saved choice
 * select another language.
 */
#include "localisation/language_column.h"

#include "platform/object.h"

using engine::SystemLanguage;

// English, Japanese and Korean first; the rest in the order of their codes.
const std::array<LanguageColumn::Language, LanguageColumn::kLanguageCount>
    LanguageColumn::kLanguages = {{
        {"English", "EnglishLANGUAGE", "en"},
        {"Japanese", "JapaneseLANGUAGE", "ja"},
        {"Korean", "KoreanLANGUAGE", "ko"},
        {"Arabic", "ARABICLANGUAGE", "ar"},
        {"Czech", "CZECHLANGUAGE", "cs"},
        {"Danish", "DANISHLANGUAGE", "da"},
        {"German", "GERMANLANGUAGE", "de"},
        {"Greek", "GREEKLANGUAGE", "el"},
        {"Spanish", "SPANISHLANGUAGE", "es"},
        {"Finnish", "FINNISHLANGUAGE", "fi"},
        {"French", "FRENCHLANGUAGE", "fr"},
        {"Hebrew", "HEBREWLANGUAGE", "he"},
        {"Hindi", "HINDILANGUAGE", "hi"},
        {"Serbo-Croatian", "SERBOCROATIANLANGUAGE", "hr"},
        {"Hungarian", "HUNGARIANLANGUAGE", "hu"},
        {"Indonesian", "INDONESIANLANGUAGE", "id"},
        {"Italian", "ITALIANLANGUAGE", "it"},
        {"Dutch", "DUTCHLANGUAGE", "nl"},
        {"Norwegian", "NORWEGIANLANGUAGE", "no"},
        {"Polish", "POLISHLANGUAGE", "pl"},
        {"Portuguese", "PORTUGUESELANGUAGE", "pt"},
        {"Romanian", "ROMANIANLANGUAGE", "ro"},
        {"Russian", "RUSSIANLANGUAGE", "ru"},
        {"Slovak", "SLOVAKLANGUAGE", "sk"},
        {"Swedish", "SWEDISHLANGUAGE", "sv"},
        {"Thai", "THAILANGUAGE", "th"},
        {"Turkish", "TURKISHLANGUAGE", "tr"},
        {"Vietnamese", "VIETNAMESELANGUAGE", "vi"},
        {"Chinese (Simplified)", "CHINESESIMPLIFIEDLANGUAGE", "zh-rcn"},
        {"Chinese (Traditional)", "CHINESETRADITIONALLANGUAGE", "zh-rtw"},
    }};

namespace {

// Ties a device language to its position in kLanguages, counted from 1. Several device values may
// share one number, as the two that give 29 do.
struct DeviceEntry {
  SystemLanguage language;
  int number;
};

// Hindi has no device value; unknown reads as English and plain Chinese as simplified.
constexpr DeviceEntry kDevice[] = {
    {SystemLanguage::English, 1},
    {SystemLanguage::Unknown, 1},
    {SystemLanguage::Japanese, 2},
    {SystemLanguage::Korean, 3},
    {SystemLanguage::Arabic, 4},
    {SystemLanguage::Czech, 5},
    {SystemLanguage::Danish, 6},
    {SystemLanguage::German, 7},
    {SystemLanguage::Greek, 8},
    {SystemLanguage::Spanish, 9},
    {SystemLanguage::Finnish, 10},
    {SystemLanguage::French, 11},
    {SystemLanguage::Hebrew, 12},
    {SystemLanguage::SerboCroatian, 14},
    {SystemLanguage::Hungarian, 15},
    {SystemLanguage::Indonesian, 16},
    {SystemLanguage::Italian, 17},
    {SystemLanguage::Dutch, 18},
    {SystemLanguage::Norwegian, 19},
    {SystemLanguage::Polish, 20},
    {SystemLanguage::Portuguese, 21},
    {SystemLanguage::Romanian, 22},
    {SystemLanguage::Russian, 23},
    {SystemLanguage::Slovak, 24},
    {SystemLanguage::Swedish, 25},
    {SystemLanguage::Thai, 26},
    {SystemLanguage::Turkish, 27},
    {SystemLanguage::Vietnamese, 28},
    {SystemLanguage::Chinese, 29},
    {SystemLanguage::ChineseSimplified, 29},
    {SystemLanguage::ChineseTraditional, 30},
};

// The number must be 1 to 30, since the index is not checked here. The code is a view of a string
// literal, so a Column stays valid for as long as it is kept.
LanguageColumn::Column ColumnOf(int number) {
  return {LanguageColumn::kLanguages[static_cast<size_t>(number - 1)].code, number};
}

}  // namespace

// A linear search through kDevice: ChineseTraditional finds 30, and ColumnOf then takes
// kLanguages[29], "zh-rtw". A language without an entry gives an empty result instead of English.
std::optional<LanguageColumn::Column> LanguageColumn::ForDevice(SystemLanguage language) {
  for (const DeviceEntry& e : kDevice) {
    if (e.language == language) return ColumnOf(e.number);
  }
  return std::nullopt;
}

std::optional<LanguageColumn::Column> LanguageColumn::Resolve(int languageNumber) {
  // Number 3 takes kLanguages[2], "ko", whatever the device is set to.
  if (languageNumber >= 1 && languageNumber <= kLanguageCount) return ColumnOf(languageNumber);
  if (languageNumber == 0) return ForDevice(engine::Application::systemLanguage());
  return std::nullopt;
}

std::string LanguageColumn::ReadText(const std::vector<CSVReader::Row>& table, int row,
                                     std::string_view code) {
  // Rows count from 0 and leave out the header, so a table of 40 rows accepts 0 to 39.
  if (row < 0 || static_cast<size_t>(row) >= table.size()) {
    throw engine::ArgumentOutOfRangeException(
        "Index was out of range. Must be non-negative and less than the size of the "
        "collection. (Parameter 'index')");
  }
  const CSVReader::Row& cells = table[static_cast<size_t>(row)];
  // Row compares with std::less<>, so the view is looked up without building a string first.
  auto it = cells.find(code);
  if (it == cells.end()) {
    throw engine::KeyNotFoundException("The given key '" + std::string(code) +
                                       "' was not present in the dictionary.");
  }
  // CSVReader types cells by content, so a text made only of digits is stored as an int and is
  // refused here, not converted back.
  const auto* text = std::get_if<std::string>(&it->second);
  if (!text) throw engine::InvalidCastException("Specified cast is not valid.");
  return *text;
}
