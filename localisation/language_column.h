#pragma once
// Which CSV column holds the texts of the language in use: a chosen language number (1 to 30)
// or, while the number is 0, the device language.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "localisation/csv_reader.h"
#include "platform/device.h"

class LanguageColumn {
 public:
  static constexpr int kLanguageCount = 30;

  struct Language {
    std::string_view name;     // English name, for people reading the table
    std::string_view handler;  // the main menu's handler that stores this number
    std::string_view code;     // the header key of its column
  };
  // Row N - 1 is language number N.
  static const std::array<Language, kLanguageCount> kLanguages;

  struct Column {
    std::string_view code;
    int number = 0;  // 1 to 30
  };

  // The column for a stored language number. The device is asked only for the number 0; a
  // number outside 0 to 30 has no column, and there is no fall-back.
  static std::optional<Column> Resolve(int languageNumber);
  // The column of a device language; 12 of the 43 have none.
  static std::optional<Column> ForDevice(engine::SystemLanguage language);

  // A text cell as the label scripts read it: the row must exist (ArgumentOutOfRangeException),
  // hold the column (KeyNotFoundException) and be a text (InvalidCastException).
  static std::string ReadText(const std::vector<CSVReader::Row>& table, int row,
                              std::string_view code);
};
