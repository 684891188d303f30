#include "localisation/main.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <variant>

#include "localisation/csv_reader.h"
#include "platform/culture.h"
#include "platform/log.h"
#include "platform/object.h"

namespace {

const CSVReader::Value& Lookup(const CSVReader::Row& row, const char* key) {
  auto it = row.find(key);
  if (it == row.end()) {
    throw engine::KeyNotFoundException(std::string("The given key '") + key +
                                       "' was not present in the dictionary.");
  }
  return it->second;
}

// A float in the general format with at most 7 significant digits, in the culture in force.
std::string GeneralFormat(float value) {
  const bool comma = engine::Culture::Current() == engine::Culture::Kind::Comma;
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(value));
  std::string out = buf;
  if (comma) {
    for (char& c : out) {
      if (c == '.') c = ',';
    }
  }
  return out;
}

// The default text form of a cell value.
std::string AsText(const CSVReader::Value& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* i = std::get_if<int>(&v)) return std::to_string(*i);
  return GeneralFormat(std::get<float>(v));
}

}  // namespace

void Main::Awake() {
  const std::vector<CSVReader::Row> data = CSVReader::Read("example");
  for (const CSVReader::Row& row : data) {
    // All four lookups come before the line, so a row lacking a key logs nothing of itself.
    std::string line = "name " + AsText(Lookup(row, "name"));
    line += " age " + AsText(Lookup(row, "age"));
    line += " speed " + AsText(Lookup(row, "speed"));
    line += " desc " + AsText(Lookup(row, "description"));
    engine::Debug::Log(line);
  }
}
