// Every program reads its formula once, from whatever it is given: a file,
// "-" (a pipe, or a file, read from where the shell left it), /dev/stdin, a
// named pipe, a process substitution, compressed or not.
// The results must be those of the plain file, byte for byte, and the Sym
// formula must hold the input's clauses -- not only a problem line that
// counts them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "reading/dimacs_reader.hpp"
#include "support/process.hpp"

namespace {

using testsupport::program;
using testsupport::slurp;
using testsupport::spit;
using testsupport::TempDir;

// A pigeonhole formula (5 pigeons, 4 holes) in the untidy form files come in:
// comments between clauses, two clauses on a line, one over two lines.
std::string untidyPigeonhole() {
  testsupport::Run r = testsupport::run({program("gencnf"), "pigeonhole", "4"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string text = "c untidy\n" + r.out;
  text += "c between\n1 2 3 4 0 5 6\n7 8 0\n";
  const size_t p = text.find("p cnf 20 45");
  EXPECT_NE(p, std::string::npos);
  text.replace(p, 11, "p cnf 20 47");
  return text;
}

testsupport::Run shell(const TempDir& dir, const std::string& script) {
  return testsupport::run({"bash", "-c", script}, "", dir.path());
}

// How the formula f.cnf reaches the program: a shell fragment that prefixes
// the command, and the argument that names the input.
struct InputKind {
  const char* name;
  const char* prefix;  // run before the command, e.g. "cat f.cnf |"
  const char* argument;
};
void PrintTo(const InputKind& k, std::ostream* os) {
  *os << k.name;
}

const InputKind kKinds[] = {
    {"file", "", "f.cnf"},
    {"dash_pipe", "cat f.cnf |", "-"},
    {"dev_stdin_pipe", "cat f.cnf |", "/dev/stdin"},
    {"dev_stdin_redirect", "", "/dev/stdin < f.cnf"},
    {"dash_redirect", "", "- < f.cnf"},
    // Standard input a file the shell has read a line of: the formula is
    // what follows, as cat would read it.
    {"dash_redirect_at_an_offset",
     "{ echo 'not a formula'; cat f.cnf; } > off.cnf && { read -r line;", "-; } < off.cnf"},
    {"gzip_redirect_at_an_offset",
     "{ echo 'not a formula'; cat f.cnf.gz; } > off.gz && { read -r line;", "-; } < off.gz"},
    {"named_pipe", "rm -f p.cnf && mkfifo p.cnf && (cat f.cnf > p.cnf &) &&", "p.cnf"},
    {"process_substitution", "", "<(cat f.cnf)"},
    {"gzip_file", "", "f.cnf.gz"},
    {"xz_file", "", "f.cnf.xz"},
    {"bzip2_file", "", "f.cnf.bz2"},
    {"zstd_file", "", "f.cnf.zst"},
    {"gzip_pipe", "gzip -c f.cnf |", "-"},
    {"xz_pipe", "xz -c f.cnf |", "/dev/stdin"},
    {"bzip2_process_substitution", "", "<(bzip2 -c f.cnf)"},
    {"zstd_pipe", "zstd -q -c f.cnf |", "-"},
};

class Streams : public testing::TestWithParam<InputKind> {
 protected:
  void SetUp() override {
    spit(dir / "f.cnf", untidyPigeonhole());
    ASSERT_EQ(
        shell(dir, "gzip -k f.cnf && xz -k f.cnf && bzip2 -k f.cnf && zstd -q -k f.cnf").status, 0);
  }
  // The command with the input of this kind, run in the folder.
  testsupport::Run runWith(const std::string& programAndOptions, const std::string& after = "") {
    const InputKind& k = GetParam();
    return shell(dir,
                 std::string(k.prefix) + " " + programAndOptions + " " + k.argument + " " + after);
  }
  TempDir dir;
};

TEST_P(Streams, SymbreakWritesTheFormulaItRead) {
  const std::string s = program("symbreak");
  testsupport::Run ref = testsupport::run({s, "-q", "--stdout", dir / "f.cnf"});
  ASSERT_EQ(ref.status, 0) << ref.err;
  testsupport::Run r = runWith(s + " -q --stdout");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, ref.out);

  // The same through -o, compressed by its name, with the side files asked
  // for; nothing else appears in the folder.
  r = runWith(s + " -q -o out.cnf.gz --generators gens.txt --sym-only only.cnf");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(shell(dir, "gzip -dc out.cnf.gz").out, ref.out);
  EXPECT_TRUE(testsupport::exists(dir / "gens.txt"));
  EXPECT_TRUE(testsupport::exists(dir / "only.cnf"));
  EXPECT_FALSE(testsupport::exists(dir / "f.cnf.Sym.cnf"));

  // Clause by clause: the input's clauses first, then the new ones.
  auto input = symbreak::readClauses(dir / "f.cnf");
  auto sym = symbreak::readClauses(dir / "out.cnf.gz");
  ASSERT_TRUE(input.ok() && sym.ok());
  ASSERT_GT(sym->clauses.size(), input->clauses.size());
  for (size_t i = 0; i < input->clauses.size(); ++i) {
    auto a = input->clauses[i];
    auto b = sym->clauses[i];
    ASSERT_EQ(std::vector<int>(a.begin(), a.end()), std::vector<int>(b.begin(), b.end()))
        << "clause " << i;
  }
  EXPECT_EQ(testsupport::solve("minisat", dir / "out.cnf.gz"), 20);
}

TEST_P(Streams, VertiformPrintsTheGraphOfWhatItRead) {
  testsupport::Run ref = testsupport::run({program("vertiform"), dir / "f.cnf"});
  ASSERT_EQ(ref.status, 0);
  testsupport::Run r = runWith(program("vertiform"));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, ref.out);
}

INSTANTIATE_TEST_SUITE_P(Table, Streams, testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StreamsLexiguard, ReadsANamedPipeOnceAndWritesBesideIt) {
  TempDir dir;
  const std::string text = untidyPigeonhole();
  spit(dir / "f.cnf", text);
  testsupport::Run gens = testsupport::run({program("symbreak"), "-q", "--detect-only",
                                            "--generators", dir / "gens.txt", dir / "f.cnf"});
  ASSERT_EQ(gens.status, 0) << gens.err;
  const std::string l = program("lexiguard");
  testsupport::Run ref = shell(dir, l + " -f f.cnf -t gens.txt");
  ASSERT_EQ(ref.status, 0) << ref.out;
  // The formula through a named pipe beside it, the list through a process
  // substitution.
  testsupport::Run r =
      shell(dir, "mkfifo p.cnf && (cat f.cnf > p.cnf &) && " + l + " -f p.cnf -t <(cat gens.txt)");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, ref.out);
  EXPECT_EQ(slurp(dir / "p.cnf.Sym.cnf"), slurp(dir / "f.cnf.Sym.cnf"));
  EXPECT_EQ(slurp(dir / "p.cnf.SymOnly.cnf"), slurp(dir / "f.cnf.SymOnly.cnf"));
  EXPECT_EQ(testsupport::solve("minisat", dir / "p.cnf.Sym.cnf"), 20);
  // A compressed formula read from a pipe at /dev/stdin has no folder of the
  // user's to write beside: refused, nothing written under /dev.
  r = shell(dir, "gzip -c f.cnf | " + l + " -f /dev/stdin -t gens.txt");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Fail: Cant write beside a stream (/dev/stdin)\n");
  EXPECT_FALSE(testsupport::exists("/dev/stdin.Sym.cnf"));
}

