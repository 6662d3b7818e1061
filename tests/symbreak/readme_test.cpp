// The README is what a newcomer runs: its copy of --help must be the real
// one, and its batch recipe must run from any folder and never take
// symbreak's own results as new inputs. The manual page must describe every
// option --help lists.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/process.hpp"

namespace {

using testsupport::program;
using testsupport::slurp;
using testsupport::TempDir;

std::string readme() {
  return slurp(testsupport::fixtures() + "/../../README.md");
}

std::string manPage(const std::string& program = "symbreak") {
  return slurp(testsupport::fixtures() + "/../../man/" + program + ".1");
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

// The long options named by the manual page's entries: the first line of
// each tagged paragraph (.TP), roff's escaped hyphens read as hyphens.
std::set<std::string> optionsWithAnEntry(const std::string& page) {
  std::set<std::string> named;
  const std::regex option(R"(--([a-z][a-z-]*))");
  std::istringstream lines(page);
  bool tagged = false;
  for (std::string line; std::getline(lines, line); tagged = line == ".TP") {
    if (!tagged) continue;
    const std::string plain = std::regex_replace(line, std::regex(R"(\\-)"), "-");
    for (auto it = std::sregex_iterator(plain.begin(), plain.end(), option);
         it != std::sregex_iterator(); ++it) {
      named.insert((*it)[1]);
    }
  }
  return named;
}

TEST(ManPage, HasAnEntryForEveryOptionOfTheHelpText) {
  testsupport::Run help = testsupport::run({program("symbreak"), "--help"});
  ASSERT_EQ(help.status, 0);
  const std::set<std::string> documented = optionsWithAnEntry(manPage());
  const std::regex option(R"(\n  (?:-[a-z], )?--([a-z][a-z-]*))");
  int listed = 0;
  for (auto it = std::sregex_iterator(help.out.begin(), help.out.end(), option);
       it != std::sregex_iterator(); ++it, ++listed) {
    EXPECT_TRUE(documented.count((*it)[1])) << "man/symbreak.1 has no entry for --" << (*it)[1];
  }
  EXPECT_GT(listed, 10) << "no options found in:\n" << help.out;
}

// A line that starts with a dot is a request to roff: a sentence that
// begins with ".gz" there is swallowed as an unknown macro.
TEST(ManPage, EveryLineThatStartsWithADotIsAMacroOfTheManPackage) {
  const std::set<std::string> macros = {"TH", "SH", "SS", "TP", "PP", "IP", "B",  "I",
                                        "BI", "BR", "IR", "RI", "RS", "RE", "nf", "fi"};
  for (const char* program : {"symbreak", "vertiform", "lexiguard"}) {
    std::istringstream lines(manPage(program));
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
      ++number;
      if (line.empty() || line[0] != '.') continue;
      const std::string name = line.substr(
          1, line.find(' ') == std::string::npos ? std::string::npos : line.find(' ') - 1);
      EXPECT_TRUE(macros.count(name)) << program << ".1:" << number << ": " << line;
    }
  }
}

}  // namespace
