// Seeded soundness cases: a small formula with planted symmetry from the
// families library (1 to 10 variables; every third one with a parity
// family closed under the planted symmetries), optionally disguised by a random
// renaming with polarity flips and a shuffled clause order, broken by each
// engine in-process and by lexiguard's steps on the generator file, and
// checked by enumeration (chain_check.hpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engines/engine.hpp"
#include "soundness/chain_check.hpp"

namespace soundness {

struct CaseFormula {
  std::string cnf;              // DIMACS text
  std::vector<Images> planted;  // symmetries it was built with (renamed along)
};

// The formula of `seed`; `renamed` disguises it.
CaseFormula caseFormula(uint64_t seed, bool renamed);

struct CaseOptions {
  std::vector<symbreak::Engine> engines;
  uint64_t maxPositions = 0;  // passed to breakSymmetries
  bool countGroup = false;    // compare the group order with a brute-force count (n <= 6)
  std::string gapProgram = "gap";
};

struct CaseResult {
  Verdict verdict;
  std::vector<std::string> groupSizes;  // one per engine
};

// Breaks `formula` with every engine, each time also through the generator
// file and lexiguard's steps, and checks everything: soundness of both
// chains (for lexiguard's steps, every lex-leader kept), every generator
// read back and certified, none dropped, every planted symmetry in the group
// found, the same group order from every engine.
CaseResult checkFormula(const CaseFormula& formula, const CaseOptions& options);

// "seed 12 renamed" and the like, for messages.
std::string caseName(uint64_t seed, bool renamed);

// How many of a block's `full` seeds a seeded test runs: all of them, or the
// first SYMBREAK_TEST_SEEDS_PER_BLOCK when the environment asks for fewer
// (the sanitizer builds, where each case costs several times as much, run a
// sample; the release build runs every seed).
uint64_t seedsPerBlock(uint64_t full);

}  // namespace soundness
