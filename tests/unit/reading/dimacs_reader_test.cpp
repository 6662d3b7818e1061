// The DIMACS reader on strings: what solvers accept is read as they read it,
// and every kind of malformed input is an error naming its line.
#include "reading/dimacs_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace symbreak {
namespace {

using Clauses = std::vector<std::vector<int>>;

Clauses clausesOf(const Formula& f) {
  Clauses out;
  for (size_t i = 0; i < f.clauses.size(); ++i)
    out.emplace_back(f.clauses[i].begin(), f.clauses[i].end());
  return out;
}

Result<Formula> parse(const std::string& text) {
  auto source = stringSource(text);
  return readClauses(*source, "f.cnf");
}

struct ReadCase {
  const char* name;
  const char* text;
  int vars;
  Clauses clauses;
};
void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name;
}

class ReadsLikeASolver : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadsLikeASolver, Clauses) {
  const ReadCase& c = GetParam();
  Result<Formula> f = parse(c.text);
  ASSERT_TRUE(f.ok()) << f.error().text();
  EXPECT_EQ(f->varsNum, c.vars);
  EXPECT_EQ(clausesOf(f.value()), c.clauses);
}

const ReadCase kReadCases[] = {
    ReadCase{"simple", "p cnf 3 2\n1 -2 0\n2 3 0\n", 3, {{1, -2}, {2, 3}}},
    ReadCase{"clause_over_two_lines", "p cnf 3 1\n1 2\n-3 0\n", 3, {{1, 2, -3}}},
    ReadCase{"two_clauses_on_a_line", "p cnf 3 2\n1 2 0 3 0\n", 3, {{1, 2}, {3}}},
    ReadCase{"comment_inside_clause", "p cnf 3 1\n1 2\nc note 7 0\n3 0\n", 3, {{1, 2, 3}}},
    ReadCase{"comments_and_blank_lines", "c hi\n\np cnf 2 1\nc x\n  \n\t1\t -2  0\n", 2, {{1, -2}}},
    ReadCase{"crlf", "p cnf 2 2\r\n1 -2 0\r\n\r\n2 0\r\n", 2, {{1, -2}, {2}}},
    ReadCase{"satlib_end_marker", "p cnf 3 2\n1 -2 0\n2 3 0\n%\n0\n\n", 3, {{1, -2}, {2, 3}}},
    ReadCase{"unterminated_last_clause", "p cnf 3 2\n1 2 0\n-3 1", 3, {{1, 2}, {-3, 1}}},
    ReadCase{"unterminated_then_blanks", "p cnf 3 1\n1 2   ", 3, {{1, 2}}},
    ReadCase{"zero_alone_is_empty_clause", "p cnf 2 2\n1 0\n0\n", 2, {{1}, {}}},
    ReadCase{"plus_sign", "p cnf 2 1\n+1 -2 0\n", 2, {{1, -2}}},
    ReadCase{"no_clause_count", "p cnf 3\n1 0\n", 3, {{1}}},
    ReadCase{"only_problem_line", "p cnf 5 0\n", 5, {}},
    ReadCase{"empty_formula", "p cnf 0 0\n", 0, {}},
    ReadCase{"repeats_kept", "p cnf 2 2\n1 1 2 0\n1 1 2 0\n", 2, {{1, 1, 2}, {1, 1, 2}}},
    ReadCase{"last_line_without_newline", "p cnf 1 1\n1 0", 1, {{1}}}};

INSTANTIATE_TEST_SUITE_P(Table, ReadsLikeASolver, testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadsLikeASolver, LongLineAndLargeNumbers) {
  std::string text = "p cnf 2000000 1\n";
  std::vector<int> expected;
  for (int v = 1; v <= 200000; ++v) {
    int lit = (v % 2 ? 1 : -1) * (1999999 - v);
    expected.push_back(lit);
    text += std::to_string(lit) + "  ";
  }
  text += "0\n";
  Result<Formula> f = parse(text);
  ASSERT_TRUE(f.ok()) << f.error().text();
  EXPECT_EQ(clausesOf(f.value()), Clauses{expected});
}

TEST(ReadsLikeASolver, OccurrencesAndCounts) {
  Result<Formula> f = parse("p cnf 4 7\n1 -2 0\n-1 2 3 0\n");
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f->clausesNum, 7);
  EXPECT_TRUE(f->occurrences.contains(1));
  EXPECT_TRUE(f->occurrences.contains(3));
  EXPECT_FALSE(f->occurrences.contains(4));
  EXPECT_FALSE(f->lastClauseUnterminated);
  EXPECT_TRUE(parse("p cnf 2 1\n1 2")->lastClauseUnterminated);
}

