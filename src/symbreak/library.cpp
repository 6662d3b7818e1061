// The public interface of symbreak.hpp over the library's own steps: Cnf as
// a shared, never-changed Formula, and breakSymmetries() turning the chain's
// Breaking into plain values.
#include <cstdlib>
#include <utility>

#include "symbreak/breaking.hpp"
#include "symbreak/version.hpp"

namespace symbreak {
namespace {

Cnf share(Formula formula) {
  return Cnf(std::make_shared<const Formula>(std::move(formula)));
}

}  // namespace

const char* version() {
  return kVersionNumber;
}

Result<Cnf> Cnf::read(const std::string& path) {
  Result<Formula> formula = readClauses(path);
  if (!formula) return formula.error();
  return share(std::move(formula.value()));
}

Result<Cnf> Cnf::parse(std::string_view dimacs, const std::string& name) {
  std::unique_ptr<ByteSource> source = stringSource(dimacs);
  Result<Formula> formula = readClauses(*source, name);
  if (!formula) return formula.error();
  return share(std::move(formula.value()));
}

Result<Cnf> Cnf::fromLiterals(int32_t variables, std::span<const int32_t> literals) {
  const auto fail = [](std::string message) { return Error{"", 0, std::move(message)}; };
  if (variables < 0) return fail("negative variable count " + std::to_string(variables));
  if (literals.size() > ClauseList::kMaxLiterals) return fail("more than 2^32 literals");
  Formula formula;
  formula.name = "formula";
  formula.varsNum = variables;
  formula.clauses.reserve(literals.size(), 0);
  int64_t clauses = 0;
  for (const int32_t lit : literals) {
    if (lit == 0) {
      formula.clauses.closeClause();
      ++clauses;
      continue;
    }
    const int64_t var = std::llabs(static_cast<int64_t>(lit));
    if (var > variables) {
      return fail("literal " + std::to_string(lit) + " beyond the " + std::to_string(variables) +
                  " variables");
    }
    formula.clauses.addLiteral(lit);
    formula.occurrences.add(static_cast<int32_t>(var));
  }
  if (!literals.empty() && literals.back() != 0) return fail("the last clause has no 0");
  if (clauses > INT32_MAX) return fail("more than 2^31 clauses");
  formula.clausesNum = static_cast<int32_t>(clauses);
  return share(std::move(formula));
}

int32_t Cnf::variables() const {
  return formula_->varsNum;
}

size_t Cnf::clauseCount() const {
  return formula_->clauses.size();
}

std::span<const int32_t> Cnf::clause(size_t i) const {
  return formula_->clauses[i];
}

std::vector<int32_t> Cnf::literals() const {
  const ClauseList& clauses = formula_->clauses;
  std::vector<int32_t> out;
  out.reserve(clauses.literalCount() + clauses.size());
  for (size_t i = 0; i < clauses.size(); ++i) {
    out.insert(out.end(), clauses[i].begin(), clauses[i].end());
    out.push_back(0);
  }
  return out;
}

Result<SymmetryBreaking> breakSymmetries(const Cnf& cnf, const Options& options) {
  Result<Breaking> chain = breakSymmetries(cnf.formula(), options);
  if (!chain) return chain.error();
  Breaking& b = chain.value();
  SymmetryBreaking out;
  const ClauseList& clauses = b.sbp.clauses;
  out.literals.reserve(clauses.literalCount() + clauses.size());
  for (size_t i = 0; i < clauses.size(); ++i) {
    out.literals.insert(out.literals.end(), clauses[i].begin(), clauses[i].end());
    out.literals.push_back(0);
  }
  out.clauseCount = clauses.size();
  out.variables = b.sbp.nextVar;
  out.generators.reserve(b.generators.size());
  for (LiteralMap& g : b.generators) out.generators.push_back(std::move(g.pairs));
  out.generatorsFound = b.generatorsFound;
  for (DroppedGenerator& d : b.dropped) out.dropped.push_back(std::move(d.reason));
  out.groupSize = std::move(b.groupSize);
  out.log10GroupSize = b.log10GroupSize;
  out.complete = b.complete && !b.breakingStopped;
  out.matrices = b.matrices.size();
  out.graphVertices = b.graphVertices;
  out.graphEdges = b.graphEdges;
  out.graphSeconds = b.times.graph;
  out.detectSeconds = b.times.detect;
  out.breakingSeconds = b.times.breaking;
  return out;
}

}  // namespace symbreak
