// symbreak's proofs: on formulas of every kind of symmetry the breaking
// handles (matrices with row and column swaps, sign flips, odd cycles,
// independent blocks, renumbered and sign-flipped variants), in both orders
// and with chains cut short, the proof checks with the small checker and
// derives every added clause; so it does on the soundness suite's seeded
// formulas for every engine and both orders; corrupted proofs are rejected;
// VeriPB, when it is on the PATH, checks the same proofs (and a sample of
// the seeded ones) and rejects the same corruptions.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "families/block_symmetry.hpp"
#include "families/channel_routing.hpp"
#include "families/clique_colouring.hpp"
#include "families/dimacs_writer.hpp"
#include "families/pigeonhole.hpp"
#include "families/renumber.hpp"
#include "families/symmetric.hpp"
#include "families/tseitin.hpp"
#include "proof/proof_check.hpp"
#include "proof/veripb_proof.hpp"
#include "reading/byte_source.hpp"
#include "soundness/cases.hpp"
#include "support/process.hpp"
#include "symbreak/breaking.hpp"

namespace {

using namespace symbreak;
namespace fam = symbreak::families;

// Everything `write` puts into an OutputBuffer, as a string.
std::string render(const std::function<void(OutputBuffer&)>& write) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return {};
  {
    OutputBuffer out(fileno(file));
    write(out);
  }
  std::string text;
  std::rewind(file);
  char chunk[1 << 16];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, n);
  std::fclose(file);
  return text;
}

Formula parse(const std::string& cnf) {
  auto source = stringSource(cnf);
  Result<Formula> f = readClauses(*source, "f.cnf");
  EXPECT_TRUE(f.ok()) << f.error().text();
  return std::move(f.value());
}

std::string dimacs(const fam::CnfFormula& f) {
  return render([&](OutputBuffer& out) { fam::writeFormula(out, f); });
}

std::string renumbered(const std::string& cnf, uint64_t seed) {
  const Formula f = parse(cnf);
  return render([&](OutputBuffer& out) { fam::writeRenumbered(out, f, seed); });
}

struct Written {
  Breaking breaking;
  std::string proof;
};

Written breakAndProve(const Formula& formula, Order order, uint64_t maxPositions,
                      Engine engine = Engine::Bliss) {
  Options options;
  options.order = order;
  options.maxPositions = maxPositions;
  options.engine = engine;
  Result<Breaking> b = breakSymmetries(formula, options, true);
  EXPECT_TRUE(b.ok()) << b.error().text();
  Written w{std::move(b.value()), ""};
  Status failure;
  w.proof = render([&](OutputBuffer& out) {
    Result<ProofStats> s =
        writeVeriPbProof(out, formula.clauses.size(), formula.varsNum, w.breaking.sbp,
                         w.breaking.proofOrder, w.breaking.chains, maxPositions);
    if (!s) failure = s.error();
  });
  EXPECT_FALSE(failure) << failure->text();
  return w;
}

// Every clause the breaking added is among the clauses the proof derived.
void expectAllDerived(const Breaking& b, const prooftest::ProofVerdict& v) {
  for (size_t i = 0; i < b.sbp.clauses.size(); ++i) {
    std::vector<Literal> c(b.sbp.clauses[i].begin(), b.sbp.clauses[i].end());
    std::sort(c.begin(), c.end());
    c.erase(std::unique(c.begin(), c.end()), c.end());
    const bool tautology =
        std::adjacent_find(c.begin(), c.end(), [](Literal x, Literal y) { return x == -y; }) !=
            c.end() ||
        std::any_of(c.begin(), c.end(),
                    [&](Literal x) { return std::binary_search(c.begin(), c.end(), -x); });
    if (tautology) continue;
    EXPECT_TRUE(v.derived.count(c)) << "clause " << i << " is not derived";
  }
}

struct ProofCase {
  const char* name;
  std::function<std::string()> cnf;
};
void PrintTo(const ProofCase& c, std::ostream* os) {
  *os << c.name;
}

