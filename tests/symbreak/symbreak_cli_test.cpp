// symbreak from the command line: exit statuses and messages, the three
// result files, the output options, compressed input, and on the formula
// families every engine's Sym formula keeps the input's satisfiability and
// lexiguard rebuilds the same files from symbreak's generator file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/process.hpp"

namespace {

using testsupport::exists;
using testsupport::program;
using testsupport::run;
using testsupport::slurp;
using testsupport::spit;
using testsupport::TempDir;

testsupport::Run symbreak(std::vector<std::string> args, const std::string& cwd = "") {
  args.insert(args.begin(), program("symbreak"));
  return run(args, "", cwd);
}

// Declared variables in no clause: one range line in the generator file,
// which lexiguard reads back to the same two formulas; the statistics count
// them and the duplicate clauses.
TEST(Cli, UnusedVariablesAndDuplicatesCostALine) {
  TempDir dir;
  const std::string cnf = dir / "f.cnf";
  spit(cnf, "p cnf 100000000 5\n1 -7 0\n-1 7 0\n7 -1 0\n1 7 9 0\n9 7 1 0\n");
  testsupport::Run r = symbreak({"--order", "natural", cnf});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("c duplicate clauses: 2\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("c unused variables: 99999997\n"), std::string::npos) << r.err;
  EXPECT_EQ(slurp(cnf + ".txt"),
            "[ (1,7)(100000001,100000007) ]\n"
            "# phase shifts of unused variables: 2..6, 8, 10..100000000\n");
  const std::string sym = slurp(cnf + ".Sym.cnf"), symOnly = slurp(cnf + ".SymOnly.cnf");
  r = run({program("lexiguard"), "-f", cnf, "-t", cnf + ".txt"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out,
            "==> Phase Shifts of unused variables: 2..6\n"
            "==> Phase Shifts of unused variables: 8\n"
            "==> Phase Shifts of unused variables: 10..100000000\n");
  EXPECT_EQ(slurp(cnf + ".Sym.cnf"), sym);
  EXPECT_EQ(slurp(cnf + ".SymOnly.cnf"), symOnly);
  // A range that takes in a variable of the formula is not taken on trust.
  spit(cnf + ".txt", "[ ]\n# phase shifts of unused variables: 5..9\n");
  r = run({program("lexiguard"), "-f", cnf, "-t", cnf + ".txt"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "==> Dropped Phase Shifts 5..9: variable 7 occurs in a clause\n");
}

// Writes a family formula with gencnf.
std::string family(const TempDir& dir, const std::string& name, std::vector<std::string> args) {
  args.insert(args.begin(), program("gencnf"));
  testsupport::Run r = run(args);
  EXPECT_EQ(r.status, 0) << r.err;
  spit(dir / name, r.out);
  return dir / name;
}

TEST(Cli, UsageHelpAndVersion) {
  testsupport::Run r = symbreak({});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("symbreak: no input file\n\nusage: symbreak [options] FILE.cnf\n", 0), 0u);
  r = symbreak({"--engine", "x", "f.cnf"});
  EXPECT_EQ(r.status, 2);
  r = symbreak({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("usage: symbreak [options] FILE.cnf\n", 0), 0u);
  EXPECT_EQ(r.err, "");
  r = symbreak({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "symbreak 0.1.0\n");
  // Every program answers --version with the one version; text that cannot
  // be written is a failure, not a success.
  for (const char* name : {"symbreak", "vertiform", "lexiguard"}) {
    r = run({program(name), "--version"});
    EXPECT_EQ(r.status, 0) << name;
    EXPECT_EQ(r.out, std::string(name) + " 0.1.0\n");
    r = run({"bash", "-c", program(name) + " --version > /dev/full"});
    EXPECT_EQ(r.status, 1) << name;
  }
  r = run({program("vertiform"), "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "\nvertiform\nUsage: vertiform file.cnf\n\n");
  EXPECT_EQ(run({"bash", "-c", program("symbreak") + " --help > /dev/full"}).status, 1);
}

TEST(Cli, OutputsOnlyWhereAskedAndCompressedByName) {
  TempDir dir;
  std::string cnf = family(dir, "php.cnf", {"pigeonhole", "4"});
  ASSERT_EQ(symbreak({"-q", cnf}).status, 0);
  const std::vector<std::string> beside = {"php.cnf", "php.cnf.Sym.cnf", "php.cnf.SymOnly.cnf",
                                           "php.cnf.txt"};
  EXPECT_EQ(dir.files(), beside);
  // -o alone writes that file alone; each compressed form decodes to the
  // plain Sym formula.
  const std::pair<const char*, const char*> decoders[] = {
      {".gz", "gzip -dc"}, {".xz", "xz -dc"}, {".bz2", "bzip2 -dc"}, {".zst", "zstd -dc"}};
  for (const auto& [suffix, decoder] : decoders) {
    const std::string out = dir / (std::string("out.cnf") + suffix);
    ASSERT_EQ(symbreak({"-q", "-o", out, cnf}).status, 0);
    testsupport::Run plain = run({"bash", "-c", std::string("cat '") + out + "' | " + decoder});
    EXPECT_EQ(plain.status, 0) << suffix << ": " << plain.err;
    EXPECT_EQ(plain.out, slurp(cnf + ".Sym.cnf")) << suffix;
    std::filesystem::remove(out);
  }
  EXPECT_EQ(dir.files(), beside);
  // The input named like a result: a warning, and the run goes on.
  testsupport::Run r = symbreak({"--detect-only", cnf + ".Sym.cnf"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err.rfind("symbreak: warning: '" + cnf + ".Sym.cnf' is named like a result", 0), 0u)
      << r.err;
  EXPECT_EQ(dir.files(), beside);
}

TEST(Cli, ErrorsExitOneWithOneLineAndNoFiles) {
  TempDir dir;
  testsupport::Run r = symbreak({dir / "missing.cnf"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "symbreak: error: cannot open " + (dir / "missing.cnf") +
                       ": No such file or directory\n");
  spit(dir / "bad.cnf", "p cnf 2 1\n1 3 0\n");
  r = symbreak({"bad.cnf"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "symbreak: error: bad.cnf:2: literal 3 exceeds the variable count 2\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(dir.files(), std::vector<std::string>{"bad.cnf"});
}

TEST(Cli, WritesThreeFilesAndStatistics) {
  TempDir dir;
  std::string cnf = family(dir, "php.cnf", {"pigeonhole", "4"});
  testsupport::Run r = symbreak({cnf});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  for (const char* key :
       {"c variables: 20\n", "c clauses: 45\n", "c graph vertices: ", "c graph edges: ",
        "c generators found: ", "c generators certified: ", "c generators dropped: 0\n",
        "c group size: 2880\n", "c clauses added: ", "c clauses sorting rows: ",
        "c clauses of generator chains: ", "c clauses sorting columns: ", "c auxiliary variables: ",
        "c time read: ", "c time graph: ", "c time detect: ", "c time break: ", "c time write: "}) {
    EXPECT_NE(r.err.find(key), std::string::npos) << key << " in\n" << r.err;
  }
  EXPECT_EQ(dir.files(), (std::vector<std::string>{"php.cnf", "php.cnf.Sym.cnf",
                                                   "php.cnf.SymOnly.cnf", "php.cnf.txt"}));
  EXPECT_EQ(slurp(cnf + ".txt").rfind("[ (", 0), 0u);
  EXPECT_EQ(testsupport::solve("cadical", cnf + ".Sym.cnf"), 20);

  // -q: nothing on standard error; --stdout: the same Sym formula, alone on
  // standard output; -o: the same formula in the named file.
  std::string sym = slurp(cnf + ".Sym.cnf");
  r = symbreak({"-q", "--stdout", cnf});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, sym);
  r = symbreak({"-q", "-o", dir / "out.cnf", cnf});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(slurp(dir / "out.cnf"), sym);
}

TEST(Cli, OutputThroughALinkOrIntoAPipeKeepsThePath) {
  // A link to a file: the file gets the formula, the link stays a link. A
  // named pipe (like /dev/null, no regular file): written in place, never
  // replaced by a regular file.
  TempDir dir;
  std::string cnf = family(dir, "php.cnf", {"pigeonhole", "4"});
  ASSERT_EQ(symbreak({"-q", cnf}).status, 0);
  const std::string sym = slurp(cnf + ".Sym.cnf");
  spit(dir / "real.cnf", "old\n");
  std::filesystem::create_symlink(dir / "real.cnf", dir / "link.cnf");
  ASSERT_EQ(symbreak({"-q", "-o", dir / "link.cnf", cnf}).status, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.cnf"));
  EXPECT_EQ(slurp(dir / "real.cnf"), sym);

  const std::string pipe = dir / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // The reading end is open before symbreak starts, so what it writes is
  // never lost to a pipe nobody has open; a writer end held until symbreak
  // is done keeps the end of the data from coming early.
  const int readEnd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(readEnd, 0);
  const int hold = ::open(pipe.c_str(), O_WRONLY);
  ASSERT_GE(hold, 0);
  ASSERT_EQ(::fcntl(readEnd, F_SETFL, 0), 0);
  std::string received;
  std::thread reader([&] {
    char chunk[4096];
    for (ssize_t n; (n = ::read(readEnd, chunk, sizeof chunk)) > 0;) received.append(chunk, n);
  });
  testsupport::Run r = symbreak({"-q", "-o", pipe, cnf});
  ::close(hold);
  reader.join();
  ::close(readEnd);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(std::filesystem::status(pipe).type(), std::filesystem::file_type::fifo);
  EXPECT_EQ(received, sym);
}

TEST(Cli, CompressedInputKeepsItsName) {
  TempDir dir;
  std::string cnf = family(dir, "php.cnf", {"pigeonhole", "3"});
  ASSERT_EQ(run({"gzip", "-k", cnf}).status, 0);
  testsupport::Run r = symbreak({"-q", cnf + ".gz"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(exists(cnf + ".gz.Sym.cnf"));
  EXPECT_EQ(testsupport::solve("cadical", cnf + ".gz.Sym.cnf"), 20);
  symbreak({"-q", cnf});
  EXPECT_EQ(slurp(cnf + ".gz.Sym.cnf"), slurp(cnf + ".Sym.cnf"));
}

TEST(Cli, TimeLimitAndMaxPositionsStaySound) {
  // Whatever the limits cut, the generators found are symmetries and a
  // prefix of a chain is implied by the whole chain.
  TempDir dir;
  std::string unsat = family(dir, "php.cnf", {"pigeonhole", "7"});
  std::string sat = family(dir, "fit.cnf", {"pigeonhole", "6", "6"});
  for (const char* engine : {"nauty", "traces", "bliss"}) {
    for (const std::string& cnf : {unsat, sat}) {
      testsupport::Run r =
          symbreak({"--engine", engine, "--time-limit", "0.000001", "--max-positions", "3", cnf});
      ASSERT_EQ(r.status, 0) << engine << ": " << r.err;
      EXPECT_EQ(testsupport::solve("cadical", cnf + ".Sym.cnf"), cnf == unsat ? 20 : 10) << engine;
    }
  }
}

TEST(Cli, TimeLimitCutsASearchInsideAnEngine) {
  // Pigeonhole 100 is one component that every engine searches for seconds
  // (bliss 18 s, Traces 3 s, nauty 6 s): the limit has to stop the search
  // itself (bliss has no way to be asked), and every generator that arrived
  // is certified and used, or left out unchecked when the limit passes
  // during breaking (never dropped as a fault).
  TempDir dir;
  std::string cnf = family(dir, "php.cnf", {"pigeonhole", "100"});
  for (const char* engine : {"bliss", "traces", "nauty"}) {
    testsupport::Run r = symbreak({"--engine", engine, "--time-limit", "0.3", cnf});
    ASSERT_EQ(r.status, 0) << engine << ": " << r.err;
    EXPECT_NE(r.err.find("c detection: stopped by the time limit\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("c generators dropped: 0\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("symbreak:"), std::string::npos) << r.err;
    EXPECT_TRUE(exists(cnf + ".Sym.cnf"));
  }
}

TEST(Cli, GapEngineTakesAnyFileName) {
  // The name reaches GAP as data, never through a shell or as GAP code.
  TempDir dir;
  std::string name = "a b;$(touch x)\"'.cnf";
  family(dir, name, {"pigeonhole", "3"});
  testsupport::Run r = symbreak({"-q", "--engine", "gap", name}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.files(), (std::vector<std::string>{name, name + ".Sym.cnf", name + ".SymOnly.cnf",
                                                   name + ".txt"}));
}

struct FamilyCase {
  const char* name;
  std::vector<std::string> gencnf;
  int status;  // 10 satisfiable, 20 unsatisfiable
};
void PrintTo(const FamilyCase& c, std::ostream* os) {
  *os << c.name;
}

class Families : public testing::TestWithParam<FamilyCase> {};

TEST_P(Families, EveryEngineKeepsSatisfiabilityAndLexiguardAgrees) {
  TempDir dir;
  std::string cnf = family(dir, "f.cnf", GetParam().gencnf);
  ASSERT_EQ(testsupport::solve("cadical", cnf), GetParam().status);
  for (const char* engine : {"bliss", "traces", "nauty", "gap"}) {
    // lexiguard compares in the natural order; so does this run.
    testsupport::Run r =
        symbreak({"-q", "--engine", engine, "--max-positions", "0", "--order", "natural", cnf});
    ASSERT_EQ(r.status, 0) << engine << ": " << r.err;
    for (const char* solver : {"cadical", "minisat", "picosat"}) {
      EXPECT_EQ(testsupport::solve(solver, cnf + ".Sym.cnf"), GetParam().status)
          << engine << " " << solver;
    }
    // lexiguard on symbreak's generator file writes the same two formulas.
    std::string sym = slurp(cnf + ".Sym.cnf"), symOnly = slurp(cnf + ".SymOnly.cnf");
    r = run({program("lexiguard"), "-f", cnf, "-t", cnf + ".txt"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("Dropped"), std::string::npos) << r.out;
    EXPECT_EQ(slurp(cnf + ".Sym.cnf"), sym) << engine;
    EXPECT_EQ(slurp(cnf + ".SymOnly.cnf"), symOnly) << engine;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Families,
    testing::Values(FamilyCase{"pigeonhole_5", {"pigeonhole", "5"}, 20},
                    FamilyCase{"pigeons_fit", {"pigeonhole", "5", "5"}, 10},
                    FamilyCase{"clique_colouring_4", {"clique-colouring", "4"}, 20},
                    FamilyCase{"clique_colouring_fits", {"clique-colouring", "5", "5"}, 10},
                    FamilyCase{"tseitin_odd", {"tseitin", "12", "3"}, 20},
                    FamilyCase{"tseitin_even", {"tseitin", "12", "3", "sat"}, 10},
                    FamilyCase{"channel_routing", {"channel-routing", "6", "2"}, 20},
                    FamilyCase{"symmetric_small", {"symmetric", "8", "5"}, 10}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
