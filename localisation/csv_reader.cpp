/*
 * Turns comma-separated text into rows keyed by the header line. Parse cuts the text into lines
 * and each line into cells, then strips a cell before choosing its type. The split steps return
 * views into the caller's text, which must outlive them, while finished rows own their strings.
 */
#include "localisation/csv_reader.h"

#include <algorithm>

#include "platform/culture.h"
#include "platform/object.h"
#include "platform/resources.h"

namespace {

bool IsTrimChar(char c) {
  return std::find(std::begin(CSVReader::TRIM_CHARS), std::end(CSVReader::TRIM_CHARS), c) !=
         std::end(CSVReader::TRIM_CHARS);
}

// Quotes off both ends first, then every backslash wherever it stands.
std::string StripCell(std::string_view cell) {
  while (!cell.empty() && IsTrimChar(cell.front())) cell.remove_prefix(1);
  while (!cell.empty() && IsTrimChar(cell.back())) cell.remove_suffix(1);
  std::string out;
  out.reserve(cell.size());
  for (char c : cell) {
    if (c != '\\') out += c;
  }
  return out;
}

// The integer parse goes first because a whole number would also read as a float. Quotes are
// already gone, so a quoted "12" still becomes the int 12.
CSVReader::Value ToValue(std::string text) {
  int i = 0;
  if (engine::Culture::TryParseInt(text, i)) return i;
  float f = 0.0f;
  if (engine::Culture::TryParseFloat(text, f)) return f;
  return text;
}

}  // namespace

std::vector<std::string_view> CSVReader::SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines.push_back(text.substr(start, i - start));
    const char pair = c == '\r' ? '\n' : '\r';
    // A mixed pair counts as one break, a repeated character as two: a, LF, LF, b gives "a", ""
    // and "b".
    i += (i + 1 < text.size() && text[i + 1] == pair) ? 2 : 1;
    start = i;
  }
  lines.push_back(text.substr(start));
  return lines;
}

std::vector<std::string_view> CSVReader::SplitCells(std::string_view line) {
  // Whether a comma separates depends on the quotes after it, so walk the line backwards.
  std::vector<std::string_view> cells;
  bool even_quotes_after = true;
  size_t end = line.size();
  for (size_t i = line.size(); i-- > 0;) {
    // In a,"b,c",d the inner comma has one quote after it and stays in its cell.
    if (line[i] == '"') {
      even_quotes_after = !even_quotes_after;
    } else if (line[i] == ',' && even_quotes_after) {
      cells.push_back(line.substr(i + 1, end - i - 1));
      end = i;
    }
  }
  // This push runs even for an empty line, so Parse can rely on cells[0].
  cells.push_back(line.substr(0, end));
  std::reverse(cells.begin(), cells.end());
  return cells;
}

std::vector<CSVReader::Row> CSVReader::Parse(std::string_view text) {
  std::vector<Row> table;
  const std::vector<std::string_view> lines = SplitLines(text);
  if (lines.size() < 2) return table;
  // Header cells are keys exactly as they stand: no quotes or backslashes taken off.
  const std::vector<std::string_view> keys = SplitCells(lines[0]);
  for (size_t n = 1; n < lines.size(); ++n) {
    const std::vector<std::string_view> cells = SplitCells(lines[n]);
    // Skipped lines take no row index, so later rows move up.
    if (cells[0].empty()) continue;
    Row row;
    // A short line simply lacks the remaining keys; surplus cells are dropped.
    for (size_t j = 0; j < keys.size() && j < cells.size(); ++j) {
      // A repeated key keeps the rightmost column's value.
      row.insert_or_assign(std::string(keys[j]), ToValue(StripCell(cells[j])));
    }
    table.push_back(std::move(row));
  }
  return table;
}

std::vector<CSVReader::Row> CSVReader::Read(std::string_view file) {
  const std::optional<std::string> text = engine::Resources::LoadText(file);
  if (!text) throw engine::NullReferenceException();
  return Parse(*text);
}
