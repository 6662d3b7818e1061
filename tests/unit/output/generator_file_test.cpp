// The generator file: GAP's cycle notation over literal vertices, and the
// way back through readGeneratorList to the same maps.
#include "output/generator_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engines/engine.hpp"
#include "generators/generator_list.hpp"
#include "reading/byte_source.hpp"
#include "support/test_formulas.hpp"

namespace symbreak {
namespace {

using Pairs = std::vector<std::pair<Literal, Literal>>;

std::string written(const std::vector<LiteralMap>& generators, int32_t varsNum) {
  FILE* file = std::tmpfile();
  {
    OutputBuffer out(fileno(file));
    writeGeneratorFile(out, generators, varsNum);
    EXPECT_TRUE(out.flush());
  }
  std::rewind(file);
  std::string text;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

Pairs sorted(Pairs pairs) {
  pairs.erase(
      std::remove_if(pairs.begin(), pairs.end(), [](const auto& p) { return p.first == p.second; }),
      pairs.end());
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

// Writes, reads back, and compares map by map as sets of pairs. Identity
// maps are left out of the comparison: the reader takes the "[" of an empty
// list "[  ]" for the start of one (empty) generator.
void expectRoundTrip(const std::vector<LiteralMap>& generators, int32_t varsNum) {
  const std::string text = written(generators, varsNum);
  auto source = stringSource(text);
  Result<GeneratorList> back =
      readGeneratorList(*source, "gens.txt", varsNum, [](std::string_view) {});
  ASSERT_TRUE(back.ok()) << back.error().text();
  std::vector<Pairs> expected, actual;
  for (const LiteralMap& m : generators) {
    if (!sorted(m.pairs).empty()) expected.push_back(sorted(m.pairs));
  }
  for (const LiteralMap& m : back->generators) {
    if (!sorted(m.pairs).empty()) actual.push_back(sorted(m.pairs));
  }
  EXPECT_EQ(actual, expected) << text;
}

struct WriteCase {
  const char* name;
  int32_t varsNum;
  std::vector<Pairs> maps;
  const char* text;
};

class GeneratorFileText : public testing::TestWithParam<WriteCase> {};

TEST_P(GeneratorFileText, AsGapPrintsIt) {
  const WriteCase& c = GetParam();
  std::vector<LiteralMap> maps;
  for (const Pairs& p : c.maps) maps.push_back(LiteralMap{p});
  EXPECT_EQ(written(maps, c.varsNum), c.text);
  expectRoundTrip(maps, c.varsNum);
}

INSTANTIATE_TEST_SUITE_P(
    engine, GeneratorFileText,
    testing::Values(WriteCase{"no_generators", 3, {}, "[  ]\n"},
                    WriteCase{"identity", 3, {{}}, "[ () ]\n"},
                    WriteCase{"fixed_points_dropped", 3, {{{2, 2}, {-1, -1}}}, "[ () ]\n"},
                    WriteCase{"swap_with_negations",
                              3,
                              {{{1, 2}, {2, 1}, {-1, -2}, {-2, -1}}, {{3, -3}, {-3, 3}}},
                              "[ (1,2)(4,5), (3,6) ]\n"},
                    // Pairs in any order; each cycle from its smallest vertex, cycles by
                    // that vertex.
                    WriteCase{
                        "cycles_normalised",
                        4,
                        {{{-4, -2}, {3, 1}, {-2, -4}, {1, 2}, {2, 3}, {4, 4}, {-1, -3}, {-3, -1}}},
                        "[ (1,2,3)(5,7)(6,8) ]\n"},
                    WriteCase{"phase_shifts_and_sign_changes",
                              2,
                              {{{1, -2}, {-2, 1}, {2, -1}, {-1, 2}}},
                              "[ (1,4)(2,3) ]\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GeneratorFileRoundTrip, EngineGeneratorsOfPigeonhole) {
  const Formula f = testing_support::pigeonhole(6, 5);
  Result<ExactGraph> g = buildExactGraph(f);
  ASSERT_TRUE(g.ok());
  for (Engine engine : {Engine::Traces, Engine::Bliss}) {
    Result<Detection> d = detectSymmetries(g.value(), engine, {});
    ASSERT_TRUE(d.ok());
    ASSERT_FALSE(d->generators.empty());
    expectRoundTrip(d->generators, f.varsNum);
  }
}

}  // namespace
}  // namespace symbreak
