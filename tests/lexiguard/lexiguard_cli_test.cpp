// lexiguard as a user runs it: the option scan, every failure with its
// message and exit status and no output file left behind, and whole runs
// whose Sym files the solvers read and answer as they should.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/process.hpp"

namespace {

using testsupport::exists;
using testsupport::run;
using testsupport::slurp;
using testsupport::spit;
using testsupport::TempDir;

const std::string kUsage = "Usage: lexiguard -f file.cnf -t file.cnf.txt\n\n";
// Symmetric under swapping 1 and 3.
const std::string kSwapCnf = "c example\np cnf 3 2\n1 -2 0\n-2 3 0\n";
const std::string kSwapGens = "[ (1,3)(4,6) ]\n";

testsupport::Run lexiguard(std::vector<std::string> args, const std::string& cwd = "") {
  args.insert(args.begin(), testsupport::program("lexiguard"));
  return run(args, "", cwd);
}

struct ScanCase {
  const char* name;
  std::vector<std::string> args;  // F: the formula, T: its generator list
  bool runs;
};
void PrintTo(const ScanCase& c, std::ostream* os) {
  *os << c.name;
}

class OptionScan : public testing::TestWithParam<ScanCase> {};

TEST_P(OptionScan, UsageOrRun) {
  TempDir dir;
  spit(dir / "f.cnf", kSwapCnf);
  spit(dir / "f.txt", kSwapGens);
  std::vector<std::string> args;
  for (const std::string& a : GetParam().args)
    args.push_back(a == "F" ? "f.cnf" : a == "T" ? "f.txt" : a);
  testsupport::Run r = lexiguard(args, dir.path());
  if (GetParam().runs) {
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(exists(dir / "f.cnf.Sym.cnf"));
  } else {
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    ASSERT_GE(r.err.size(), kUsage.size());
    EXPECT_EQ(r.err.substr(r.err.size() - kUsage.size()), kUsage);
    std::string banner = r.err.substr(0, r.err.find('\n'));
    EXPECT_NE(banner.find("lexiguard"), std::string::npos);
    EXPECT_NE(banner.find("v2"), std::string::npos);
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"f.cnf", "f.txt"}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, OptionScan,
    testing::Values(ScanCase{"nothing", {}, false}, ScanCase{"formula_only", {"-f", "F"}, false},
                    ScanCase{"generators_only", {"-t", "T"}, false},
                    ScanCase{"both", {"-f", "F", "-t", "T"}, true},
                    ScanCase{"other_order", {"-t", "T", "-f", "F"}, true},
                    ScanCase{"value_missing_at_the_end", {"-f", "F", "-t", "T", "-f"}, false},
                    ScanCase{"plain_words_ignored", {"x", "-f", "F", "y", "-t", "T", "z"}, true},
                    ScanCase{"last_value_wins", {"-f", "missing.cnf", "-f", "F", "-t", "T"}, true},
                    ScanCase{"second_character_decides", {"-fx", "F", "-tz", "T"}, true},
                    ScanCase{"unknown_option", {"-f", "F", "-t", "T", "-x"}, false},
                    ScanCase{"lone_dash", {"-", "-f", "F", "-t", "T"}, false},
                    ScanCase{"help", {"-h"}, false},
                    ScanCase{"help_word_with_paths", {"-help", "-f", "F", "-t", "T"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OptionScan, AValueIsExaminedAgain) {
  // "-f -t T": the formula path is "-t", and "-t" then takes T.
  TempDir dir;
  spit(dir / "f.txt", kSwapGens);
  testsupport::Run r = lexiguard({"-f", "-t", "f.txt"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Fail: Input File Open (-t)\n");
}

struct FailCase {
  const char* name;
  std::string cnf;
  std::string gens;
  std::string out;
};
void PrintTo(const FailCase& c, std::ostream* os) {
  *os << c.name;
}

class Failures : public testing::TestWithParam<FailCase> {};

TEST_P(Failures, MessageExitOneNoFile) {
  TempDir dir;
  if (!GetParam().cnf.empty()) spit(dir / "f.cnf", GetParam().cnf);
  if (!GetParam().gens.empty()) spit(dir / "f.txt", GetParam().gens);
  auto before = dir.files();
  testsupport::Run r = lexiguard({"-f", "f.cnf", "-t", "f.txt"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, GetParam().out);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir.files(), before);
}

const std::string kNoVars = "Didnt find Variable number.. error.. exit\n";

INSTANTIATE_TEST_SUITE_P(
    Table, Failures,
    testing::Values(FailCase{"formula_missing", "", kSwapGens, "Fail: Input File Open (f.cnf)\n"},
                    FailCase{"generators_missing", kSwapCnf, "", "Fail: Input File Open (f.txt)\n"},
                    FailCase{"no_problem_line", "1 2 0\n", kSwapGens, kNoVars},
                    FailCase{"zero_variables", "p cnf 0 5\n", kSwapGens, kNoVars},
                    FailCase{"negative_variables", "p cnf -3 1\n", kSwapGens, kNoVars},
                    FailCase{"blank_before_p", " p cnf 3 2\n1 0\n", kSwapGens, kNoVars},
                    FailCase{"other_format", "p wcnf 3 2\np cnf 3 2\n", kSwapGens,
                             "f.cnf:1: the problem line is \"p wcnf\": only \"p cnf\" formulas "
                             "are read\n"},
                    FailCase{"literal_beyond_count", "p cnf 3 2\n1 2 0\n2 4 0\n", kSwapGens,
                             "f.cnf:3: literal 4 exceeds the variable count 3\n"},
                    FailCase{"garbage_in_clause", "p cnf 3 1\n1 two 0\n", kSwapGens,
                             "f.cnf:2: \"two\" is not a literal\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Output, FormatOfBothFiles) {
  TempDir dir;
  spit(dir / "f.cnf", kSwapCnf);
  spit(dir / "f.txt", kSwapGens);
  spit(dir / "f.cnf.Sym.cnf", "old contents that are longer than the new ones\n");
  testsupport::Run r = lexiguard({"-f", dir / "f.cnf", "-t", dir / "f.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(slurp(dir / "f.cnf.SymOnly.cnf"), "p cnf 4 2\n -1 3 0\n 4 0\n");
  EXPECT_EQ(slurp(dir / "f.cnf.Sym.cnf"), "p cnf 4 4\n1 -2 0\n-2 3 0\n\n -1 3 0\n 4 0\n");
  EXPECT_EQ(dir.files(),
            (std::vector<std::string>{"f.cnf", "f.cnf.Sym.cnf", "f.cnf.SymOnly.cnf", "f.txt"}));
}

struct CopyCase {
  const char* name;
  std::string cnf;
  std::string sym;  // the whole Sym file
};
void PrintTo(const CopyCase& c, std::ostream* os) {
  *os << c.name;
}

class CopiesTheFormula : public testing::TestWithParam<CopyCase> {};

TEST_P(CopiesTheFormula, AsSolversReadIt) {
  TempDir dir;
  spit(dir / "f.cnf", GetParam().cnf);
  spit(dir / "f.txt", "[ (1,2)(4,5) ]\n");
  testsupport::Run r = lexiguard({"-f", dir / "f.cnf", "-t", dir / "f.txt"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(slurp(dir / "f.cnf.Sym.cnf"), GetParam().sym);
  for (const char* solver : {"cadical", "minisat", "picosat"}) {
    EXPECT_EQ(testsupport::solve(solver, dir / "f.cnf.Sym.cnf"), 10) << solver;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CopiesTheFormula,
    testing::Values(
        // The SATLIB end marker and what follows it are not copied.
        CopyCase{"end_marker", "p cnf 3 2\n1 2 0\n1 2 -3 0\n%\n0\n",
                 "p cnf 4 4\n1 2 0\n1 2 -3 0\n -1 2 0\n 4 0\n"},
        // The count is the clauses there are, not what the problem line says.
        CopyCase{"true_clause_count", "p cnf 3 9\n1 2 0\n", "p cnf 4 3\n1 2 0\n\n -1 2 0\n 4 0\n"},
        CopyCase{"two_clauses_on_a_line_and_comments", "c a\np cnf 3 2\n1 2 0 -3 0\nc b\n",
                 "p cnf 4 4\n1 2 0 -3 0\n\n -1 2 0\n 4 0\n"},
        CopyCase{"last_clause_without_zero", "p cnf 3 1\n1 2",
                 "p cnf 4 3\n1 2\n0\n -1 2 0\n 4 0\n"},
        CopyCase{"crlf_kept", "p cnf 3 1\r\n1 2 0\r\n", "p cnf 4 3\n1 2 0\r\n\n -1 2 0\n 4 0\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Soundness, OddCycleKeepsTheParityFormulaSatisfiable) {
  // With the largest variable of every cycle left out of the comparison the
  // two generators together would exclude every model.
  TempDir dir;
  spit(dir / "f.cnf", "p cnf 3 4\n1 2 3 0\n1 -2 -3 0\n-1 2 -3 0\n-1 -2 3 0\n");
  spit(dir / "f.txt", "[ (1,2,4,5)(3,6), (2,5)(3,6) ]\n");
  testsupport::Run r = lexiguard({"-f", dir / "f.cnf", "-t", dir / "f.txt"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "==> Phase Shift: 3\n==> Phase Shift: 2\n==> Phase Shift: 3\n");
  for (const char* solver : {"cadical", "minisat", "picosat"}) {
    EXPECT_EQ(testsupport::solve(solver, dir / "f.cnf.Sym.cnf"), 10) << solver;
    EXPECT_EQ(testsupport::solve(solver, dir / "f.cnf.SymOnly.cnf"), 10) << solver;
  }
}

TEST(Soundness, SpuriousGeneratorsAreDroppedAndReported) {
  // GAP's answer for the implication cycle's graph: only the third generator
  // is a symmetry of the formula.
  TempDir dir;
  spit(dir / "f.cnf", "p cnf 3 3\n-1 2 0\n-2 3 0\n-3 1 0\n");
  spit(dir / "f.txt", "Group([ (2,3)(4,6), (1,2)(5,6), (1,4)(2,6)(3,5) ])\n");
  testsupport::Run r = lexiguard({"-f", dir / "f.cnf", "-t", dir / "f.txt"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "==> Phase Shift: 1\n"
            "==> Dropped Generator 1: does not respect negation: -3 -> -1 but 3 -> 2\n"
            "==> Dropped Generator 2: does not respect negation: -3 -> -2 but 3 -> 3\n");
  EXPECT_EQ(slurp(dir / "f.cnf.SymOnly.cnf"), "p cnf 3 1\n -1 0\n");
  // A list saved from another formula of the same size fits nothing here.
  spit(dir / "g.txt", "[ (1,2)(4,5) ]\n");
  r = lexiguard({"-f", dir / "f.cnf", "-t", dir / "g.txt"});
  EXPECT_EQ(r.out.substr(0, 24), "==> Dropped Generator 1:");
  EXPECT_EQ(slurp(dir / "f.cnf.SymOnly.cnf"), "p cnf 3 0\n");
}

TEST(Output, AFailedWriteLeavesEarlierFilesAlone) {
  TempDir dir;
  spit(dir / "f.cnf", kSwapCnf);
  spit(dir / "f.txt", kSwapGens);
  spit(dir / "f.cnf.SymOnly.cnf", "earlier\n");
  std::filesystem::create_directory(dir / "f.cnf.Sym.cnf");  // cannot be replaced by a file
  testsupport::Run r = lexiguard({"-f", dir / "f.cnf", "-t", dir / "f.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Fail: Cant write to " + (dir / "f.cnf.Sym.cnf") + "\n");
  EXPECT_EQ(slurp(dir / "f.cnf.SymOnly.cnf"), "earlier\n");
  EXPECT_EQ(dir.files(),
            (std::vector<std::string>{"f.cnf", "f.cnf.Sym.cnf", "f.cnf.SymOnly.cnf", "f.txt"}));
}

TEST(Output, LongLinesAndLongPaths) {
  TempDir dir;
  std::string name = std::string(200, 'n') + ".cnf";
  std::string sub = dir.path();
  for (int i = 0; i < 6; ++i) {
    sub += "/" + std::string(200, 'd');
    std::filesystem::create_directory(sub);
  }
  std::string clause;
  for (int v = 1; v <= 400000; ++v) clause += std::to_string(v) + " ";
  spit(sub + "/" + name, "p cnf 400000 1\n" + clause + "0\n");
  spit(sub + "/g.txt", "[ (1,2)(400001,400002) ]\n");
  testsupport::Run r = lexiguard({"-f", sub + "/" + name, "-t", sub + "/g.txt"});
  ASSERT_EQ(r.status, 0) << r.out;
  std::string sym = slurp(sub + "/" + name + ".Sym.cnf");
  EXPECT_EQ(sym, "p cnf 400001 3\n" + clause + "0\n\n -1 2 0\n 400001 0\n");
}

}  // namespace
