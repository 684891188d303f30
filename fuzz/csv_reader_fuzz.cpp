// Arbitrary bytes through the CSV reader under both number formats: it must neither crash nor
// hang, and the splits must give back exactly the text they cut.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "localisation/csv_reader.h"
#include "platform/culture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  size_t line_chars = 0;
  const auto lines = CSVReader::SplitLines(text);
  for (const auto line : lines) {
    line_chars += line.size();
    std::string joined;
    const auto cells = CSVReader::SplitCells(line);
    for (size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) joined += ',';
      joined += cells[i];
    }
    if (joined != line) __builtin_trap();
  }
  if (line_chars > text.size()) __builtin_trap();

  for (const auto kind : {engine::Culture::Kind::Invariant, engine::Culture::Kind::Comma}) {
    engine::Culture::SetCurrent(kind);
    const auto table = CSVReader::Parse(text);
    if (lines.size() >= 2 && table.size() > lines.size() - 1) __builtin_trap();
  }
  return 0;
}
