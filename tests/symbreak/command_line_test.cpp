// symbreak's option parser: what each option sets, and the usage errors.
#include "symbreak/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace symbreak {
namespace {

Result<CommandLine> parse(std::vector<const char*> args) {
  return parseCommandLine(args);
}

TEST(CommandLine, OptionsSetWhatTheySay) {
  Result<CommandLine> cl = parse({"--engine", "traces", "-o", "out.cnf", "--time-limit=2.5",
                                  "--max-positions", "40", "-q", "f.cnf"});
  ASSERT_TRUE(cl.ok()) << cl.error().message;
  EXPECT_EQ(cl->input, "f.cnf");
  EXPECT_EQ(cl->output, "out.cnf");
  EXPECT_EQ(cl->options.engine, Engine::Traces);
  EXPECT_EQ(cl->options.timeLimitSeconds, 2.5);
  EXPECT_EQ(cl->options.maxPositions, 40u);
  EXPECT_TRUE(cl->quiet);
  EXPECT_FALSE(cl->toStdout);
  EXPECT_EQ(parse({"--stdout", "--engine=gap", "f.cnf"})->options.engine, Engine::Gap);
  EXPECT_EQ(parse({"--help"})->action, CommandLine::Action::Help);
  EXPECT_EQ(parse({"f.cnf", "--version"})->action, CommandLine::Action::Version);
  EXPECT_EQ(parse({"f.cnf"})->options.order, Order::Chosen);
  EXPECT_EQ(parse({"f.cnf"})->options.threads, 0);
  EXPECT_EQ(parse({"--threads", "3", "f.cnf"})->options.threads, 3);
  EXPECT_EQ(parse({"--order", "natural", "f.cnf"})->options.order, Order::Natural);
  EXPECT_EQ(parse({"--order=chosen", "f.cnf"})->options.order, Order::Chosen);
  EXPECT_EQ(parse({"--threads", "0", "f.cnf"})->options.threads, 0);
  // A limit beyond any run is no limit; 0 is none as well.
  for (const char* limit : {"inf", "1e30", "1e400", "0"}) {
    Result<CommandLine> c = parse({"--time-limit", limit, "f.cnf"});
    ASSERT_TRUE(c.ok()) << limit;
    EXPECT_EQ(c->options.timeLimitSeconds, 0) << limit;
  }
  // "-" is standard input; after "--" everything is the input.
  EXPECT_EQ(parse({"-", "--stdout"})->input, "-");
  EXPECT_EQ(parse({"--stdout", "--", "-q"})->input, "-q");
  EXPECT_FALSE(parse({"--stdout", "--", "-q"})->quiet);
  Result<CommandLine> side =
      parse({"-o", "s.cnf.gz", "--generators", "g.txt", "--sym-only", "o.cnf", "f.cnf"});
  ASSERT_TRUE(side.ok()) << side.error().message;
  EXPECT_EQ(side->generators, "g.txt");
  EXPECT_EQ(side->symOnly, "o.cnf");
  EXPECT_FALSE(side->besideInput());
  EXPECT_TRUE(parse({"f.cnf"})->besideInput());
  EXPECT_TRUE(parse({"--detect-only", "f.cnf"})->detectOnly);
  EXPECT_TRUE(parse({"f.cnf"})->options.stabiliserClauses);
  EXPECT_FALSE(parse({"--no-stabiliser", "f.cnf"})->options.stabiliserClauses);
  EXPECT_FALSE(parse({"f.cnf"})->options.trustNumbering);
  EXPECT_TRUE(parse({"--trust-numbering", "f.cnf"})->options.trustNumbering);
}

struct UsageCase {
  const char* name;
  std::vector<const char*> args;
  const char* message;
};
void PrintTo(const UsageCase& c, std::ostream* os) {
  *os << c.name;
}

class UsageErrors : public testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, SayWhatIsWrong) {
  Result<CommandLine> cl = parse(GetParam().args);
  ASSERT_FALSE(cl.ok());
  EXPECT_EQ(cl.error().message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UsageErrors,
    testing::Values(
        UsageCase{"no_input", {"-q"}, "no input file"},
        UsageCase{"two_inputs", {"a.cnf", "b.cnf"}, "one input file only ('a.cnf' and 'b.cnf')"},
        UsageCase{"unknown_option", {"--frobnicate", "f.cnf"}, "unknown option '--frobnicate'"},
        UsageCase{"unknown_engine",
                  {"--engine", "saucy", "f.cnf"},
                  "unknown engine 'saucy' (auto, bliss, traces, nauty or gap)"},
        UsageCase{"missing_value", {"f.cnf", "--engine"}, "option --engine needs a value"},
        UsageCase{"bad_time_limit",
                  {"--time-limit", "soon", "f.cnf"},
                  "--time-limit needs a number of seconds, not 'soon'"},
        UsageCase{"negative_time_limit",
                  {"--time-limit", "-1", "f.cnf"},
                  "--time-limit needs a number of seconds, not '-1'"},
        UsageCase{"bad_order",
                  {"--order", "random", "f.cnf"},
                  "unknown order 'random' (chosen or natural)"},
        UsageCase{"bad_max_positions",
                  {"--max-positions", "-3", "f.cnf"},
                  "--max-positions needs a whole number, not '-3'"},
        UsageCase{"max_positions_with_a_blank",
                  {"--max-positions", " -1", "f.cnf"},
                  "--max-positions needs a whole number, not ' -1'"},
        UsageCase{"too_many_threads",
                  {"--threads=257", "f.cnf"},
                  "--threads needs a whole number from 0 to 256, not '257'"},
        UsageCase{"nan_time_limit",
                  {"--time-limit", "nan", "f.cnf"},
                  "--time-limit needs a number of seconds, not 'nan'"},
        UsageCase{"time_limit_with_a_blank",
                  {"--time-limit", " 5", "f.cnf"},
                  "--time-limit needs a number of seconds, not ' 5'"},
        UsageCase{
            "switch_with_a_value", {"--stdout=yes", "f.cnf"}, "option --stdout takes no value"},
        UsageCase{"detect_only_and_output",
                  {"--detect-only", "-o", "x.cnf", "f.cnf"},
                  "--detect-only writes no formula (no -o, --stdout or --sym-only with it)"},
        UsageCase{"side_file_beside_the_input",
                  {"--generators", "g.txt", "f.cnf"},
                  "--generators and --sym-only go with -o, --stdout or --detect-only"},
        UsageCase{"output_and_stdout",
                  {"-o", "x.cnf", "--stdout", "f.cnf"},
                  "-o and --stdout exclude each other"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace symbreak
