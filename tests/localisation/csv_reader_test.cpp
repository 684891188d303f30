// GCC 12 warns falsely inside <regex> when optimising with sanitizers (maybe-uninitialized in
// std::function moves); the pragma must come before any standard header.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "localisation/csv_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "platform/culture.h"
#include "platform/object.h"
#include "platform/resources.h"

namespace {

using engine::Culture;

// One row as `{key=value;...}`, rows joined by " | ". Texts are quoted, floats end in "f" and
// keep their sign, so a case states the kind of every value.
std::string Describe(const CSVReader::Value& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return "\"" + *s + "\"";
  if (const auto* i = std::get_if<int>(&v)) return std::to_string(*i);
  const float f = std::get<float>(v);
  if (std::isnan(f)) return "nanf";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9gf", static_cast<double>(f));
  return buf;
}

std::string Describe(const std::vector<CSVReader::Row>& table) {
  std::string out;
  for (const auto& row : table) {
    if (!out.empty()) out += " | ";
    out += "{";
    bool first = true;
    for (const auto& [key, value] : row) {
      if (!first) out += ";";
      first = false;
      out += key + "=" + Describe(value);
    }
    out += "}";
  }
  return out;
}

class CSVReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { Culture::SetCurrent(Culture::Kind::Invariant); }
  void TearDown() override {
    Culture::SetCurrent(Culture::Kind::Invariant);
    engine::Resources::ClearOverrides();
  }
};

TEST_F(CSVReaderTest, PatternsAreTheDocumentedOnes) {
  EXPECT_EQ(CSVReader::SPLIT_RE.size(), 32u);
  EXPECT_EQ(CSVReader::LINE_SPLIT_RE.size(), 15u);
  EXPECT_EQ(CSVReader::LINE_SPLIT_RE, "\\r\\n|\\n\\r|\\n|\\r");
  ASSERT_EQ(std::size(CSVReader::TRIM_CHARS), 1u);
  EXPECT_EQ(CSVReader::TRIM_CHARS[0], '"');
}

TEST_F(CSVReaderTest, SplitsLines) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {""}},
      {"a", {"a"}},
      {"a\n", {"a", ""}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "b"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\n\rb", {"a", "", "b"}},
      {"a\n\r\nb", {"a", "", "b"}},
      {"\r\n", {"", ""}},
      {"a\rb\nc", {"a", "b", "c"}},
  };
  for (const auto& c : cases) {
    const auto got = CSVReader::SplitLines(c.text);
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), c.lines)
        << "text: " << ::testing::PrintToString(c.text);
  }
}

TEST_F(CSVReaderTest, SplitsCellsOnlyWhereAnEvenNumberOfQuotesFollows) {
  struct Case {
    std::string line;
    std::vector<std::string> cells;
  };
  const Case cases[] = {
      {"", {""}},
      {",", {"", ""}},
      {"a,b,", {"a", "b", ""}},
      {"a,\"b,c\",d", {"a", "\"b,c\"", "d"}},
      {"a,\"b,c", {"a,\"b", "c"}},
      {",\"a", {",\"a"}},
      {"\"\"\",\"", {"\"\"\",\""}},
      {"x,\"\"", {"x", "\"\""}},
  };
  for (const auto& c : cases) {
    const auto got = CSVReader::SplitCells(c.line);
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), c.cells) << "line: " << c.line;
  }
}

TEST_F(CSVReaderTest, ParsesLinesAndCells) {
  struct Case {
    std::string text;
    std::string table;
  };
  const Case cases[] = {
      // No rows at all.
      {"", ""},
      {"k,l", ""},
      {"k\n\n\n", ""},
      // A line break at the end gives an empty line, which is skipped.
      {"k\nx\n", "{k=\"x\"}"},
      // Empty lines and lines starting with a separating comma give no row and take no index.
      {"k\na\n\nb\n,c\nd", "{k=\"a\"} | {k=\"b\"} | {k=\"d\"}"},
      {"k\r\n\r\nv", "{k=\"v\"}"},
      // Two quotes as the first cell, or spaces only, still give a row.
      {"k\n\"\"", "{k=\"\"}"},
      {"k\n   ", "{k=\"   \"}"},
      // A comma between quotes separates nothing; the end quotes go.
      {"a,b,c\na,\"b,c\",d", "{a=\"a\";b=\"b,c\";c=\"d\"}"},
      // Every quote at either end goes, doubled ones in the middle stay.
      {"k,l\n\"x\"\"\",\"a\"\"b\"", "{k=\"x\";l=\"a\"\"b\"}"},
      // An odd quote count: only the comma followed by an even number of quotes separates.
      {"k,l\na,\"b,c", "{k=\"a,\"b\";l=\"c\"}"},
      // Backslashes vanish after the quotes are stripped, so an escaped end quote survives.
      {"k,l,m\n\\n,a\\\\b,\\\"x\\\"", "{k=\"n\";l=\"ab\";m=\"\"x\"}"},
      {"k\n1\\2", "{k=12}"},
      // A quoted cell cannot span lines.
      {"k\n\"a\nb\"", "{k=\"a\"} | {k=\"b\"}"},
      // Extra cells are ignored, missing ones give missing keys.
      {"k\na,b", "{k=\"a\"}"},
      {"k,l\na", "{k=\"a\"}"},
      // The header is used as it stands: empty keys, repeated keys, quotes, spaces, backslashes.
      {",l\na,b", "{=\"a\";l=\"b\"}"},
      {"k,k\na,b", "{k=\"b\"}"},
      {"k,l,k\na,b", "{k=\"a\";l=\"b\"}"},
      {"\"q\", s,b\\\nx,y,z", "{ s=\"y\";\"q\"=\"x\";b\\=\"z\"}"},
      // A space stays part of a text but does not stop a number.
      {"k,l\na, b", "{k=\"a\";l=\" b\"}"},
      {"k,l\na, 42", "{k=\"a\";l=42}"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Describe(CSVReader::Parse(c.text)), c.table)
        << "text: " << ::testing::PrintToString(c.text);
  }
}

