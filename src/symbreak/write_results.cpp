// The output step of symbreak and its statistics.
#include "symbreak/write_results.hpp"

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "output/atomic_file.hpp"

namespace symbreak {
namespace {

Error cannotWrite(const Error& why) {
  return Error{"", 0, "cannot write " + why.text()};
}

}  // namespace

Status writeResults(const CommandLine& cl, InputFile& input, const Formula& formula,
                    const Breaking& b, ProofStats* proof) {
  const std::string& in = cl.input;
  const bool beside = cl.besideInput();
  std::optional<std::string> generatorsName = beside ? in + ".txt" : cl.generators;
  std::optional<std::string> symOnlyName = beside ? in + ".SymOnly.cnf" : cl.symOnly;
  std::optional<std::string> symName = beside ? in + ".Sym.cnf" : cl.output;

  std::vector<std::unique_ptr<AtomicFile>> files;
  auto create = [&](const std::string& name) -> Result<AtomicFile*> {
    auto file = AtomicFile::create(name);
    if (!file) return cannotWrite(file.error());
    files.push_back(std::move(file.value()));
    return files.back().get();
  };
  if (generatorsName) {
    Result<AtomicFile*> file = create(*generatorsName);
    if (!file) return file.error();
    writeGeneratorFile(file.value()->out(), b.generators, formula.varsNum);
  }
  if (symOnlyName) {
    Result<AtomicFile*> file = create(*symOnlyName);
    if (!file) return file.error();
    writeSymOnly(file.value()->out(), b.sbp.clauses, b.sbp.nextVar);
  }
  if (cl.proof) {
    Result<AtomicFile*> file = create(*cl.proof);
    if (!file) return file.error();
    Result<ProofStats> written =
        writeVeriPbProof(file.value()->out(), formula.clauses.size(), formula.varsNum, b.sbp,
                         b.proofOrder, b.chains, cl.options.maxPositions);
    if (!written) return written.error();
    if (proof) *proof = written.value();
  }
  if (symName || cl.toStdout) {
    auto cnf = input.reread();
    if (!cnf) return Error{"", 0, "cannot read " + cnf.error().text()};
    if (cl.toStdout) {
      OutputBuffer out(1);
      if (Status err = writeSym(out, *cnf.value(), formula, b.sbp.clauses, b.sbp.nextVar)) {
        return err;
      }
      if (!out.flush()) return Error{"", 0, "cannot write the Sym formula to standard output"};
    } else {
      Result<AtomicFile*> file = create(*symName);
      if (!file) return file.error();
      if (Status err =
              writeSym(file.value()->out(), *cnf.value(), formula, b.sbp.clauses, b.sbp.nextVar)) {
        return err;
      }
    }
  }
  for (auto& file : files) {
    if (Status err = file->close()) return cannotWrite(*err);
  }
  for (auto& file : files) {
    if (Status err = file->commit()) return cannotWrite(*err);
  }
  return std::nullopt;
}

std::string statisticsText(const Formula& formula, const Breaking& b, double readSeconds,
                           double writeSeconds, const ProofStats* proof) {
  std::string text;
  auto line = [&](const char* key, const std::string& value) {
    text += std::string("c ") + key + ": " + value + "\n";
  };
  auto seconds = [](double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f s", s);
    return std::string(buf);
  };
  line("variables", std::to_string(formula.varsNum));
  line("clauses", std::to_string(formula.clauses.size()));
  line("graph vertices", std::to_string(b.graphVertices));
  line("graph edges", std::to_string(b.graphEdges));
  line("generators found", std::to_string(b.generatorsFound));
  line("generators certified", std::to_string(b.generators.size()));
  line("generators dropped", std::to_string(b.dropped.size()));
  if (b.log10GroupSize > 15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "10^%.2f", b.log10GroupSize);
    line("group size", buf);
  } else {
    line("group size", b.groupSize);
  }
  if (!b.complete) line("detection", "stopped by the time limit");
  if (!b.matrices.empty() || !b.rejectedMatrices.empty()) {
    // Sizes with their counts, largest first, at most five kinds:
    // "10002 (3 x 1000, 3 x 1 x10000, ...)".
    std::map<std::pair<size_t, size_t>, size_t, std::greater<>> kinds;
    for (const LiteralMatrix& m : b.matrices) ++kinds[{m.rowCount(), m.columnCount()}];
    std::string sizes;
    size_t shown = 0;
    for (const auto& [size, count] : kinds) {
      if (!sizes.empty()) sizes += ", ";
      if (++shown > 5) {
        sizes += "...";
        break;
      }
      sizes += std::to_string(size.first) + " x " + std::to_string(size.second);
      if (count > 1) sizes += " x" + std::to_string(count);
    }
    line("matrices", std::to_string(b.matrices.size()) + (sizes.empty() ? "" : " (" + sizes + ")"));
    line("generators in matrices", std::to_string(b.generatorsSubsumed));
    for (const RejectedMatrix& m : b.rejectedMatrices) {
      line("matrix dropped",
           std::to_string(m.rows) + " x " + std::to_string(m.columns) + ": " + m.reason);
    }
  }
  line("clauses added", std::to_string(b.sbp.clauses.size()));
  line("clauses sorting rows", std::to_string(b.rowClauses));
  line("clauses of generator chains", std::to_string(b.chainClauses));
  line("clauses sorting columns", std::to_string(b.columnClauses));
  line("auxiliary variables", std::to_string(b.sbp.nextVar - formula.varsNum));
  if (proof) {
    line("proof lines", std::to_string(proof->lines));
    line("proof bytes", std::to_string(proof->bytes));
  }
  line("time read", seconds(readSeconds));
  line("time graph", seconds(b.times.graph));
  line("time detect", seconds(b.times.detect));
  line("time break", seconds(b.times.breaking));
  line("time write", seconds(writeSeconds));
  return text;
}

}  // namespace symbreak