struct ErrorCase {
  const char* name;
  const char* text;
  const char* message;  // the whole "file:line: message" text
};
void PrintTo(const ErrorCase& c, std::ostream* os) {
  *os << c.name;
}

class RejectsMalformed : public testing::TestWithParam<ErrorCase> {};

TEST_P(RejectsMalformed, WithLine) {
  Result<Formula> f = parse(GetParam().text);
  ASSERT_FALSE(f.ok());
  EXPECT_EQ(f.error().text(), GetParam().message);
}

const ErrorCase kErrorCases[] = {
    ErrorCase{"not_an_integer", "p cnf 3 1\n1 x 0\n", "f.cnf:2: \"x\" is not a literal"},
    ErrorCase{"digits_then_letters", "p cnf 3 1\n1 2a 0\n", "f.cnf:2: \"2a\" is not a literal"},
    ErrorCase{"lone_minus", "p cnf 3 1\n1 - 0\n", "f.cnf:2: \"-\" is not a literal"},
    ErrorCase{"blank_before_c", "p cnf 3 1\n c 1 0\n", "f.cnf:2: \"c\" is not a literal"},
    ErrorCase{"literal_beyond_count", "c\nc\np cnf 13 1\n1\n2\n3\n14 0\n",
              "f.cnf:7: literal 14 exceeds the variable count 13"},
    ErrorCase{"negative_beyond_count", "p cnf 3 1\n-4 0\n",
              "f.cnf:2: literal -4 exceeds the variable count 3"},
    ErrorCase{"beyond_32_bits", "p cnf 3 1\n99999999999999999999 0\n",
              "f.cnf:2: literal beyond 32 bits"},
    ErrorCase{"just_beyond_int32", "p cnf 3 1\n-2147483648 0\n",
              "f.cnf:2: literal -2147483648 is out of range"},
    ErrorCase{"clause_before_header", "c x\n1 2 0\np cnf 2 1\n",
              "f.cnf:2: clause before the problem line"},
    ErrorCase{"no_problem_line", "c only a comment\n", "f.cnf: no problem line"},
    ErrorCase{"empty_file", "", "f.cnf: no problem line"},
    ErrorCase{"negative_variable_count", "p cnf -3 1\n", "f.cnf:1: negative variable count -3"},
    ErrorCase{"second_problem_line", "p cnf 3 1\n1 0\np cnf 3 1\n", "f.cnf:3: second problem line"},
    ErrorCase{"problem_line_without_counts", "p cnf\n",
              "f.cnf:1: malformed problem line (expected \"p cnf VARIABLES CLAUSES\")"},
    ErrorCase{"problem_line_with_word_count", "p cnf x 2\n",
              "f.cnf:1: \"x\" is not a variable count"},
    ErrorCase{"problem_line_trailing_text", "p cnf 3 2 7\n",
              "f.cnf:1: malformed problem line (expected \"p cnf VARIABLES CLAUSES\")"}};