TEST(StreamsSymbreak, AStreamWithoutANamedOutputIsAUsageError) {
  TempDir dir;
  spit(dir / "f.cnf", untidyPigeonhole());
  for (const char* input : {"-", "/dev/stdin"}) {
    testsupport::Run r = shell(dir, "cat f.cnf | " + program("symbreak") + " " + input);
    EXPECT_EQ(r.status, 2) << input;
    EXPECT_NE(r.err.find("is a stream, with no folder to write beside"), std::string::npos)
        << r.err;
  }
  EXPECT_EQ(dir.files(), std::vector<std::string>{"f.cnf"});
  EXPECT_FALSE(testsupport::exists("/dev/stdin.Sym.cnf"));
  EXPECT_FALSE(testsupport::exists("/dev/stdin.txt"));
}

TEST(StreamsSymbreak, DetectOnlyWritesNothingUnlessAsked) {
  TempDir dir;
  spit(dir / "f.cnf", untidyPigeonhole());
  testsupport::Run r = shell(dir, "cat f.cnf | " + program("symbreak") + " --detect-only -");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("c group size: 2880\n"), std::string::npos) << r.err;
  EXPECT_EQ(dir.files(), std::vector<std::string>{"f.cnf"});
}

TEST(StreamsSymbreak, AnInputThatChangesWhileReadIsNotCopied) {
  // Regular files are read again for the copy only when unchanged; here the
  // file grows between the two readings (a GAP child is slow enough to let a
  // writer in, so the check is what stands between it and a mixed result).
  TempDir dir;
  spit(dir / "f.cnf", untidyPigeonhole());
  testsupport::Run r = shell(dir, "( sleep 0.3; echo '1 0' >> f.cnf ) & " + program("symbreak") +
                                      " -q --engine gap --stdout f.cnf; echo status $?");
  if (r.out.find("status 0") != std::string::npos) GTEST_SKIP() << "the run ended before the write";
  EXPECT_NE(r.err.find("changed while it was being read"), std::string::npos) << r.err;
}

}  // namespace

