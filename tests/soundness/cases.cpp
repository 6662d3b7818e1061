// Building a case's formula and running both chains on it.
#include "soundness/cases.hpp"

#include <algorithm>

#include "clauses/lex_leader.hpp"
#include "families/renumber.hpp"
#include "families/rng.hpp"
#include "families/symmetric.hpp"
#include "generators/certify.hpp"
#include "generators/generator_list.hpp"
#include "output/augmented_cnf.hpp"
#include "output/generator_file.hpp"
#include "reading/byte_source.hpp"
#include "reading/dimacs_reader.hpp"
#include "soundness/capture.hpp"
#include "symbreak/breaking.hpp"

namespace soundness {
namespace {

using namespace symbreak;

std::string dimacs(int32_t vars, const std::vector<families::Clause>& clauses) {
  std::string text = "p cnf " + std::to_string(vars) + " " + std::to_string(clauses.size()) + "\n";
  for (const auto& c : clauses) {
    for (int32_t lit : c) text += std::to_string(lit) + " ";
    text += "0\n";
  }
  return text;
}

Result<Formula> parse(const std::string& text, const std::string& name) {
  auto source = stringSource(text);
  return readClauses(*source, name);
}

// The Sym formula as written for `input` and `sbp`, read back.
Result<Formula> symFormula(const std::string& cnf, const Formula& input, const SbpClauses& sbp) {
  Status status;
  std::string text = captured([&](OutputBuffer& out) {
    auto source = stringSource(cnf);
    status = writeSym(out, *source, input, sbp.clauses, sbp.nextVar);
  });
  if (status) return *status;
  return parse(text, "Sym");
}

// `g` on the variables that occur, identity on the rest: the exact graph
// gives every variable that occurs in no clause a colour of its own.
Images restricted(const Images& g, const Formula& f) {
  Images r = g;
  for (size_t v = 1; v < r.size(); ++v) {
    if (!f.occurrences.contains(static_cast<int32_t>(v))) r[v] = static_cast<Literal>(v);
  }
  return r;
}

void checkEngine(const std::string& cnf, const Formula& input, const CaseFormula& formula,
                 Engine engine, const CaseOptions& options, CaseResult& result) {
  const std::string where(engineName(engine));
  Verdict& verdict = result.verdict;
  Options o;
  o.engine = engine;
  o.maxPositions = options.maxPositions;
  o.gapProgram = options.gapProgram;
  Result<Breaking> b = breakSymmetries(input, o);
  if (!b) {
    verdict.fault(where, "breakSymmetries failed: " + b.error().text());
    result.groupSizes.push_back("?");
    return;
  }
  result.groupSizes.push_back(b->groupSize);
  for (const DroppedGenerator& d : b->dropped) {
    verdict.fault(where,
                  "engine generator " + std::to_string(d.index + 1) + " dropped: " + d.reason);
  }
  Result<Formula> sym = symFormula(cnf, input, b->sbp);
  if (!sym) {
    verdict.fault(where, "Sym formula unreadable: " + sym.error().text());
    return;
  }
  // symbreak may compare in an order of its own choosing: only the orbits
  // are checked for it.
  checkBreaking(input, b->generators, sym.value(), false, where, verdict);

  // Every planted symmetry lies in the group found: it never leaves an orbit.
  std::vector<Images> group;
  for (const LiteralMap& m : b->generators) {
    if (auto image = imagesOf(m, input.varsNum)) group.push_back(std::move(*image));
  }
  if (group.size() == b->generators.size() && !formula.planted.empty()) {
    std::vector<uint32_t> orbit = orbits(input.varsNum, group);
    for (size_t i = 0; i < formula.planted.size(); ++i) {
      Images g = restricted(formula.planted[i], input);
      for (uint64_t x = 0; x < orbit.size(); ++x) {
        if (orbit[x] != orbit[moved(x, g)]) {
          verdict.fault(where,
                        "planted symmetry " + std::to_string(i + 1) + " is not in the group found");
          break;
        }
      }
    }
  }

  // lexiguard's steps on the generator file symbreak writes.
  const std::string where2 = where + " via the generator file";
  std::string listText =
      captured([&](OutputBuffer& out) { writeGeneratorFile(out, b->generators, input.varsNum); });
  auto listSource = stringSource(listText);
  Result<GeneratorList> list =
      readGeneratorList(*listSource, "generators", input.varsNum, [](std::string_view) {});
  if (!list) {
    verdict.fault(where2, "generator file unreadable: " + list.error().text());
    return;
  }
  if (list->generators.size() != b->generators.size()) {
    verdict.fault(where2, "read " + std::to_string(list->generators.size()) + " generators of " +
                              std::to_string(b->generators.size()) + ": " + listText);
  }
  Certifier certifier(input, list->generators);
  std::vector<LiteralMap> certified;
  for (size_t i = 0; i < list->generators.size(); ++i) {
    if (Status why = certifier.certify(list->generators[i])) {
      verdict.fault(where2, "generator " + std::to_string(i + 1) + " refused: " + why->message);
    } else {
      certified.push_back(list->generators[i]);
    }
  }
  Result<SbpClauses> sbp =
      generateSbpClauses(reducePermutations(completePermutations(certified)), input.varsNum);
  if (!sbp) {
    verdict.fault(where2, "clause generation failed: " + sbp.error().text());
    return;
  }
  Result<Formula> sym2 = symFormula(cnf, input, sbp.value());
  if (!sym2) {
    verdict.fault(where2, "Sym formula unreadable: " + sym2.error().text());
    return;
  }
  checkBreaking(input, certified, sym2.value(), true, where2, verdict);
}

}  // namespace

CaseFormula caseFormula(uint64_t seed, bool renamed) {
  families::Rng rng(seed ^ 0x5a17c0de);
  const int32_t vars = 1 + rng.below(10);
  families::SymmetricFormula s = families::symmetricFormula(vars, seed);
  CaseFormula out;
  for (const auto& g : s.generators) out.planted.push_back(g.image);
  if (!renamed) {
    out.cnf = dimacs(vars, s.formula.clauses);
    return out;
  }
  // r: +v becomes r[v]. Clauses r(C) in a shuffled order; planted r g r^-1.
  std::vector<int32_t> r = families::randomRenaming(vars, seed * 31 + 7);
  std::vector<int32_t> inverse(r.size(), 0);
  for (int32_t v = 1; v <= vars; ++v) inverse[variableOf(r[v])] = r[v] > 0 ? v : -v;
  auto rename = [&](const std::vector<int32_t>& map, Literal lit) {
    return lit > 0 ? map[lit] : -map[-lit];
  };
  std::vector<families::Clause> clauses;
  for (const auto& c : s.formula.clauses) {
    families::Clause d;
    for (int32_t lit : c) d.push_back(rename(r, lit));
    clauses.push_back(std::move(d));
  }
  rng.shuffle(clauses);
  out.cnf = dimacs(vars, clauses);
  for (Images& g : out.planted) {
    Images conj(g.size(), 0);
    for (int32_t w = 1; w <= vars; ++w) conj[w] = rename(r, rename(g, rename(inverse, w)));
    g = std::move(conj);
  }
  return out;
}

CaseResult checkFormula(const CaseFormula& formula, const CaseOptions& options) {
  CaseResult result;
  Result<Formula> input = parse(formula.cnf, "case.cnf");
  if (!input) {
    result.verdict.fault("reading", input.error().text());
    return result;
  }
  for (Engine engine : options.engines) {
    checkEngine(formula.cnf, input.value(), formula, engine, options, result);
  }
  for (size_t i = 1; i < result.groupSizes.size(); ++i) {
    if (result.groupSizes[i] != result.groupSizes[0]) {
      result.verdict.fault(std::string(engineName(options.engines[i])),
                           "group order " + result.groupSizes[i] + " but " +
                               std::string(engineName(options.engines[0])) + " reports " +
                               result.groupSizes[0]);
    }
  }
  if (options.countGroup && input->varsNum <= 6 && !result.groupSizes.empty()) {
    std::string counted = std::to_string(countSymmetries(input->varsNum, input->clauses));
    if (counted != result.groupSizes[0]) {
      result.verdict.fault("group order", "engines report " + result.groupSizes[0] +
                                              ", enumeration counts " + counted);
    }
  }
  return result;
}

std::string caseName(uint64_t seed, bool renamed) {
  return "seed " + std::to_string(seed) + (renamed ? " renamed" : "");
}

}  // namespace soundness