INSTANTIATE_TEST_SUITE_P(Table, RejectsMalformed, testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Reading on several threads cuts large windows into pieces at line ends;
// every case of the tables above, buried in plain lines so that it lands
// inside some piece of a window, reads as on one thread: the same clauses,
// occurrences and flags, or the same message with the same line.
struct Reading {
  bool ok = false;
  std::string error;
  int32_t vars = 0, clausesNum = 0;
  Clauses clauses;
  std::vector<int32_t> occurring;
  bool unterminated = false;
  bool operator==(const Reading&) const = default;
};

// A stream that hands out at most `chunk` bytes a read (a pipe), and fails
// once `failAt` bytes are out.
class Trickle : public ByteSource {
 public:
  Trickle(std::string text, size_t chunk, size_t failAt)
      : text_(std::move(text)), chunk_(chunk), failAt_(failAt) {}
  Result<size_t> read(char* buffer, size_t capacity) override {
    if (at_ == text_.size()) return size_t{0};
    if (at_ >= failAt_) return Error{"f.cnf", 0, "read error"};
    const size_t n = std::min({capacity, chunk_, text_.size() - at_, failAt_ - at_});
    std::copy_n(text_.data() + at_, n, buffer);
    at_ += n;
    return n;
  }

 private:
  std::string text_;
  size_t chunk_, failAt_, at_ = 0;
};

Reading readWith(ByteSource& source, int workers) {
  Result<Formula> f = readClauses(source, "f.cnf", workers);
  Reading r;
  r.ok = f.ok();
  if (!f) {
    r.error = f.error().text();
    return r;
  }
  r.vars = f->varsNum;
  r.clausesNum = f->clausesNum;
  r.clauses = clausesOf(f.value());
  for (int32_t v = 0; v <= f->varsNum + 1; ++v) {
    if (f->occurrences.contains(v)) r.occurring.push_back(v);
  }
  r.unterminated = f->lastClauseUnterminated;
  return r;
}

// As from a pipe: a file of known size under 16 MB is read on one thread.
Reading readText(const std::string& text, int workers) {
  Trickle stream(text, text.size(), text.size());
  return readWith(stream, workers);
}

// About `bytes` of lines that the pieces take whole: comments, clauses of
// variable 1 over one or two lines, several on a line, empty clauses.
std::string plainLines(size_t bytes) {
  std::string out;
  for (size_t i = 0; out.size() < bytes; ++i) {
    switch (i % 5) {
      case 0:
        out += "c line " + std::to_string(i) + "\n";
        break;
      case 1:
        out += "1 -1\n";
        break;
      case 2:
        out += "1 0 -1 0\n";
        break;
      case 3:
        out += "\t 1 1 0\r\n";
        break;
      default:
        out += "0\n";
        break;
    }
  }
  return out;
}

// `text` with `before` bytes of plain lines after its problem line (or at
// its start) and `after` bytes on lines of their own after it.
std::string buried(const std::string& text, size_t before, size_t after) {
  size_t at = 0;
  if (size_t p = text.find("p cnf"); p != std::string::npos) {
    const size_t end = text.find('\n', p);
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return text.substr(0, at) + plainLines(before) + text.substr(at) + "\n" + plainLines(after);
}

TEST(ReadsInPieces, EveryTableCaseAsOnOneThread) {
  std::vector<std::string> texts;
  for (const ReadCase& c : kReadCases) texts.emplace_back(c.text);
  for (const ErrorCase& c : kErrorCases) texts.emplace_back(c.text);
  for (const std::string& text : texts) {
    for (size_t before : {size_t{0}, size_t{260} << 10, size_t{600} << 10}) {
      const std::string input = buried(text, before, size_t{520} << 10);
      const Reading one = readText(input, 1);
      EXPECT_EQ(readText(input, 4), one)
          << "case \"" << text << "\", " << before << " bytes before";
    }
  }
}

TEST(ReadsInPieces, NothingAfterTheEndMarkerCounts) {
  // A "%" line in the middle of a window: the pieces after it were scanned
  // but must not add their clauses or their variables.
  std::string text = "p cnf 5 0\n" + plainLines(size_t{1500} << 10) + "%\n";
  for (int i = 0; i < 200000; ++i) text += "5 -5 0\n";
  const Reading one = readText(text, 1);
  const Reading four = readText(text, 4);
  EXPECT_EQ(four, one);
  EXPECT_EQ(four.occurring, std::vector<int32_t>{1});
}

TEST(ReadsInPieces, VariablesOfEveryWindow) {
  // Variable 2 only in the last piece of the first window; the last window
  // is cut into fewer pieces.
  std::string text = "p cnf 3 0\n" + plainLines(size_t{6500} << 10);
  for (int i = 0; i < 100000; ++i) text += "2 -2 0 2 0\n";
  text += plainLines(size_t{1500} << 10);
  ASSERT_GT(text.size(), size_t{8} << 20);
  const Reading four = readText(text, 4);
  EXPECT_EQ(four, readText(text, 1));
  EXPECT_EQ(four.occurring, (std::vector<int32_t>{1, 2}));
}

TEST(ReadsInPieces, StreamsInSmallReadsAndFailingStreams) {
  const std::string text = buried("p cnf 3 2\n1 -2 0\n2 3 0\n", size_t{1} << 20, size_t{3} << 20);
  for (size_t failAt : {text.size(), text.size() / 4 * 3, size_t{1} << 19}) {
    Trickle whole(text, size_t{1} << 30, failAt);
    const Reading one = readWith(whole, 1);
    Trickle trickle(text, 65536, failAt);
    EXPECT_EQ(readWith(trickle, 4), one) << "failing at " << failAt;
    EXPECT_EQ(one.ok, failAt == text.size());
  }
}

}  // namespace
}  // namespace symbreak
