// Compressed inputs read like plain ones, chosen by their magic bytes.
#include "reading/byte_source.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// Standard input a socket that fails once the data sent is read: the peer
// closed with bytes of ours unread, so the next read gives ECONNRESET. A
// read error after a whole member or frame must fail the reading, not pass
// for the end of the input (with what should have followed dropped).
TEST(ByteSource, AReadErrorAfterAWholeMemberIsNoEnd) {
  std::string dir = tempDir();
  std::string plain = dir + "/f.cnf";
  std::ofstream(plain) << "p cnf 3 2\n1 -2 0\n2 3 0\n";
  const char* tools[] = {"cat", "gzip -c", "xz -c", "bzip2 -c", "zstd -q -c"};
  for (const char* tool : tools) {
    SCOPED_TRACE(tool);
    std::string packed = dir + "/packed";
    ASSERT_EQ(std::system((std::string(tool) + " " + plain + " > " + packed).c_str()), 0);
    std::ifstream in(packed, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    ASSERT_EQ(::write(pair[0], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ASSERT_EQ(::write(pair[1], "x", 1), 1);
    ::close(pair[0]);
    const int savedStdin = ::dup(STDIN_FILENO);
    ASSERT_GE(savedStdin, 0);
    ASSERT_EQ(::dup2(pair[1], STDIN_FILENO), STDIN_FILENO);
    ::close(pair[1]);

    Result<std::unique_ptr<ByteSource>> source = openByteSource("-");
    std::string error;
    if (!source) {
      error = source.error().text();
    } else {
      std::vector<char> buffer(1 << 16);
      for (;;) {
        Result<size_t> got = source.value()->read(buffer.data(), buffer.size());
        if (!got) {
          error = got.error().text();
          break;
        }
        if (got.value() == 0) break;
      }
      source.value().reset();
    }
    ::dup2(savedStdin, STDIN_FILENO);
    ::close(savedStdin);
    EXPECT_EQ(error, std::string("<stdin>: ") + std::strerror(ECONNRESET));
  }
  std::system(("rm -rf " + dir).c_str());
}

}  // namespace
}  // namespace symbreak