std::string blocks(fam::BlockKind kind, int32_t vars) {
  return render([&](OutputBuffer& out) { fam::writeBlockSymmetric(out, vars, vars * 4, 1, kind); });
}

const std::vector<ProofCase> kCases = {
    // one matrix: row swaps, column swaps over a clique of holes
    {"pigeonhole_5_4", [] { return dimacs(fam::pigeonhole(5, 4)); }},
    {"pigeonhole_4_4_sat", [] { return dimacs(fam::pigeonhole(4, 4)); }},
    // the same, renamed with polarity flips: the order has negative literals
    {"pigeonhole_5_4_renumbered", [] { return renumbered(dimacs(fam::pigeonhole(5, 4)), 7); }},
    {"clique_colouring_5_3", [] { return dimacs(fam::cliqueColouring(5, 3)); }},
    // parity: sign flips, one unit clause per pivot
    {"tseitin_12", [] { return dimacs(*fam::tseitin(12, 1, false)); }},
    {"tseitin_10_sat_renumbered", [] { return renumbered(dimacs(*fam::tseitin(10, 2, true)), 3); }},
    {"channel_routing_6", [] { return dimacs(fam::channelRouting(6, 1).formula); }},
    // planted signed permutations: odd cycles, cycles longer than two
    {"symmetric_12_3", [] { return dimacs(fam::symmetricFormula(12, 3).formula); }},
    {"symmetric_20_5", [] { return dimacs(fam::symmetricFormula(20, 5).formula); }},
    {"symmetric_16_11", [] { return dimacs(fam::symmetricFormula(16, 11).formula); }},
    // independent blocks: one order per group of symmetries
    {"block_v_300", [] { return blocks(fam::BlockKind::Loose, 300); }},
    {"block_b_90", [] { return blocks(fam::BlockKind::Bound, 90); }},
    // a phase shift of a variable in no clause, and a formula without symmetry
    {"unused_variable", [] { return std::string("p cnf 3 2\n1 2 0\n-1 -2 0\n"); }},
    {"no_symmetry", [] { return std::string("p cnf 3 3\n1 2 0\n-2 3 0\n1 -3 0\n"); }},
};

struct Variant {
  Order order;
  uint64_t maxPositions;
};
const Variant kVariants[] = {{Order::Chosen, 0},
                             {Order::Natural, 0},
                             {Order::Chosen, 2},
                             {Order::Natural, 1},
                             {Order::Natural, 3}};

class Proofs : public testing::TestWithParam<ProofCase> {};

