// Fuzz target: symbreak's whole chain -- reader, exact graph, an engine
// (bliss, Traces or nauty, chosen by the input's first byte), certification
// and breaking in either order -- on small formulas. Soundness is checked
// without the code under test: the formula and the formula with the added
// clauses are satisfiable together (an enumeration of the formula's
// assignments, a small DPLL search for the other), and a model of the
// result, cut to the formula's variables, is a model of the formula.
#include <cstdint>
#include <string_view>
#include <vector>

#include "invariants.hpp"
#include "reading/byte_source.hpp"
#include "symbreak/breaking.hpp"

using namespace symbreak;

namespace {

using Clauses = std::vector<std::vector<Literal>>;

bool satisfies(const Clauses& clauses, const std::vector<signed char>& value) {
  for (const auto& c : clauses) {
    bool sat = false;
    for (Literal lit : c) sat = sat || value[variableOf(lit)] == (lit > 0 ? 1 : -1);
    if (!sat) return false;
  }
  return true;
}

// Plain DPLL with unit propagation by rescanning: slow, short, independent.
bool search(const Clauses& clauses, std::vector<signed char>& value, int vars) {
  while (true) {
    bool changed = false;
    for (const auto& c : clauses) {
      int open = 0;
      Literal last = 0;
      bool sat = false;
      for (Literal lit : c) {
        const int v = value[variableOf(lit)];
        if (v == 0) {
          ++open;
          last = lit;
        } else if (v == (lit > 0 ? 1 : -1)) {
          sat = true;
        }
      }
      if (sat) continue;
      if (open == 0) return false;
      if (open == 1) {
        value[variableOf(last)] = last > 0 ? 1 : -1;
        changed = true;
      }
    }
    if (!changed) break;
  }
  for (int v = 1; v <= vars; ++v) {
    if (value[v] != 0) continue;
    for (signed char guess : {-1, 1}) {
      std::vector<signed char> copy = value;
      copy[v] = guess;
      if (search(clauses, copy, vars)) {
        value = std::move(copy);
        return true;
      }
    }
    return false;
  }
  return satisfies(clauses, value);
}

Clauses toVectors(const ClauseList& list) {
  Clauses out;
  for (size_t i = 0; i < list.size(); ++i) out.emplace_back(list[i].begin(), list[i].end());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const Engine engines[] = {Engine::Bliss, Engine::Traces, Engine::Nauty};
  Options options;
  options.engine = engines[data[0] % 3];
  options.order = (data[0] / 3) % 2 == 0 ? Order::Chosen : Order::Natural;
  options.maxPositions = (data[0] / 6) % 4;  // 0: the whole chain
  options.threads = 1;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  auto source = stringSource(text);
  Result<Formula> formula = readClauses(*source, "fuzz.cnf");
  if (!formula || formula->varsNum > 14 || formula->clauses.size() > 200) return 0;
  Result<Breaking> b = breakSymmetries(formula.value(), options);
  if (!b) return 0;
  fuzzing::require(b->dropped.empty());  // every engine generator certifies
  for (const LiteralMap& g : b->generators) {
    fuzzing::require(fuzzing::isSymmetry(g, formula->clauses));
  }
  fuzzing::require(b->sbp.nextVar >= formula->varsNum);
  fuzzing::requireLiteralsWithin(b->sbp.clauses, b->sbp.nextVar);

  const int n = formula->varsNum;
  const Clauses original = toVectors(formula->clauses);
  bool satisfiable = false;
  std::vector<signed char> value(static_cast<size_t>(n) + 1);
  for (uint32_t bits = 0; bits < (uint32_t{1} << n) && !satisfiable; ++bits) {
    for (int v = 1; v <= n; ++v) value[v] = (bits >> (v - 1) & 1) != 0 ? 1 : -1;
    satisfiable = satisfies(original, value);
  }
  Clauses all = original;
  for (auto& c : toVectors(b->sbp.clauses)) all.push_back(std::move(c));
  std::vector<signed char> model(static_cast<size_t>(b->sbp.nextVar) + 1, 0);
  const bool broken = search(all, model, b->sbp.nextVar);
  fuzzing::require(broken == satisfiable);
  if (broken) {
    for (int v = 1; v <= n; ++v) model[v] = model[v] == 0 ? 1 : model[v];
    model.resize(static_cast<size_t>(n) + 1);
    fuzzing::require(satisfies(original, model));
  }
  return 0;
}
