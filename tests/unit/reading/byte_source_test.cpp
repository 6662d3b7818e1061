// Compressed inputs read like plain ones, chosen by their magic bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "reading/dimacs_reader.hpp"

namespace symbreak {
namespace {

std::string tempDir() {
  char pattern[] = "/tmp/symbreak-test-XXXXXX";
  return mkdtemp(pattern);
}

TEST(ByteSource, CompressedFormulasReadLikePlainOnes) {
  std::string dir = tempDir();
  std::string plain = dir + "/f.cnf";
  std::ofstream(plain) << "c x\np cnf 3 2\n1 -2 0\n2 3 0\n";
  const char* tools[] = {"gzip -k -c", "xz -k -c", "bzip2 -k -c"};
  for (const char* tool : tools) {
    // The name says nothing: the content decides.
    std::string packed = dir + "/packed.cnf";
    std::string command = std::string(tool) + " " + plain + " > " + packed;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Result<Formula> f = readClauses(packed);
    ASSERT_TRUE(f.ok()) << tool << ": " << f.error().text();
    EXPECT_EQ(f->clauses.size(), 2u) << tool;
    EXPECT_EQ(f->clauses[1][1], 3) << tool;
  }
  std::string twice = dir + "/twice.cnf.gz";
  std::system(("(gzip -c " + plain + "; echo '1 0' | gzip -c) > " + twice).c_str());
  Result<Formula> f = readClauses(twice);
  ASSERT_TRUE(f.ok()) << f.error().text();
  EXPECT_EQ(f->clauses.size(), 3u);
  std::system(("head -c 20 " + dir + "/packed.cnf > " + dir + "/cut.cnf").c_str());
  EXPECT_FALSE(readClauses(dir + "/cut.cnf").ok());
  std::system(("rm -rf " + dir).c_str());
}

TEST(ByteSource, MissingFileGivesTheSystemReason) {
  Result<Formula> f = readClauses("/nonexistent/f.cnf");
  ASSERT_FALSE(f.ok());
  EXPECT_EQ(f.error().text(), "/nonexistent/f.cnf: No such file or directory");
}

}  // namespace
}  // namespace symbreak
