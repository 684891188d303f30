#pragma once
// Reads a comma-separated text resource into rows keyed by the header's column names. Every
// cell becomes an integer, a float or a text, by its contents alone.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class CSVReader {
 public:
  using Value = std::variant<std::string, int, float>;
  using Row = std::map<std::string, Value, std::less<>>;

  // The patterns the texts were written against. The splits below scan for exactly what they
  // match, in one pass, instead of running a regular expression.
  // A comma separates cells only when an even number of double quotes follows it on the line.
  static constexpr std::string_view SPLIT_RE = R"re(,(?=(?:[^"]*"[^"]*")*(?![^"]*")))re";
  // CR LF, LF CR, LF or CR each end one line, tried in this order.
  static constexpr std::string_view LINE_SPLIT_RE = R"re(\r\n|\n\r|\n|\r)re";
  // Stripped from both ends of every data cell.
  static constexpr char TRIM_CHARS[] = {'"'};

  // Loads the named text resource and parses it. A missing resource throws
  // engine::NullReferenceException before anything is read.
  static std::vector<Row> Read(std::string_view file);
  // The first line names the columns; every later line whose first cell is not empty is a row.
  static std::vector<Row> Parse(std::string_view text);

  // The texts between the matches of LINE_SPLIT_RE and of SPLIT_RE, empty ones included.
  static std::vector<std::string_view> SplitLines(std::string_view text);
  static std::vector<std::string_view> SplitCells(std::string_view line);
};
