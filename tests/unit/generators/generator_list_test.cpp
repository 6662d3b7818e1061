// The generator list reader on the texts GAP prints and on the odd ones it
// may meet: which literal mappings each generator gets, which generators are
// malformed and why, which phase shifts are reported, and which texts are
// no generator list at all.
#include "generators/generator_list.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace symbreak {
namespace {

using Pairs = std::vector<std::pair<Literal, Literal>>;

struct ListCase {
  const char* name;
  int32_t vars;
  std::string text;
  std::vector<Pairs> generators;
  std::vector<std::string> reports;
  std::vector<std::string> malformed = {};  // by generator; empty: none is
  std::vector<VariableRange> unused = {};
};
void PrintTo(const ListCase& c, std::ostream* os) {
  *os << c.name;
}

class ReadsGeneratorLists : public testing::TestWithParam<ListCase> {};

TEST_P(ReadsGeneratorLists, MappingsAndReports) {
  const ListCase& c = GetParam();
  std::vector<std::string> reports;
  auto source = stringSource(c.text);
  Result<GeneratorList> list = readGeneratorList(
      *source, "g.txt", c.vars, [&](std::string_view line) { reports.emplace_back(line); });
  ASSERT_TRUE(list.ok());
  std::vector<Pairs> got;
  for (const LiteralMap& m : list->generators) got.push_back(m.pairs);
  EXPECT_EQ(got, c.generators);
  EXPECT_EQ(reports, c.reports);
  std::vector<std::string> malformed = c.malformed;
  if (malformed.empty()) malformed.resize(c.generators.size());
  EXPECT_EQ(list->malformed, malformed);
  EXPECT_EQ(list->unusedPhaseShifts, c.unused);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadsGeneratorLists,
    testing::Values(
        ListCase{
            "two_generators", 4, "[ (1,2), (3,4) ]\n", {{{1, 2}, {2, 1}}, {{3, 4}, {4, 3}}}, {}},
        // A leading word with "(", a cycle through non-literal vertices, a
        // phase shift on the next line, and text after "]".
        ListCase{"gap_group_over_two_lines",
                 3,
                 "Group([ (1,2)(4,5)(7,8),\n  (3,6) ]) trailing\n",
                 {{{1, 2}, {2, 1}, {-1, -2}, {-2, -1}}, {{3, -3}, {-3, 3}}},
                 {"==> Phase Shift: 3"}},
        ListCase{"phase_shift_either_way",
                 3,
                 "[ (2,5), (5,2) ]",
                 {{{2, -2}, {-2, 2}}, {{-2, 2}, {2, -2}}},
                 {"==> Phase Shift: 2", "==> Phase Shift: 2"}},
        ListCase{"longer_cycle_with_both_vertices_is_no_phase_shift",
                 3,
                 "[ (2,5,1) ]",
                 {{{2, -2}, {-2, 1}, {1, 2}}},
                 {}},
        // Commas and brackets announce a generator; only a cycle makes one,
        // so a file of commas costs no memory.
        ListCase{"empty_and_repeated_commas",
                 4,
                 "[ ]\n[ (1,2), , (3,4) ]",
                 {{{1, 2}, {2, 1}}, {{3, 4}, {4, 3}}},
                 {}},
        ListCase{"comma_before_any_cycle_is_ignored", 2, "[ , (1,2) ]", {{{1, 2}, {2, 1}}}, {}},
        ListCase{
            "line_breaks_inside_a_cycle", 3, "[ (1,\n2,\n3) ]", {{{1, 2}, {2, 3}, {3, 1}}}, {}},
        ListCase{"crlf_lines",
                 3,
                 "[ (1,2),\r\n  (3,6) ]\r\n",
                 {{{1, 2}, {2, 1}}, {{3, -3}, {-3, 3}}},
                 {"==> Phase Shift: 3"}},
        // Clause and variable vertices alone are left out; beside literal
        // vertices they make the generator malformed.
        ListCase{
            "cycle_of_clause_vertices_is_left_out", 3, "[ (7,8)(1,2) ]", {{{1, 2}, {2, 1}}}, {}},
        ListCase{
            "cycle_mixing_clause_and_literal_vertices",
            3,
            "[ (7,8), (1,2,9,3) ]",
            {{}, {}},
            {},
            {"", "a cycle holds 9, outside the literal vertices 1..6, beside literal vertices"}},
        ListCase{"negative_vertex",
                 3,
                 "[ (1,-2)(2,3) ]",
                 {{}},
                 {},
                 {"holds \"-2\", which is no vertex number"}},
        ListCase{"word_in_a_cycle",
                 3,
                 "[ (1,x2) ]",
                 {{}},
                 {},
                 {"holds \"x2\", which is no vertex number"}},
        // Vertices past 2^31 (a formula of more than 2^30 variables) are
        // read at full width: -v is vertex n+v.
        ListCase{"vertices_beyond_31_bits",
                 1100000000,
                 "[ (1,2200000000)(1100000000,1100000001) ]",
                 {{{1, -1100000000}, {-1100000000, 1}, {1100000000, -1}, {-1, 1100000000}}},
                 {}},
        ListCase{"unused_phase_shifts_comment",
                 20,
                 "[ (1,2)(21,22) ]\n# phase shifts of unused variables: 3..9, 12, 14..20\n",
                 {{{1, 2}, {2, 1}, {-1, -2}, {-2, -1}}},
                 {},
                 {},
                 {{3, 9}, {12, 12}, {14, 20}}},
        ListCase{"other_comments_are_skipped",
                 3,
                 "# saved from GAP (1,2)\n[ (2,3) ] # (1,3)\n",
                 {{{2, 3}, {3, 2}}},
                 {}},
        ListCase{
            "mapping_before_any_list_is_ignored", 3, "(1,2) [ (2,3) ]", {{{2, 3}, {3, 2}}}, {}},
        ListCase{"fixed_point_and_empty_cycle", 3, "[ (2)() ]", {{{2, 2}}}, {}},
        ListCase{"huge_number_is_no_literal",
                 3,
                 "[ (1,99999999999999) ]",
                 {{}},
                 {},
                 {"a cycle holds 99999999999999, outside the literal vertices 1..6, beside "
                  "literal vertices"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Text with no list in it is refused with a message that names the fix;
// an empty list is a list.
TEST(ReadsGeneratorLists, TextThatIsNoList) {
  const std::vector<std::string> refused = {"<permutation group with 9 generators>\n", "", "]]][[[",
                                            ")))(((,,]]", std::string(3 << 20, '\0') + "[ (1,2) ]"};
  for (const std::string& text : refused) {
    auto source = stringSource(text);
    Result<GeneratorList> list = readGeneratorList(*source, "g.txt", 3, [](std::string_view) {});
    ASSERT_FALSE(list.ok()) << text.substr(0, 40);
    EXPECT_EQ(list.error().text(), std::string("g.txt: ") + kNotAGeneratorList);
  }
  for (const std::string text : {"[  ]\n", "Group([ (1,2) ])", "[ , (1,2) ]"}) {
    auto source = stringSource(text);
    EXPECT_TRUE(readGeneratorList(*source, "g.txt", 3, [](std::string_view) {}).ok()) << text;
  }
}

TEST(ReadsGeneratorLists, LinesOfAnyLength) {
  // 200,000 generators on one line of about 2.6 MB.
  std::string text = "[ ";
  for (int i = 0; i < 200000; ++i) text += "(1,2)(3,4), ";
  text += "(5,6) ]";
  auto source = stringSource(text);
  Result<GeneratorList> list = readGeneratorList(*source, "g.txt", 3, [](std::string_view) {});
  ASSERT_TRUE(list.ok());
  ASSERT_EQ(list->generators.size(), 200001u);
  EXPECT_EQ(list->generators.back().pairs, (Pairs{{-2, -3}, {-3, -2}}));
}

}  // namespace
}  // namespace symbreak
