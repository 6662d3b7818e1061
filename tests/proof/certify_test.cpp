// scripts/certify end to end: an unsatisfiable formula gets one proof of its
// unsatisfiability (checked when VeriPB is on the PATH, else kept and
// pointed to), a satisfiable one a model checked against the input; names
// with spaces and compressed input as users give them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/process.hpp"

namespace {

using testsupport::program;
using testsupport::run;
using testsupport::TempDir;

std::string scriptPath() {
  return testsupport::fixtures() + "/../../scripts/certify";
}

bool haveVeriPb() {
  return run({"sh", "-c", "command -v veripb"}).status == 0;
}

struct CertifyCase {
  const char* name;
  std::string family;  // gencnf arguments, blank-separated
  const char* file;    // the name it is written under
  bool gzip;
  bool unsatisfiable;
  bool endMarker = false;  // a "%" line and a stray "0" after the clauses
};
void PrintTo(const CertifyCase& c, std::ostream* os) {
  *os << c.name;
}

class Certify : public testing::TestWithParam<CertifyCase> {};

TEST_P(Certify, GivesACheckedVerdict) {
  const CertifyCase& c = GetParam();
  TempDir dir;
  const std::string cnf = dir / c.file;
  const std::string make = "{ '" + program("gencnf") + "' " + c.family +
                           (c.endMarker ? "; printf '%%\\n0\\n'" : "") + "; }" +
                           (c.gzip ? " | gzip" : "") + " > '" + cnf + "'";
  ASSERT_EQ(run({"sh", "-c", make}).status, 0);
  const std::string kept = dir / "kept proof.pbp";
  const testsupport::Run r = run({scriptPath(), "-o", kept, cnf}, "", "",
                                 {"SYMBREAK=" + program("symbreak"), "TMPDIR=" + dir.path()});
  if (!c.unsatisfiable) {
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.rfind("s SATISFIABLE (cadical's model satisfies every clause", 0), 0u) << r.out;
  } else if (haveVeriPb()) {
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.rfind("s UNSATISFIABLE (checked by VeriPB", 0), 0u) << r.out;
  } else {
    EXPECT_EQ(r.status, 3) << r.out << r.err;
    EXPECT_EQ(r.out.rfind("s UNSATISFIABLE (not checked: veripb is not on the PATH)", 0), 0u);
    EXPECT_NE(r.out.find("StephanGocht/VeriPB"), std::string::npos);
  }
  std::vector<std::string> expected = {c.file};
  if (c.unsatisfiable) {
    // The kept proof ends with the refutation.
    const std::string proof = testsupport::slurp(kept);
    const std::string end = "\nu >= 1 ;\nc -1\n";
    EXPECT_TRUE(proof.size() > end.size() && proof.substr(proof.size() - end.size()) == end);
    expected.push_back("kept proof.pbp");
  }
  // Nothing beside the input but the kept proof.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir.files(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Certify,
    testing::Values(CertifyCase{"pigeonhole", "pigeonhole 5", "php 5.cnf", false, true},
                    CertifyCase{"tseitin_gz", "tseitin 12 1", "t.cnf.gz", true, true},
                    CertifyCase{"satisfiable", "pigeonhole 5 5", "sat.cnf", false, false},
                    CertifyCase{"end_marker", "pigeonhole 4", "satlib.cnf", false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