TEST_P(Proofs, CheckAndDeriveEveryAddedClause) {
  const Formula formula = parse(GetParam().cnf());
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(std::string(v.order == Order::Chosen ? "chosen" : "natural") + " max-positions " +
                 std::to_string(v.maxPositions));
    const Written w = breakAndProve(formula, v.order, v.maxPositions);
    const prooftest::ProofVerdict verdict = prooftest::checkProof(formula, w.proof);
    ASSERT_TRUE(verdict.ok) << verdict.fault;
    expectAllDerived(w.breaking, verdict);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Proofs, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Clauses that no chain justifies (the breaking ran without keeping its
// chains) are never left out silently: the writer fails and writes nothing.
TEST(ProofWriter, RefusesClausesNoChainJustifies) {
  const Formula formula = parse(dimacs(fam::pigeonhole(4, 3)));
  Result<Breaking> b = breakSymmetries(formula, Options{});
  ASSERT_TRUE(b.ok());
  ASSERT_FALSE(b->sbp.clauses.empty());
  Status failure;
  const std::string text = render([&](OutputBuffer& out) {
    Result<ProofStats> s = writeVeriPbProof(out, formula.clauses.size(), formula.varsNum, b->sbp,
                                            b->proofOrder, b->chains, 0);
    if (!s) failure = s.error();
  });
  ASSERT_TRUE(failure);
  EXPECT_NE(failure->message.find("the proof cannot cover"), std::string::npos);
  EXPECT_EQ(text, "");
}

// Corruptions of a proof, each one a checker must reject.
struct Corruption {
  const char* name;
  std::function<std::string(const std::string&)> apply;
};

// `proof` with its first line matching `pattern` replaced by `with`
// (regex_replace of the first match on that line).
std::string editFirst(const std::string& proof, const std::string& linePrefix,
                      const std::regex& pattern, const std::string& with) {
  size_t at = proof.find("\n" + linePrefix);
  EXPECT_NE(at, std::string::npos);
  const size_t end = proof.find('\n', at + 1);
  const std::string line = proof.substr(at + 1, end - at - 1);
  const std::string edited =
      std::regex_replace(line, pattern, with, std::regex_constants::format_first_only);
  EXPECT_NE(edited, line);
  return proof.substr(0, at + 1) + edited + proof.substr(end);
}

// The same on the last line that starts with `linePrefix` and matches
// `pattern`.
std::string editLast(const std::string& proof, const std::string& linePrefix,
                     const std::regex& pattern, const std::string& with) {
  for (size_t at = proof.rfind("\n" + linePrefix); at != std::string::npos;
       at = at == 0 ? std::string::npos : proof.rfind("\n" + linePrefix, at - 1)) {
    const size_t end = proof.find('\n', at + 1);
    const std::string line = proof.substr(at + 1, end - at - 1);
    if (!std::regex_search(line, pattern)) continue;
    const std::string edited =
        std::regex_replace(line, pattern, with, std::regex_constants::format_first_only);
    return proof.substr(0, at + 1) + edited + proof.substr(end);
  }
  ADD_FAILURE() << "no line starts with " << linePrefix;
  return proof;
}

const std::vector<Corruption> kCorruptions = {
    {"first_u_step_removed",
     [](const std::string& p) { return editFirst(p, "u ", std::regex("^.*$"), "* removed"); }},
    {"witness_image_negated",
     [](const std::string& p) { return editFirst(p, "dom ", std::regex("-> x"), "-> ~x"); }},
    {"witness_image_moved",
     [](const std::string& p) {
       return editFirst(p, "dom ", std::regex("(; x\\d+ -> )~?x\\d+"), "$1x1");
     }},
    // The first derived clause (-a ...) replaced by the unit a: claims the
    // opposite of what the clause allows (dropping one of its literals is
    // no fault where the rest is derivable too).
    {"u_clause_turned_into_its_opposite_unit",
     [](const std::string& p) {
       return editFirst(p, "u 1 ~x", std::regex("^u 1 ~(x\\d+) .*$"), "u 1 $1 >= 1 ;");
     }},
    // The last definition's: the first ones may define a variable of a
    // clause that already holds because the breaking forces one of its
    // literals (the order's first variable, say), where either witness
    // passes.
    {"definition_witness_flipped",
     [](const std::string& p) { return editLast(p, "red 1 ~", std::regex("-> 1"), "-> 0"); }},
    {"dom_constraint_strengthened",
     [](const std::string& p) { return editFirst(p, "dom ", std::regex(" >= 0 ;"), " >= 1 ;"); }},
};
void PrintTo(const Corruption& c, std::ostream* os) {
  *os << c.name;
}

// Satisfiable, so that a clause the proof must not derive is no consequence
// of the formula either.
std::string pigeonholeCnf() {
  return dimacs(fam::pigeonhole(4, 4));
}

class Corrupted : public testing::TestWithParam<Corruption> {};

TEST_P(Corrupted, IsRejected) {
  const Formula formula = parse(pigeonholeCnf());
  const Written w = breakAndProve(formula, Order::Chosen, 0);
  ASSERT_TRUE(prooftest::checkProof(formula, w.proof).ok);
  const prooftest::ProofVerdict verdict = prooftest::checkProof(formula, GetParam().apply(w.proof));
  EXPECT_FALSE(verdict.ok);
}

INSTANTIATE_TEST_SUITE_P(Table, Corrupted, testing::ValuesIn(kCorruptions),
                         [](const auto& info) { return std::string(info.param.name); });

bool haveProgram(const std::string& name) {
  return testsupport::run({"sh", "-c", "command -v " + name}).status == 0;
}

// The soundness suite's formulas (planted symmetry, 1 to 10 variables,
// plain and renamed), every linked engine, both orders; chains cut short on
// some seeds as the soundness test does.
constexpr uint64_t kSeedsPerBlock = 250;
constexpr uint64_t kBlocks = 12;  // 3000 seeds, as the soundness test
const Engine kEngines[] = {Engine::Bliss, Engine::Traces, Engine::Nauty};

uint64_t seededMaxPositions(uint64_t seed) {
  return seed % 7 == 3 ? 1 + seed % 3 : 0;
}

class SeededProofs : public testing::TestWithParam<uint64_t> {};

TEST_P(SeededProofs, CheckForEveryEngineAndOrder) {
  const uint64_t first = GetParam() * kSeedsPerBlock;
  for (uint64_t seed = first; seed < first + soundness::seedsPerBlock(kSeedsPerBlock); ++seed) {
    for (bool renamed : {false, true}) {
      const Formula formula = parse(soundness::caseFormula(seed, renamed).cnf);
      std::vector<Engine> engines(std::begin(kEngines), std::end(kEngines));
      if (seed % kSeedsPerBlock == 0 && haveProgram("gap")) engines.push_back(Engine::Gap);
      for (Engine engine : engines) {
        for (Order order : {Order::Chosen, Order::Natural}) {
          const Written w = breakAndProve(formula, order, seededMaxPositions(seed), engine);
          const prooftest::ProofVerdict v = prooftest::checkProof(formula, w.proof);
          ASSERT_TRUE(v.ok) << soundness::caseName(seed, renamed) << " " << engineName(engine)
                            << (order == Order::Chosen ? " chosen: " : " natural: ") << v.fault;
          expectAllDerived(w.breaking, v);
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, SeededProofs, testing::Range(uint64_t{0}, kBlocks));

// VeriPB itself, where it is installed.
testsupport::Run veripb(const testsupport::TempDir& dir, const std::string& cnf,
                        const std::string& proof) {
  testsupport::spit(dir / "f.cnf", cnf);
  testsupport::spit(dir / "f.pbp", proof);
  return testsupport::run({"veripb", "--cnf", dir / "f.cnf", dir / "f.pbp"});
}

TEST(VeriPb, ChecksTheProofsAndRejectsTheCorruptions) {
  if (!haveProgram("veripb"))
    GTEST_SKIP() << "veripb is not on the PATH: the proofs are not run through it";
  testsupport::TempDir dir;
  for (const ProofCase& c : kCases) {
    const std::string cnf = c.cnf();
    const Formula formula = parse(cnf);
    for (const Variant& v : kVariants) {
      const Written w = breakAndProve(formula, v.order, v.maxPositions);
      const testsupport::Run r = veripb(dir, cnf, w.proof);
      EXPECT_EQ(r.status, 0) << c.name << " max-positions " << v.maxPositions << ": " << r.out
                             << r.err;
    }
  }
  // A sample of the seeded formulas, the engines and orders taking turns.
  for (uint64_t seed = 0; seed < 60; ++seed) {
    const std::string cnf = soundness::caseFormula(seed, seed % 2 == 1).cnf;
    const Order order = seed % 4 < 2 ? Order::Chosen : Order::Natural;
    const Written w =
        breakAndProve(parse(cnf), order, seededMaxPositions(seed), kEngines[seed % 3]);
    const testsupport::Run r = veripb(dir, cnf, w.proof);
    EXPECT_EQ(r.status, 0) << soundness::caseName(seed, seed % 2 == 1) << ": " << r.out << r.err;
  }
  const std::string cnf = pigeonholeCnf();
  const Written w = breakAndProve(parse(cnf), Order::Chosen, 0);
  for (const Corruption& c : kCorruptions) {
    const testsupport::Run r = veripb(dir, cnf, c.apply(w.proof));
    EXPECT_NE(r.status, 0) << c.name << " was accepted";
  }
}

}  // namespace