struct CellCase {
  Culture::Kind culture;
  std::string cell;
  std::string value;
};

TEST_F(CSVReaderTest, ConvertsCellsByTheCurrentCulture) {
  using K = Culture::Kind;
  const CellCase cases[] = {
      {K::Invariant, "12", "12"},
      {K::Invariant, "007", "7"},
      {K::Invariant, "-3", "-3"},
      {K::Invariant, "\"12\"", "12"},
      {K::Invariant, "1.5", "1.5f"},
      {K::Invariant, "\"1,5\"", "15f"},
      {K::Invariant, "1e3", "1000f"},
      {K::Invariant, "2147483647", "2147483647"},
      {K::Invariant, "-2147483648", "-2147483648"},
      {K::Invariant, "2147483648", "2.14748365e+09f"},
      {K::Invariant, "-2147483649", "-2.14748365e+09f"},
      {K::Invariant, "1e39", "\"1e39\""},
      {K::Invariant, "NaN", "nanf"},
      {K::Invariant, "0x10", "\"0x10\""},
      {K::Invariant, "1.2.3", "\"1.2.3\""},
      {K::Invariant, "", "\"\""},
      {K::Invariant, "+5", "5"},
      {K::Invariant, "- 5", "\"- 5\""},
      {K::Invariant, " 12\t", "12"},
      {K::Invariant, "1 000", "\"1 000\""},
      {K::Invariant, "1e", "\"1e\""},
      {K::Invariant, "Infinity", "inff"},
      {K::Invariant, "-Infinity", "-inff"},
      {K::Comma, "\"1,5\"", "1.5f"},
      {K::Comma, "1.5", "15f"},
      {K::Comma, "\"1.234,5\"", "1234.5f"},
      {K::Comma, "\"1,2,3\"", "\"1,2,3\""},
      {K::Comma, "12", "12"},
      {K::Comma, "1e3", "1000f"},
      {K::Comma, "NaN", "nanf"},
  };
  for (const auto& c : cases) {
    Culture::SetCurrent(c.culture);
    // The first column keeps the row whatever the cell under test holds.
    EXPECT_EQ(Describe(CSVReader::Parse("a,k\nx," + c.cell)), "{a=\"x\";k=" + c.value + "}")
        << "cell: " << c.cell << (c.culture == K::Comma ? " (comma culture)" : "");
  }
}

TEST_F(CSVReaderTest, ReadsANamedResource) {
  engine::Resources::Override("example", "name,age,speed,description\r\nAnn,12,\"1,5\",quick\r\n");
  EXPECT_EQ(Describe(CSVReader::Read("example")),
            "{age=12;description=\"quick\";name=\"Ann\";speed=15f}");
  Culture::SetCurrent(Culture::Kind::Comma);
  EXPECT_EQ(Describe(CSVReader::Read("example")),
            "{age=12;description=\"quick\";name=\"Ann\";speed=1.5f}");
}

TEST_F(CSVReaderTest, MissingResourceThrowsNullReference) {
  EXPECT_THROW(CSVReader::Read("no-such-resource"), engine::NullReferenceException);
  engine::Resources::Override("expp", std::nullopt);
  EXPECT_THROW(CSVReader::Read("expp"), engine::NullReferenceException);
}

// The texts between successive matches of `re`, empty ones included.
std::vector<std::string> RegexSplit(const std::string& s, const std::regex& re) {
  std::vector<std::string> out;
  size_t start = 0;
  for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it) {
    const auto pos = static_cast<size_t>(it->position());
    out.push_back(s.substr(start, pos - start));
    start = pos + static_cast<size_t>(it->length());
  }
  out.push_back(s.substr(start));
  return out;
}

std::vector<std::string> Strings(const std::vector<std::string_view>& v) {
  return {v.begin(), v.end()};
}

std::string RandomText(std::mt19937& rng, std::string_view alphabet, int max_len) {
  std::uniform_int_distribution<int> len(0, max_len);
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::string s(static_cast<size_t>(len(rng)), ' ');
  for (char& c : s) c = alphabet[pick(rng)];
  return s;
}

TEST_F(CSVReaderTest, SplitsMatchTheRegularExpressions) {
  const std::regex cell_re(std::string(CSVReader::SPLIT_RE), std::regex::ECMAScript);
  const std::regex line_re(std::string(CSVReader::LINE_SPLIT_RE), std::regex::ECMAScript);
  std::mt19937 rng(20240611);
  // Quotes weigh more so that both parities come up often.
  constexpr std::string_view kCellChars = "\"\"\",,,\\\rab1 ";
  constexpr std::string_view kLineChars = "\r\n\r\na,\"";
  for (int n = 0; n < 4000; ++n) {
    const std::string line = RandomText(rng, kCellChars, 24);
    ASSERT_EQ(Strings(CSVReader::SplitCells(line)), RegexSplit(line, cell_re))
        << "line: " << ::testing::PrintToString(line);
    const std::string text = RandomText(rng, kLineChars, 16);
    ASSERT_EQ(Strings(CSVReader::SplitLines(text)), RegexSplit(text, line_re))
        << "text: " << ::testing::PrintToString(text);
  }
}

}  // namespace