namespace {

// Through a pipe as from the file, on every family: the same bytes, and the
// solver's answer on the result is its answer on the input.
TEST(StreamsFamilies, PipedResultIsTheFileResultAndKeepsTheAnswer) {
  const std::vector<std::vector<std::string>> families = {
      {"pigeonhole", "6"},           {"pigeonhole", "5", "5"},
      {"clique-colouring", "4"},     {"clique-colouring", "5", "5"},
      {"tseitin", "12", "1"},        {"tseitin", "12", "1", "sat"},
      {"channel-routing", "8", "1"}, {"random3sat", "40", "150", "2"},
      {"block-b", "60", "200", "3"}, {"block-v", "60", "200", "3"},
  };
  TempDir dir;
  for (const auto& family : families) {
    std::vector<std::string> args = {program("gencnf")};
    args.insert(args.end(), family.begin(), family.end());
    testsupport::Run f = testsupport::run(args);
    ASSERT_EQ(f.status, 0) << family[0];
    spit(dir / "f.cnf", f.out);
    testsupport::Run fromFile =
        testsupport::run({program("symbreak"), "-q", "--stdout", dir / "f.cnf"});
    testsupport::Run piped =
        shell(dir, "cat f.cnf | " + program("symbreak") + " -q - --stdout > piped.cnf");
    ASSERT_EQ(fromFile.status, 0) << family[0] << fromFile.err;
    ASSERT_EQ(piped.status, 0) << family[0] << piped.err;
    EXPECT_EQ(slurp(dir / "piped.cnf"), fromFile.out) << family[0];
    EXPECT_EQ(testsupport::solve("cadical", dir / "piped.cnf"),
              testsupport::solve("cadical", dir / "f.cnf"))
        << family[0] << " " << family[1];
  }
}

}  // namespace

namespace {

// A formula in a folder the user may not write to: --stdout and -o
// elsewhere work, and the default (files beside the input) fails cleanly.
// As root permissions do not bind, so the runs drop to the user nobody.
TEST(ReadOnlyFolder, StdoutAndOutputElsewhereWork) {
  TempDir dir;
  const std::string ro = dir / "read only";
  const std::string out = dir / "out";
  std::filesystem::create_directory(ro);
  std::filesystem::create_directory(out);
  spit(ro + "/f.cnf", untidyPigeonhole());
  std::string as = "";
  if (::geteuid() == 0) {
    if (testsupport::run({"setpriv", "--version"}).status != 0) GTEST_SKIP() << "no setpriv";
    as = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
  }
  ASSERT_EQ(shell(dir, "chmod 755 . && chmod 555 'read only' && chmod 777 out").status, 0);
  const std::string s = as + program("symbreak") + " -q ";
  testsupport::Run r = shell(dir, s + "--stdout 'read only/f.cnf' > stdout.cnf");
  EXPECT_EQ(r.status, 0) << r.err;
  r = shell(dir, s + "-o out/f.sym.cnf 'read only/f.cnf'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(slurp(dir / "stdout.cnf"), slurp(out + "/f.sym.cnf"));
  EXPECT_EQ(testsupport::solve("minisat", out + "/f.sym.cnf"), 20);
  r = shell(dir, s + "'read only/f.cnf'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
  shell(dir, "chmod 755 'read only'");
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(ro)) entries += e.exists();
  EXPECT_EQ(entries, 1u) << "nothing left beside the input";
}

}  // namespace
