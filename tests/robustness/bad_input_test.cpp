// Bad input, one table across vertiform, lexiguard and symbreak: truncated
// and compressed-and-truncated files, garbage bytes, numbers past 32 bits,
// literals past the count, a problem line with 2,000,000,000 variables,
// generator lists that leave the graph or lose their brackets, missing,
// unreadable and directory inputs, outputs that cannot be written, and a
// full disk. Every row: the documented message and exit status; memory
// bounded (1 GiB of address space, 200 MB resident); files that were there
// before (earlier results included) exactly as they were, and nothing new
// beside them unless the run succeeds.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "generators/generator_list.hpp"
#include "robustness/limited_run.hpp"
#include "support/process.hpp"

namespace {

using testsupport::TempDir;

// The set-up loop compares this marker and kFixture with the whole content, but treats kLink,
// kOthersLink and kCommas as prefixes whose remainder is a link target or a count. Ordinary file
// content must therefore not begin with one of them.
const std::string kDir = "<dir>";                    // file content: make a directory
const std::string kFixture = "<fixture>";            // file content: copy fixtures/robustness/NAME
// snapshot() uses this prefix as well, so a link and a regular file that happens to hold the
// target's name as its text compare as different.
const std::string kLink = "<link>";                  // file content: a symbolic link to the rest
// Not matched by a test for kLink: the two agree on "<link" and then differ, ">" against a space,
// so the order in which they are tested does not matter.
const std::string kOthersLink = "<link of nobody>";  // the same, owned by the user nobody
// File content: "[ ", as many commas as the number that follows, " ]" (made
// when the row runs: the table is copied into every test).
const std::string kCommas = "<commas>";
// Swapping 1 and 3 turns the first clause, 1 -2, into the second, -2 3, and back, so there is
// exactly one symmetry for the programs to find or accept.
const std::string kCnf = "p cnf 3 2\n1 -2 0\n-2 3 0\n";  // symmetric under 1 <-> 3
// That symmetry as cycles of graph vertices. With n = 3 variables, vertices 1..3 are the positive
// literals and 4..6 their negations (vertex v + 3 is -v), so (1,3) needs (4,6) beside it to
// respect negation.
const std::string kList = "[ (1,3)(4,6) ]\n";
// What lexiguard prints for garbage in the formula. vertiform and symbreak meet the same bytes
// with "clause before the problem line", so this text cannot be shared with their rows.
const std::string kNoVars = "Didnt find Variable number.. error.. exit\n";
// The single clause is binary and adds no vertex, so a graph would need 2 * 2000000000 =
// 4000000000 vertices. vertiform must refuse that, while lexiguard and symbreak must succeed
// within the memory bounds, since only two variables are in use.
const std::string kHuge = "p cnf 2000000000 1\n1 2 0\n";
// The header counts one auxiliary variable (4) and two added clauses: 2 + 2 = 4. Clause -1 3
// forbids 1 true with 3 false, which keeps one of each pair of assignments that the swap
// exchanges. The blank line and the leading spaces are part of the exact output compared.
const std::string kSym = "p cnf 4 4\n1 -2 0\n-2 3 0\n\n -1 3 0\n 4 0\n";  // kCnf broken
// Holds the file name f.txt, so only rows whose list has that name can use it; the /dev/zero row
// builds its own from the same constant. Taking the wording from the program's header keeps the
// table in step with it.
const std::string kNoList = std::string("f.txt: ") + symbreak::kNotAGeneratorList + "\n";
// A warning and not a failure: the row with only commas still exits 0 and writes its results. In
// lexiguard's full-disk row it comes before the failure message on the same stream.
const std::string kEmptyList = "==> Warning: the generator list is empty; no clauses are added\n";
// Has neither the "f.cnf:1: " in front nor the newline at the end, because lexiguard's row adds
// them directly and symbreak's goes through sb().
const std::string kMalformedHeader =
    "malformed problem line (expected \"p cnf VARIABLES CLAUSES\")";

// Plain: a private folder. FullDisk: a 160 KiB tmpfs. NotRoot: skipped as
// root. Sticky: a folder with mode 1777, as /tmp (links of nobody need
// root to make). Limited: only where the address-space limit holds (not
// in sanitizer builds).
enum class Where { Plain, FullDisk, NotRoot, Sticky, Limited };

// Rows fill this by position. The members with defaults come last, so a row that needs a late one
// must spell out those before it: the mode row gives true, Where::Plain and "" only to reach 0600.
struct BadInput {
  const char* name;
  const char* program;
  // Made in the order given. The first entry is taken as the input formula: the earlier results
  // are named after it, so a formula must come before its generator list. Content with zero bytes
  // needs a std::string with an explicit length, since construction from a plain literal stops at
  // the first zero.
  std::vector<std::pair<std::string, std::string>> files;  // created in the working folder
  // Without the program itself, which the test puts in front. File names are relative to the
  // working folder, so the expected messages can quote them without knowing the temporary path.
  std::vector<std::string> args;
  int status;
  // Both streams are checked in every row that runs, and an empty string means the stream must
  // stay empty, not that it is ignored.
  std::string out, err;   // exact, or after "~" exact alternatives separated by "|"
  bool succeeds = false;  // exit 0: the results are written (and replace the earlier ones)
  Where where = Where::Plain;
  std::string streamsBefore = "";  // standard output and error opened for appending to this
  // Only the files that the test itself writes as earlier results get this mode. The 0600 row
  // shows that a run does not widen the permissions of a private result when it replaces it.
  mode_t earlierMode = 0644;       // of the earlier results; the new ones must keep it
};
// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in its
// messages; without it, it would fall back to dumping the bytes of the struct.
void PrintTo(const BadInput& c, std::ostream* os) {
  *os << c.name;
}

// Exact, or after "^" a prefix, or after "~" exact alternatives.
bool matches(const std::string& got, const std::string& want) {
  // Needed where the output goes on with text that the row does not fix: the run that writes to
  // its own standard error has further statistics after "c variables: 3".
  if (!want.empty() && want[0] == '^') return got.starts_with(want.substr(1));
  // An empty expectation ends here too, and matches only empty output.
  if (want.empty() || want[0] != '~') return got == want;
  // Walks through the alternatives, starting after the "~". For "~a|b" the first pass finds the
  // bar at 2 and compares "a"; the second starts at 3, finds no bar and compares "b". There is no
  // escape for "|", so an alternative cannot contain one.
  for (size_t from = 1;;) {
    size_t bar = want.find('|', from);
    // The last alternative has no bar behind it and runs to the end of the string, hence npos as
    // the length there instead of a difference.
    if (want.substr(from, bar == std::string::npos ? std::string::npos : bar - from) == got)
      return true;
    // Tested after the comparison, so that the last alternative is still tried before the answer
    // is no.
    if (bar == std::string::npos) return false;
    from = bar + 1;
  }
}

// Every entry of a folder: name -> contents ("<dir>" for a folder, "<link>"
// and its target for a symbolic link).
std::map<std::string, std::string> snapshot(const std::string& dir) {
  // An ordered map makes two snapshots comparable with ==, whatever order the directory iterator
  // delivers the entries in.
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    // Links must be sorted out first: is_directory() and reading both follow them, and the table
    // has links to nothing and links in a loop, which lead to no file. Recording the target also
    // shows when a link was replaced by a file.
    if (e.is_symlink()) {
      files[e.path().filename()] = kLink + std::filesystem::read_symlink(e.path()).string();
    } else {
      // Subfolders are recorded by their presence alone; their entries are not walked.
      files[e.path().filename()] = e.is_directory() ? kDir : testsupport::slurp(e.path());
    }
  }
  return files;
}

