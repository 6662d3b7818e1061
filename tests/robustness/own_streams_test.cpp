// Results that meet symbreak's own standard streams, as a shell sets them
// up: standard output appended to the input, two results on one pipe,
// standard input redirected from a file. Each is refused before anything
// is read, and the input stays as it was -- never a formula grown into
// itself or results named "-" in the working folder (an output named "-" is
// standard output).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process.hpp"

namespace {

using testsupport::TempDir;

struct OwnStreamCase {
  const char* name;
  std::string script;              // run by bash in a folder holding f.cnf; $S is symbreak
  int status;                      // symbreak's exit status (the script ends with it)
  const char* message;             // part of standard error; "" for none
  std::vector<std::string> files;  // the folder afterwards
};
void PrintTo(const OwnStreamCase& c, std::ostream* os) {
  *os << c.name;
}

class OwnStreams : public testing::TestWithParam<OwnStreamCase> {};

TEST_P(OwnStreams, RefusedBeforeAnythingIsWritten) {
  const OwnStreamCase& c = GetParam();
  TempDir dir;
  testsupport::Run made = testsupport::run({testsupport::program("gencnf"), "pigeonhole", "4"});
  ASSERT_EQ(made.status, 0);
  testsupport::spit(dir / "f.cnf", made.out);
  testsupport::Run r = testsupport::run(
      {"bash", "-c", "S=" + testsupport::program("symbreak") + "; " + c.script}, "", dir.path());
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  EXPECT_EQ(testsupport::slurp(dir / "f.cnf"), made.out) << "the input changed";
  EXPECT_EQ(dir.files(), c.files);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OwnStreams,
    testing::Values(
        OwnStreamCase{"stdout_also_named_as_generator_file",
                      "\"$S\" -q --stdout --generators /dev/stdout f.cnf > out",
                      1,
                      "cannot write /dev/stdout: it is also the generator file of this run",
                      {"f.cnf", "out"}},
        OwnStreamCase{"stdout_appended_to_the_input",
                      "\"$S\" -q --stdout f.cnf >> f.cnf",
                      1,
                      "cannot write /dev/stdout: it is the input",
                      {"f.cnf"}},
        OwnStreamCase{"two_names_of_one_pipe",
                      "{ \"$S\" -q -o /dev/stdout --generators /dev/fd/1 f.cnf; echo $? > st; } "
                      "| cat > out; exit $(cat st)",
                      1,
                      "cannot write /dev/stdout: it is also the generator file of this run",
                      {"f.cnf", "out", "st"}},
        OwnStreamCase{"stdin_from_a_file_without_an_output",
                      "\"$S\" - < f.cnf",
                      2,
                      "the input is standard input, with no folder to write beside",
                      {"f.cnf"}},
        OwnStreamCase{"stdin_from_a_file_appended_to",
                      "\"$S\" -q --stdout - < f.cnf >> f.cnf",
                      1,
                      "cannot write /dev/stdout: it is the input",
                      {"f.cnf"}},
        OwnStreamCase{"stdin_from_a_file_to_stdout",
                      "\"$S\" -q --stdout - < f.cnf > out",
                      0,
                      "",
                      {"f.cnf", "out"}},
        // An output named "-" is standard output, never a file of that name.
        OwnStreamCase{"dash_output_is_stdout",
                      "\"$S\" -q -o - f.cnf > a && \"$S\" -q --stdout f.cnf > b && cmp a b",
                      0,
                      "",
                      {"a", "b", "f.cnf"}},
        OwnStreamCase{"dash_generators_beside_a_named_output",
                      "\"$S\" -q -o s.cnf --generators - f.cnf > g && grep -q '^\\[ (' g",
                      0,
                      "",
                      {"f.cnf", "g", "s.cnf"}},
        OwnStreamCase{"dash_generators_and_stdout",
                      "\"$S\" -q --stdout --generators - f.cnf > out",
                      1,
                      "cannot write /dev/stdout: it is also the generator file of this run",
                      {"f.cnf", "out"}},
        OwnStreamCase{"dash_twice",
                      "\"$S\" -q -o - --sym-only - f.cnf > out",
                      1,
                      "cannot write /dev/stdout: it is also the SymOnly file of this run",
                      {"f.cnf", "out"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
