// The DIMACS reader on strings: what solvers accept is read as they read it,
// and every kind of malformed input is an error naming its line.
#include "reading/dimacs_reader.hpp"

#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(
    Table, ReadsLikeASolver,
    testing::Values(
        ReadCase{"simple", "p cnf 3 2\n1 -2 0\n2 3 0\n", 3, {{1, -2}, {2, 3}}},
        ReadCase{"clause_over_two_lines", "p cnf 3 1\n1 2\n-3 0\n", 3, {{1, 2, -3}}},
        ReadCase{"two_clauses_on_a_line", "p cnf 3 2\n1 2 0 3 0\n", 3, {{1, 2}, {3}}},
        ReadCase{"comment_inside_clause", "p cnf 3 1\n1 2\nc note 7 0\n3 0\n", 3, {{1, 2, 3}}},
        ReadCase{
            "comments_and_blank_lines", "c hi\n\np cnf 2 1\nc x\n  \n\t1\t -2  0\n", 2, {{1, -2}}},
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
        ReadCase{"last_line_without_newline", "p cnf 1 1\n1 0", 1, {{1}}}),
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

INSTANTIATE_TEST_SUITE_P(
    Table, RejectsMalformed,
    testing::Values(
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
        ErrorCase{"second_problem_line", "p cnf 3 1\n1 0\np cnf 3 1\n",
                  "f.cnf:3: second problem line"},
        ErrorCase{"problem_line_without_counts", "p cnf\n",
                  "f.cnf:1: malformed problem line (expected \"p cnf VARIABLES CLAUSES\")"},
        ErrorCase{"problem_line_with_word_count", "p cnf x 2\n",
                  "f.cnf:1: \"x\" is not a variable count"},
        ErrorCase{"problem_line_trailing_text", "p cnf 3 2 7\n",
                  "f.cnf:1: malformed problem line (expected \"p cnf VARIABLES CLAUSES\")"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace symbreak