// The names come out sorted, as the map keeps them, so two of these lists can be compared
// directly. Used for runs that succeed, where contents are expected to change but the set of names
// is not.
std::vector<std::string> names(const std::map<std::string, std::string>& files) {
  std::vector<std::string> out;
  for (const auto& [name, contents] : files) out.push_back(name);
  return out;
}

// Clause lines enough to fill a small disk with the Sym copy of a formula.
std::string largeFormula() {
  // The text is 105,802 bytes, 26 pages of 4 KiB, while the small disk of 160 KiB has 40. The
  // input fits, but the 14 pages left, fewer still with the earlier results, cannot take a second
  // copy of it.
  std::string text = "p cnf 9000 9000\n";
  // The remainder closes the chain into a ring: variable 8999 is paired with 9000, and 9000 with
  // 9000 % 9000 + 1 = 1. No literal exceeds the declared count, and each variable stands in
  // exactly two clauses.
  for (int v = 1; v <= 9000; ++v)
    text += std::to_string(v) + " " + std::to_string(v % 9000 + 1) + " 0\n";
  return text;
}

// No state is shared between rows: each one is a test of its own with its own temporary folder.
class BadInputs : public testing::TestWithParam<BadInput> {};

// The order is fixed: decide on skipping, build the folder, take a snapshot, run the program, take
// a second snapshot, unmount, and only then compare. All that the comparisons need is held in
// memory by then, so they do not depend on the small disk still being there.
TEST_P(BadInputs, MessageStatusAndFilesLeftAlone) {
  const BadInput& c = GetParam();
  // The effective user counts, since that is what the kernel checks when a file is opened. For
  // root the open would succeed and the expected message would never appear.
  if (c.where == Where::NotRoot && geteuid() == 0) {
    GTEST_SKIP() << "running as root: permission bits do not stop root from reading";
  }
  // The row that uses this expects the xz decoder to run out of memory, which takes the
  // address-space limit to bring about.
  if (c.where == Where::Limited && robustness::kSanitized) {
    GTEST_SKIP() << "sanitizer build: no address-space limit";
  }
  // Null when the system has no such user. The result points to storage owned by the C library, so
  // it is not freed, and a later getpwnam call may overwrite it.
  const passwd* nobody = getpwnam("nobody");
  // This check also guards the use of nobody->pw_uid further down: the row with a link of nobody
  // is marked Sticky, so it does not get there with a null pointer.
  if (c.where == Where::Sticky && (geteuid() != 0 || nobody == nullptr)) {
    GTEST_SKIP() << "a link owned by another user needs root and the user nobody";
  }
  TempDir dir;
  std::string work = dir.path();
  bool mounted = false;
  if (c.where == Where::FullDisk) {
    // The disk is mounted on a subfolder, so the temporary folder itself stays on its usual file
    // system.
    work = dir / "small-disk";
    std::filesystem::create_directory(work);
    // Mounting needs privileges that a normal user or a container often lacks, so a refusal skips
    // the row instead of failing it. The flag also tells the end of the test whether there is
    // anything to unmount.
    mounted = mount("tmpfs", work.c_str(), "tmpfs", 0, "size=160k") == 0;
    if (!mounted) GTEST_SKIP() << "cannot mount a small tmpfs here (" << strerror(errno) << ")";
  }
  if (c.where == Where::Sticky) {
    work = dir / "sticky";
    std::filesystem::create_directory(work);
    // A separate chmod is needed: create_directory sets no sticky bit and its permissions are cut
    // by the umask, while chmod sets exactly the bits given.
    chmod(work.c_str(), 01777);
  }
  for (const auto& [name, contents] : c.files) {
    if (contents == kDir) {
      std::filesystem::create_directory(work + "/" + name);
    } else if (contents.starts_with(kLink)) {
      // The target is stored as written and need not exist, which is what makes dangling links and
      // loops possible; "<link>nowhere.cnf" becomes a link to "nowhere.cnf". A relative target is
      // resolved from the folder that holds the link.
      std::filesystem::create_symlink(contents.substr(kLink.size()), work + "/" + name);
    } else if (contents.starts_with(kCommas)) {
      // The row gives 16 << 20, so 16,777,216 commas and a file of 16,777,221 bytes with the
      // brackets, spaces and newline. Only the short marker travels with the table.
      const size_t count = std::stoull(contents.substr(kCommas.size()));
      testsupport::spit(work + "/" + name, "[ " + std::string(count, ',') + " ]\n");
    } else if (contents.starts_with(kOthersLink)) {
      const std::string path = work + "/" + name;
      std::filesystem::create_symlink(contents.substr(kOthersLink.size()), path);
      // lchown changes the owner of the link itself; chown would follow it and give the target
      // away instead. If this fails the row would test an ordinary link, so the test stops here.
      ASSERT_EQ(lchown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0) << strerror(errno);
    } else if (contents == kFixture) {
      // The name in the row is also the name of the fixture, so it must match a file in that
      // folder exactly.
      std::filesystem::copy_file(testsupport::fixtures() + "/robustness/" + name,
                                 work + "/" + name);
    } else {
      testsupport::spit(work + "/" + name, contents);
    }
    // Has to come after the writing, as the permissions are taken away from every file the row
    // lists. The earlier results are made later and keep their own mode.
    if (c.where == Where::NotRoot) chmod((work + "/" + name).c_str(), 0);
  }
  // Earlier results of the first input, unless the row makes them itself.
  if (!c.files.empty()) {
    // These files give both outcomes something to show: a failed run must leave them untouched,
    // and a successful one must replace them without adding names to the folder. A row without
    // files, such as the missing input, gets none.
    for (const char* suffix : {".Sym.cnf", ".SymOnly.cnf", ".txt"}) {
      std::string name = c.files[0].first + suffix;
      bool given = false;
      // A row may put something of its own at a result's name, such as a folder or a planted link.
      // Writing there would fail, or would go through the link into its target and spoil what the
      // row sets up.
      for (const auto& f : c.files) given = given || f.first == name;
      if (!given) {
        testsupport::spit(work + "/" + name, "earlier results\n");
        // Set explicitly, so that the mode compared after the run does not depend on the umask
        // under which the tests were started.
        chmod((work + "/" + name).c_str(), c.earlierMode);
      }
    }
  }
  // Taken after the last set-up step and right before the run, so that any difference found later
  // comes from the program.
  auto before = snapshot(work);

  // The row is const, so its arguments are copied before the program's path goes in front as
  // argv[0].
  std::vector<std::string> argv = c.args;
  argv.insert(argv.begin(), testsupport::program(c.program));
  // 1 << 30 is 1,073,741,824 bytes, the 1 GiB of address space. The working folder goes along so
  // that the relative names in the arguments resolve there.
  robustness::LimitedRun r = robustness::runLimited(argv, work, rlim_t{1} << 30, c.streamsBefore);
  // Must happen before the unmounting, because the files on a tmpfs vanish with it.
  auto after = snapshot(work);
  // snapshot() holds no permissions, so they are collected separately, and for the same reason
  // also before the unmounting.
  std::map<std::string, mode_t> modes;
  for (const auto& [name, contents] : after) {
    struct stat st;
    // lstat looks at a link itself and not at its target. The mask 07777 drops the file type and
    // keeps the permission, set-user-ID, set-group-ID and sticky bits, so the value compares
    // directly with a mode such as 0644.
    if (lstat((work + "/" + name).c_str(), &st) == 0) modes[name] = st.st_mode & 07777;
  }
  // A mounted folder is busy and cannot be removed, so this comes before the temporary folder goes
  // out of scope. A new early return between mounting and this line would leave the disk behind.
  if (mounted) umount(work.c_str());

  // The checks from here on are EXPECTs, so one failing run reports its status, messages, memory
  // and files together.
  EXPECT_EQ(r.run.status, c.status) << r.run.out << r.run.err;
  EXPECT_TRUE(matches(r.run.out, c.out)) << "stdout: " << r.run.out;
  EXPECT_TRUE(matches(r.run.err, c.err)) << "stderr: " << r.run.err;
  // Counted in KiB, so the bound is 204,800. This is what catches storage per declared variable:
  // for two billion of them even one bit each takes 250,000,000 bytes, about 238 MiB.
  EXPECT_LT(r.peakKb, 200 * 1024) << "peak resident memory";
  // A succeeding row must list at least one file, because the names of the results are built from
  // files[0].
  if (c.succeeds) {
    // Equal lists are the right demand even though results were written: their names were all
    // taken before the run, by earlier results or by the row's own files. A leftover temporary
    // file would show up as an extra name.
    EXPECT_EQ(names(after), names(before));  // replaced in place, no temporary file left
    for (const char* suffix : {".Sym.cnf", ".SymOnly.cnf", ".txt"}) {
      const std::string name = c.files[0].first + suffix;
      // Picks the files that the test wrote itself; one supplied by the row, such as f.txt, has
      // other contents and no promised mode. Asking count() first keeps at() from throwing.
      if (before.count(name) != 0 && before.at(name) == "earlier results\n") {
        // For a result that has disappeared, modes[name] creates an entry of 0, which differs from
        // the expected mode and so fails as well.
        EXPECT_EQ(modes[name], c.earlierMode) << name;
      }
    }
  } else {
    // Stricter than for success: names, contents and link targets must all be the same, so a
    // half-written result, a replaced link or a forgotten temporary file each fails the row.
    EXPECT_EQ(after, before);
  }
}

