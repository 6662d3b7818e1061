// symbreak --proof from the command line: the proof beside the other results
// under names with spaces, into a named pipe, next to --stdout; its size in
// the statistics; a folder it cannot be written to, an empty name, and
// symmetries too large for the proof's order each fail and leave no file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "proof/proof_check.hpp"
#include "reading/dimacs_reader.hpp"
#include "support/process.hpp"

namespace {

using testsupport::program;
using testsupport::run;
using testsupport::slurp;
using testsupport::spit;
using testsupport::TempDir;

std::string gencnf(std::vector<std::string> args) {
  args.insert(args.begin(), program("gencnf"));
  testsupport::Run r = run(args);
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

testsupport::Run symbreak(std::vector<std::string> args) {
  args.insert(args.begin(), program("symbreak"));
  return run(args);
}

symbreak::Formula read(const std::string& path) {
  symbreak::Result<symbreak::Formula> f = symbreak::readClauses(path);
  EXPECT_TRUE(f.ok()) << f.error().text();
  return std::move(f.value());
}

// The value of "c KEY: VALUE" on standard error.
std::string statistic(const std::string& err, const std::string& key) {
  const std::string prefix = "c " + key + ": ";
  const size_t at = err.find(prefix);
  if (at == std::string::npos) return "";
  return err.substr(at + prefix.size(), err.find('\n', at) - at - prefix.size());
}

TEST(ProofCli, WrittenBesideTheResultsAndCounted) {
  TempDir dir;
  std::filesystem::create_directory(dir / "a folder");
  const std::string cnf = dir / "a folder/php 5.cnf", proof = dir / "a folder/the proof.pbp";
  spit(cnf, gencnf({"pigeonhole", "5"}));
  testsupport::Run r = symbreak({"--proof", proof, cnf});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = slurp(proof);
  EXPECT_EQ(statistic(r.err, "proof bytes"), std::to_string(text.size()));
  EXPECT_EQ(statistic(r.err, "proof lines"),
            std::to_string(std::count(text.begin(), text.end(), '\n')));
  const prooftest::ProofVerdict v = prooftest::checkProof(read(cnf), text);
  EXPECT_TRUE(v.ok) << v.fault;
  EXPECT_TRUE(testsupport::exists(cnf + ".Sym.cnf"));

  // The same proof with the Sym formula on standard output.
  r = symbreak({"-q", "--stdout", "--proof=" + proof + ".2", cnf});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(slurp(proof + ".2"), text);
  EXPECT_EQ(r.out, slurp(cnf + ".Sym.cnf"));
}

TEST(ProofCli, StreamsIntoANamedPipe) {
  TempDir dir;
  const std::string cnf = dir / "t.cnf", pipe = dir / "proof.fifo";
  spit(cnf, gencnf({"tseitin", "12", "1"}));
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = slurp(pipe); });
  testsupport::Run r = symbreak({"-q", "--proof", pipe, cnf});
  reader.join();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(std::filesystem::status(pipe).type(), std::filesystem::file_type::fifo);
  const prooftest::ProofVerdict v = prooftest::checkProof(read(cnf), received);
  EXPECT_TRUE(v.ok) << v.fault;
}

struct Failure {
  const char* name;
  std::vector<std::string> args;  // before the input; "DIR" stands for the folder
  std::string family;             // gencnf arguments, blank-separated, or "ring N"
  int status;
  std::string message;  // part of standard error
};
void PrintTo(const Failure& f, std::ostream* os) {
  *os << f.name;
}

class ProofFailures : public testing::TestWithParam<Failure> {};

TEST_P(ProofFailures, LeaveNoFile) {
  TempDir dir;
  const std::string cnf = dir / "f.cnf";
  std::vector<std::string> family;
  for (size_t at = 0, next; at < GetParam().family.size(); at = next + 1) {
    next = GetParam().family.find(' ', at);
    if (next == std::string::npos) next = GetParam().family.size();
    family.push_back(GetParam().family.substr(at, next - at));
  }
  if (family[0] == "ring") {  // x1 or x2, x2 or x3, ..., xn or x1
    const int n = std::stoi(family[1]);
    std::string text = "p cnf " + family[1] + " " + family[1] + "\n";
    for (int v = 1; v <= n; ++v)
      text += std::to_string(v) + " " + std::to_string(v % n + 1) + " 0\n";
    spit(cnf, text);
  } else {
    spit(cnf, gencnf(family));
  }
  std::vector<std::string> args;
  for (std::string a : GetParam().args) {
    if (a.rfind("DIR", 0) == 0) a = dir.path() + a.substr(3);
    args.push_back(a);
  }
  args.push_back(cnf);
  testsupport::Run r = symbreak(args);
  EXPECT_EQ(r.status, GetParam().status) << r.err;
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
  EXPECT_EQ(dir.files(), (std::vector<std::string>{"f.cnf"}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProofFailures,
    testing::Values(Failure{"missing_folder",
                            {"--proof", "DIR/none/p.pbp"},
                            "pigeonhole 4",
                            1,
                            "symbreak: error: cannot write"},
                    Failure{
                        "empty_value", {"--proof="}, "pigeonhole 4", 2, "--proof needs a value"},
                    Failure{"with_detect_only",
                            {"--detect-only", "--proof", "DIR/p.pbp"},
                            "pigeonhole 4",
                            2,
                            "--detect-only adds no clauses to prove"},
                    Failure{"same_file_as_the_formula",
                            {"-o", "DIR/x", "--proof", "DIR/x"},
                            "pigeonhole 4",
                            1,
                            "it is also the Sym file of this run"},
                    // a ring of 9000 binary clauses: rotations move all 9000 variables
                    Failure{"order_too_long",
                            {"--proof", "DIR/p.pbp"},
                            "ring 9000",
                            1,
                            "the proof cannot cover symmetries that move 9000 variables together"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
