// The README is what a newcomer runs: its copy of --help must be the real
// one, and its batch recipe must run from any folder and never take
// symbreak's own results as new inputs.
#include <gtest/gtest.h>

#include <string>

#include "support/process.hpp"

namespace {

using testsupport::program;
using testsupport::slurp;
using testsupport::TempDir;

std::string readme() {
  return slurp(testsupport::fixtures() + "/../../README.md");
}

TEST(Readme, ShowsTheRealHelpText) {
  testsupport::Run help = testsupport::run({program("symbreak"), "--help"});
  ASSERT_EQ(help.status, 0);
  EXPECT_NE(readme().find("```\n" + help.out + "```\n"), std::string::npos)
      << "README's copy of symbreak --help differs from:\n"
      << help.out;
}

TEST(Readme, BatchRecipeRunTwiceGivesThreeFilesPerFormula) {
  const std::string text = readme();
  const std::string begin = "<!-- batch recipe -->\n```sh\n";
  const size_t from = text.find(begin);
  const size_t to = text.find("```\n<!-- end batch recipe -->");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  std::string recipe = text.substr(from + begin.size(), to - from - begin.size());
  // The recipe's first line names the program; here it is the one built.
  recipe = "SYMBREAK='" + program("symbreak") + "'\n" + recipe.substr(recipe.find('\n') + 1);

  TempDir dir;
  for (int i = 0; i < 7; ++i) {
    testsupport::Run f =
        testsupport::run({program("gencnf"), "pigeonhole", std::to_string(3 + i % 3)});
    ASSERT_EQ(f.status, 0);
    testsupport::spit(dir / ("f " + std::to_string(i) + ".cnf"), f.out);  // a blank in the name
  }
  for (int round = 0; round < 2; ++round) {
    testsupport::Run r = testsupport::run({"bash", "-c", recipe}, "", dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.files().size(), 7u * 4) << "round " << round;
  }
}

}  // namespace