// Builds the complete standard error of a failing symbreak run, newline included, as the
// comparison is exact. The other two programs report their failures on standard output without
// this prefix, so their rows do not use it.
std::string sb(const std::string& message) {
  return "symbreak: error: " + message + "\n";
}

// The lambda at the end turns a row's name into the test's name, so names must be unique and made
// of letters, digits and underscores. They begin with the program's name, which lets a filter such
// as *symbreak_* run one program's rows.
INSTANTIATE_TEST_SUITE_P(
    Table, BadInputs,
    testing::Values(
        // vertiform: everything on standard output.
        BadInput{"vertiform_missing_file",
                 "vertiform",
                 {},
                 {"f.cnf"},
                 1,
                 "Fail: Input File Open (f.cnf)\n",
                 ""},
        BadInput{"vertiform_directory",
                 "vertiform",
                 {{"d.cnf", kDir}},
                 {"d.cnf"},
                 1,
                 "Fail: Input File Open (d.cnf)\n",
                 ""},
        BadInput{"vertiform_unreadable",
                 "vertiform",
                 {{"f.cnf", kCnf}},
                 {"f.cnf"},
                 1,
                 "Fail: Input File Open (f.cnf)\n",
                 "",
                 false,
                 Where::NotRoot},
        BadInput{"vertiform_truncated_gzip",
                 "vertiform",
                 {{"truncated.cnf.gz", kFixture}},
                 {"truncated.cnf.gz"},
                 1,
                 "truncated.cnf.gz: truncated gzip data\n",
                 ""},
        // Cut where the decoder has already given part of a clause: the
        // truncation is the reason, not the half token it left.
        BadInput{"vertiform_truncated_xz",
                 "vertiform",
                 {{"truncated.cnf.xz", kFixture}},
                 {"truncated.cnf.xz"},
                 1,
                 "truncated.cnf.xz: truncated xz data\n",
                 ""},
        BadInput{"vertiform_truncated_bzip2",
                 "vertiform",
                 {{"truncated.cnf.bz2", kFixture}},
                 {"truncated.cnf.bz2"},
                 1,
                 "truncated.cnf.bz2: truncated bzip2 data\n",
                 ""},
        BadInput{"vertiform_truncated_clause",
                 "vertiform",
                 {{"f.cnf", "p cnf 3 2\n1 -2 0\n-2 -"}},
                 {"f.cnf"},
                 1,
                 "f.cnf:3: \"-\" is not a literal\n",
                 ""},
        BadInput{"vertiform_garbage_bytes",
                 "vertiform",
                 {{"f.cnf", std::string("\x00\x01\xff\xfe p cnf", 10)}},
                 {"f.cnf"},
                 1,
                 "f.cnf:1: clause before the problem line\n",
                 ""},
        BadInput{"vertiform_literal_beyond_count",
                 "vertiform",
                 {{"f.cnf", "p cnf 3 2\n1 2 0\n2 4 0\n"}},
                 {"f.cnf"},
                 1,
                 "f.cnf:3: literal 4 exceeds the variable count 3\n",
                 ""},
        BadInput{"vertiform_literal_beyond_32_bits",
                 "vertiform",
                 {{"f.cnf", "p cnf 3 1\n1 99999999999 0\n"}},
                 {"f.cnf"},
                 1,
                 "f.cnf:2: literal 99999999999 is out of range\n",
                 ""},
        BadInput{"vertiform_count_beyond_32_bits",
                 "vertiform",
                 {{"f.cnf", "p cnf 99999999999 1\n1 0\n"}},
                 {"f.cnf"},
                 1,
                 "f.cnf:1: variable count 99999999999 is out of range\n",
                 ""},
        BadInput{"vertiform_two_billion_variables",
                 "vertiform",
                 {{"f.cnf", kHuge}},
                 {"f.cnf"},
                 1,
                 "f.cnf: the graph would have 4000000000 vertices (2 per variable plus 1 per "
                 "clause that is not binary), more than the 2147483647 that vertex numbers "
                 "allow\n",
                 ""},

        // lexiguard: failures on standard output, exit 1.
        BadInput{"lexiguard_formula_is_a_directory",
                 "lexiguard",
                 {{"d.cnf", kDir}, {"f.txt", kList}},
                 {"-f", "d.cnf", "-t", "f.txt"},
                 1,
                 "Fail: Input File Open (d.cnf)\n",
                 ""},
        BadInput{"lexiguard_list_is_a_directory",
                 "lexiguard",
                 {{"f.cnf", kCnf}, {"d.txt", kDir}},
                 {"-f", "f.cnf", "-t", "d.txt"},
                 1,
                 "Fail: Input File Open (d.txt)\n",
                 ""},
        BadInput{"lexiguard_unreadable",
                 "lexiguard",
                 {{"f.cnf", kCnf}, {"f.txt", kList}},
                 {"-f", "f.cnf", "-t", "f.txt"},
                 1,
                 "Fail: Input File Open (f.cnf)\n",
                 "",
                 false,
                 Where::NotRoot},
        BadInput{"lexiguard_truncated_xz",
                 "lexiguard",
                 {{"truncated.cnf.xz", kFixture}, {"f.txt", kList}},
                 {"-f", "truncated.cnf.xz", "-t", "f.txt"},
                 1,
                 "truncated.cnf.xz: truncated xz data\n",
                 ""},
        BadInput{"lexiguard_truncated_gzip",
                 "lexiguard",
                 {{"truncated.cnf.gz", kFixture}, {"f.txt", kList}},
                 {"-f", "truncated.cnf.gz", "-t", "f.txt"},
                 1,
                 "truncated.cnf.gz: truncated gzip data\n",
                 ""},
        BadInput{"lexiguard_garbage_bytes",
                 "lexiguard",
                 {{"f.cnf", std::string("\x00\x01\xff\xfe p cnf", 10)}, {"f.txt", kList}},
                 {"-f", "f.cnf", "-t", "f.txt"},
                 1,
                 kNoVars,
                 ""},
        BadInput{"lexiguard_literal_beyond_64_bits",
                 "lexiguard",
                 {{"f.cnf", "p cnf 3 1\n1 123456789012345678901234567890 0\n"}, {"f.txt", kList}},
                 {"-f", "f.cnf", "-t", "f.txt"},
                 1,
                 "f.cnf:2: literal beyond 32 bits\n",
                 ""},
        BadInput{"lexiguard_count_beyond_32_bits",
                 "lexiguard",
                 {{"f.cnf", "p cnf 99999999999 1\n1 0\n"}, {"f.txt", kList}},
                 {"-f", "f.cnf", "-t", "f.txt"},
                 1,
                 "f.cnf:1: variable count 99999999999 is out of range\n",
                 ""},
        // Two billion variables and one clause: a run in a few megabytes.
        BadInput{"lexiguard_two_billion_variables",
                 "lexiguard",
                 {{"f.cnf", kHuge}, {"f.txt", "[ (1,2)(2000000001,2000000002) ]\n"}},
                 {"-f", "f.cnf", "-t", "f.txt"},
                 0,
                 "",
                 "",
                 true},
        // Vertices past 2n end their cycle there: (7,9) goes, the rest is a symmetry.
        BadInput{"lexiguard_vertices_beyond_the_graph",
                 "lexiguard",
                 {{"f.cnf", kCnf}, {"f.txt", "[ (1,3)(4,6)(7,9) ]\n"}},
                 {"-f", "f.cnf", "-t", "f.txt"},
                 0,
                 "",
                 "",
                 true},
        BadInput{"lexiguard_cycle_leaving_the_graph",
                 "lexiguard",
                 {{"f.cnf", kCnf}, {"f.txt", "[ (1,2,9)(4,5) ]\n"}},
                 {"-f", "f.cnf", "-t", "f.txt"},
                 0,
                 "==> Dropped Generator 1: a cycle holds 9, outside the literal vertices 1..6, "
                 "beside literal vertices\n",
                 "",
                 true},
        BadInput{"lexiguard_cycle_never_closed",
                 "lexiguard",
                 {{"f.cnf", kCnf}, {"f.txt", "[ (1,3(4,6) ]\n"}},
                 {"-f", "f.cnf", "-t", "f.txt"},
                 0,
                 "==> Dropped Generator 1: is not a permutation: 1 and 3 both map to 3\n",
                 "",
                 true},
        BadInput{"lexiguard_list_never_closed",
                 "lexiguard",
                 {{"f.cnf", kCnf}, {"f.txt", "[ (1,3)(4,6) "}},
                 {"-f", "f.cnf", "-t", "f.txt"},
                 0,
                 "",
                 "",
                 true},
        // Text that holds no list is refused, naming the fix; so is GAP's
        // summary of a group, an empty file and an endless stream.
        BadInput{"lexiguard_only_closing_brackets",
                 "lexiguard",
                 {{"f.cnf", kCnf}, {"f.txt", ")))(((,,]]"}},
                 {"-f", "f.cnf", "-t", "f.txt"},
                 1,
                 kNoList,
                 ""},
        BadInput{"lexiguard_brackets_the_wrong_way",
                 "lexiguard",
                 {{"f.cnf", kCnf}, {"f.txt", "]]][[["}},
                 {"-f", "f.cnf", "-t", "f.txt"},
                 1,
                 kNoList,
                 ""},
        BadInput{"lexiguard_group_summary_instead_of_a_list",
                 "lexiguard",
                 {{"f.cnf", kCnf}, {"f.txt", "<permutation group with 9 generators>\n"}},
                 {"-f", "f.cnf", "-t", "f.txt"},
                 1,
                 kNoList,
                 ""},
        BadInput{"lexiguard_empty_list_file",
                 "lexiguard",
                 {{"f.cnf", kCnf}, {"f.txt", ""}},
                 {"-f", "f.cnf", "-t", "f.txt"},
                 1,
                 kNoList,
                 ""},
        BadInput{"lexiguard_endless_zeros",
                 "lexiguard",
                 {{"f.cnf", kCnf}},
                 {"-f", "f.cnf", "-t", "/dev/zero"},
                 1,
                 std::string("/dev/zero: ") + symbreak::kNotAGeneratorList + "\n",
                 ""},
        // A list without generators says so; millions of commas cost no memory.
        BadInput{"lexiguard_list_of_commas",
                 "lexiguard",
                 {{"f.cnf", kCnf}, {"f.txt", kCommas + std::to_string(16 << 20)}},
                 {"-f", "f.cnf", "-t", "f.txt"},
                 0,
                 kEmptyList,
                 "",
                 true},
        BadInput{"lexiguard_duplicate_generators",
                 "lexiguard",
                 {{"f.cnf", kCnf}, {"f.txt", "[ (1,3)(4,6), (3,1)(6,4), (1,3)(4,6) ]\n"}},
                 {"-f", "f.cnf", "-t", "f.txt"},
                 0,
                 "==> Dropped Generator 2: the same as generator 1\n"
                 "==> Dropped Generator 3: the same as generator 1\n",
                 "",
                 true},
        // One reading of the problem line for every program.
        BadInput{"lexiguard_format_word_run_into_a_number",
                 "lexiguard",
                 {{"f.cnf", "p cnf5 3\n1 -2 0\n-2 3 0\n"}, {"f.txt", kList}},
                 {"-f", "f.cnf", "-t", "f.txt"},
                 1,
                 "f.cnf:1: " + kMalformedHeader + "\n",
                 ""},
        // More than 2^30 variables: vertices past 2^31 are read in full,
        // so the generator is kept.
        BadInput{"lexiguard_vertices_past_31_bits",
                 "lexiguard",
                 {{"f.cnf", "p cnf 1100000000 1\n-1100000000 1 0\n"},
                  {"f.txt", "[ (1,2200000000)(1100000000,1100000001) ]\n"}},
                 {"-f", "f.cnf", "-t", "f.txt"},
                 0,
                 "",
                 "",
                 true},
        BadInput{"lexiguard_truncated_list",
                 "lexiguard",
                 {{"f.cnf", kCnf}, {"f.txt", "[ (1,3)(4,"}},
                 {"-f", "f.cnf", "-t", "f.txt"},
                 0,
                 "==> Dropped Generator 1: does not respect negation: 1 -> 3 but -1 -> -1\n",
                 "",
                 true},
        BadInput{
            "lexiguard_garbage_list",
            "lexiguard",
            {{"f.cnf", kCnf}, {"f.txt", std::string("\x00\xff(\x01,\x02)\x7f[ (1,3)(4,6) ]", 23)}},
            {"-f", "f.cnf", "-t", "f.txt"},
            0,
            "",
            "",
            true},
        BadInput{"lexiguard_disk_full",
                 "lexiguard",
                 {{"f.cnf", largeFormula()}, {"f.txt", "[ ]\n"}},
                 {"-f", "f.cnf", "-t", "f.txt"},
                 1,
                 kEmptyList + "Fail: Cant write to f.cnf.Sym.cnf\n",
                 "",
                 false,
                 Where::FullDisk},

        // A directory named like the second result: refused before the first
        // one replaces its earlier file.
        BadInput{"lexiguard_symonly_name_is_a_directory",
                 "lexiguard",
                 {{"f.cnf", kCnf}, {"f.txt", kList}, {"f.cnf.SymOnly.cnf", kDir}},
                 {"-f", "f.cnf", "-t", "f.txt"},
                 1,
                 "Fail: Cant write to f.cnf.SymOnly.cnf\n",
                 ""},

        // symbreak: "symbreak: error: ..." on standard error, exit 1.
        BadInput{"symbreak_directory",
                 "symbreak",
                 {{"d.cnf", kDir}},
                 {"d.cnf"},
                 1,
                 "",
                 sb("cannot open d.cnf: Is a directory")},
        BadInput{"symbreak_unreadable",
                 "symbreak",
                 {{"f.cnf", kCnf}},
                 {"f.cnf"},
                 1,
                 "",
                 sb("cannot open f.cnf: Permission denied"),
                 false,
                 Where::NotRoot},
        BadInput{"symbreak_truncated_xz",
                 "symbreak",
                 {{"truncated.cnf.xz", kFixture}},
                 {"truncated.cnf.xz"},
                 1,
                 "",
                 sb("truncated.cnf.xz: truncated xz data")},
        BadInput{"symbreak_truncated_gzip",
                 "symbreak",
                 {{"truncated.cnf.gz", kFixture}},
                 {"truncated.cnf.gz"},
                 1,
                 "",
                 sb("truncated.cnf.gz: truncated gzip data")},
        BadInput{"symbreak_truncated_bzip2",
                 "symbreak",
                 {{"truncated.cnf.bz2", kFixture}},
                 {"truncated.cnf.bz2"},
                 1,
                 "",
                 sb("truncated.cnf.bz2: truncated bzip2 data")},
        BadInput{"symbreak_garbage_bytes",
                 "symbreak",
                 {{"f.cnf", std::string("\x00\x01\xff\xfe p cnf", 10)}},
                 {"f.cnf"},
                 1,
                 "",
                 sb("f.cnf:1: clause before the problem line")},
        BadInput{"symbreak_empty_file",
                 "symbreak",
                 {{"f.cnf", ""}},
                 {"f.cnf"},
                 1,
                 "",
                 sb("f.cnf: no problem line")},
        BadInput{"symbreak_literal_beyond_32_bits",
                 "symbreak",
                 {{"f.cnf", "p cnf 3 1\n1 99999999999 0\n"}},
                 {"f.cnf"},
                 1,
                 "",
                 sb("f.cnf:2: literal 99999999999 is out of range")},
        // Declared variables in no clause cost nothing: two billion of them
        // beside two in use, or one in use near 2^30.
        BadInput{"symbreak_two_billion_variables",
                 "symbreak",
                 {{"f.cnf", kHuge}},
                 {"-q", "f.cnf"},
                 0,
                 "",
                 "",
                 true},
        BadInput{"symbreak_variable_near_two_to_the_30",
                 "symbreak",
                 {{"f.cnf", "p cnf 1100000000 1\n-1100000000 1 0\n"}},
                 {"-q", "f.cnf"},
                 0,
                 "",
                 "",
                 true},
        // The largest count there is: the auxiliary variables no longer fit.
        BadInput{"symbreak_largest_declared_count",
                 "symbreak",
                 {{"f.cnf", "p cnf 2147483647 2\n1 2 0\n-1 -2 0\n"}},
                 {"-q", "f.cnf"},
                 1,
                 "",
                 sb("f.cnf: too many auxiliary variables for 32-bit variable numbers (the last "
                    "would be 2147483648)")},
        BadInput{"symbreak_format_word_run_into_a_number",
                 "symbreak",
                 {{"f.cnf", "p cnf5 3\n1 -2 0\n-2 3 0\n"}},
                 {"-q", "f.cnf"},
                 1,
                 "",
                 sb("f.cnf:1: " + kMalformedHeader)},
        BadInput{"symbreak_weighted_formula",
                 "symbreak",
                 {{"f.cnf", "p wcnf 3 2 9\n9 1 -2 0\n1 -2 3 0\n"}},
                 {"-q", "f.cnf"},
                 1,
                 "",
                 sb("f.cnf:1: the problem line is \"p wcnf\": only \"p cnf\" formulas are read")},
        BadInput{"symbreak_negative_clause_count",
                 "symbreak",
                 {{"f.cnf", "p cnf 3 -2\n1 -2 0\n-2 3 0\n"}},
                 {"-q", "f.cnf"},
                 1,
                 "",
                 sb("f.cnf:1: negative clause count -2")},
        // A NUL byte inside a token is shown escaped, not cut at.
        BadInput{"symbreak_nul_in_a_literal",
                 "symbreak",
                 {{"f.cnf", std::string("p cnf 3 1\n1 2\0003 0\n", 19)}},
                 {"-q", "f.cnf"},
                 1,
                 "",
                 sb("f.cnf:2: \"2\\x003\" is not a literal")},
        BadInput{"vertiform_nul_in_a_literal",
                 "vertiform",
                 {{"f.cnf", std::string("p cnf 3 1\n1 2\0003 0\n", 19)}},
                 {"f.cnf"},
                 1,
                 "f.cnf:2: \"2\\x003\" is not a literal\n",
                 ""},
        // An editor's UTF-8 byte order mark is skipped.
        BadInput{"symbreak_byte_order_mark",
                 "symbreak",
                 {{"f.cnf", "\xef\xbb\xbf" + kCnf}},
                 {"-q", "f.cnf"},
                 0,
                 "",
                 "",
                 true},
        BadInput{"symbreak_generator_file_name_is_a_directory",
                 "symbreak",
                 {{"f.cnf", kCnf}, {"f.cnf.txt", kDir}},
                 {"f.cnf"},
                 1,
                 "",
                 sb("cannot write f.cnf.txt: Is a directory")},
        BadInput{"symbreak_output_is_a_directory",
                 "symbreak",
                 {{"f.cnf", kCnf}, {"d.cnf", kDir}},
                 {"-o", "d.cnf", "f.cnf"},
                 1,
                 "",
                 sb("cannot write d.cnf: Is a directory")},
        // Paths. Results that would overwrite the input or one another are
        // refused before anything is read.
        BadInput{"symbreak_output_is_the_input",
                 "symbreak",
                 {{"f.cnf", kCnf}},
                 {"-o", "f.cnf", "f.cnf"},
                 1,
                 "",
                 sb("cannot write f.cnf: it is the input; choose another name")},
        BadInput{"symbreak_output_is_the_input_by_another_name",
                 "symbreak",
                 {{"f.cnf", kCnf}, {"d", kDir}},
                 {"-o", "d/../f.cnf", "f.cnf"},
                 1,
                 "",
                 sb("cannot write d/../f.cnf: it is the input; choose another name")},
        BadInput{"symbreak_output_is_the_generator_file",
                 "symbreak",
                 {{"f.cnf", kCnf}},
                 {"-o", "f.cnf.txt", "--generators", "./f.cnf.txt", "f.cnf"},
                 1,
                 "",
                 sb("cannot write f.cnf.txt: it is also the generator file of this run; choose "
                    "another name")},
        BadInput{"symbreak_output_is_the_symonly_file",
                 "symbreak",
                 {{"f.cnf", kCnf}},
                 {"--sym-only", "f.cnf.SymOnly.cnf", "-o", "./f.cnf.SymOnly.cnf", "f.cnf"},
                 1,
                 "",
                 sb("cannot write ./f.cnf.SymOnly.cnf: it is also the SymOnly file of this run; "
                    "choose another name")},
        BadInput{"symbreak_output_folder_missing",
                 "symbreak",
                 {{"f.cnf", kCnf}},
                 {"-o", "no/such/out.cnf", "f.cnf"},
                 1,
                 "",
                 sb("cannot write no/such/out.cnf: No such file or directory")},
        // The program's own streams are written where the shell opened
        // them: appended to, with the statistics after the formula.
        BadInput{"symbreak_output_to_its_appended_stdout",
                 "symbreak",
                 {{"f.cnf", kCnf}},
                 {"-q", "-o", "/dev/stdout", "f.cnf"},
                 0,
                 "earlier log\n" + kSym,
                 "earlier log\n",
                 true,
                 Where::Plain,
                 "earlier log\n"},
        BadInput{"symbreak_output_to_its_appended_stderr",
                 "symbreak",
                 {{"f.cnf", kCnf}},
                 {"-o", "/dev/stderr", "f.cnf"},
                 0,
                 "earlier log\n",
                 "^earlier log\n" + kSym + "c variables: 3\n",
                 true,
                 Where::Plain,
                 "earlier log\n"},
        // Names whose results just fit (243 + ".SymOnly.cnf" = 255 bytes):
        // the temporary file needs no longer name.
        BadInput{"symbreak_longest_input_name",
                 "symbreak",
                 {{std::string(239, 'n') + ".cnf", kCnf}},
                 {"-q", std::string(239, 'n') + ".cnf"},
                 0,
                 "",
                 "",
                 true},
        BadInput{"symbreak_results_keep_their_mode",
                 "symbreak",
                 {{"f.cnf", kCnf}},
                 {"-q", "f.cnf"},
                 0,
                 "",
                 "",
                 true,
                 Where::Plain,
                 "",
                 0600},
        // Links: a link to nothing and a loop are refused, not replaced.
        BadInput{"symbreak_output_is_a_dangling_link",
                 "symbreak",
                 {{"f.cnf", kCnf}, {"out.cnf", kLink + "nowhere.cnf"}},
                 {"-o", "out.cnf", "f.cnf"},
                 1,
                 "",
                 sb("cannot write out.cnf: a symbolic link to nothing; not followed")},
        BadInput{"symbreak_output_is_a_link_loop",
                 "symbreak",
                 {{"f.cnf", kCnf}, {"a.cnf", kLink + "b.cnf"}, {"b.cnf", kLink + "a.cnf"}},
                 {"-o", "a.cnf", "f.cnf"},
                 1,
                 "",
                 sb("cannot write a.cnf: Too many levels of symbolic links")},
        // Another user's link at a result's name in a sticky folder (a
        // planted /tmp/f.cnf.Sym.cnf -> a file of the victim) is not followed.
        BadInput{"symbreak_planted_link_in_a_sticky_folder",
                 "symbreak",
                 {{"f.cnf", kCnf},
                  {"precious", "the victim's data\n"},
                  {"f.cnf.Sym.cnf", kOthersLink + "precious"}},
                 {"-q", "f.cnf"},
                 1,
                 "",
                 sb("cannot write f.cnf.Sym.cnf: a symbolic link that another user owns in a "
                    "sticky folder; not followed"),
                 false,
                 Where::Sticky},
        // A decoder short of memory is no corrupt file.
        BadInput{"symbreak_xz_needing_more_memory",
                 "symbreak",
                 {{"bigdict.cnf.xz", kFixture}},
                 {"bigdict.cnf.xz"},
                 1,
                 "",
                 sb("bigdict.cnf.xz: not enough memory to decompress the xz data"),
                 false,
                 Where::Limited},
        BadInput{"symbreak_disk_full",
                 "symbreak",
                 {{"f.cnf", largeFormula()}},
                 {"-q", "f.cnf"},
                 1,
                 "",
                 "~" + sb("cannot write f.cnf.txt: No space left on device") + "|" +
                     sb("cannot write f.cnf.SymOnly.cnf: No space left on device") + "|" +
                     sb("cannot write f.cnf.Sym.cnf: No space left on device"),
                 false,
                 Where::FullDisk}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
