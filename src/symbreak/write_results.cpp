// The output step of symbreak and its statistics.
#include "symbreak/write_results.hpp"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "output/atomic_file.hpp"

namespace symbreak {
namespace {

// A name as the file it reaches: the longest leading part of it that
// exists, its links, dots and dot-dots resolved, then the rest as written;
// the name itself when no part of it exists.
std::string resolvedName(const std::string& name) {
  std::string head = name, rest;
  for (;;) {
    if (char* real = ::realpath(head.c_str(), nullptr)) {
      std::string out(real);
      std::free(real);
      if (rest.empty()) return out;
      return (out.back() == '/' ? out : out + "/") + rest;
    }
    if (head == "." || head == "/") return name;
    const size_t slash = head.find_last_of('/');
    const std::string last = slash == std::string::npos ? head : head.substr(slash + 1);
    rest = rest.empty() ? last : last + "/" + rest;
    head = slash == std::string::npos ? "." : slash == 0 ? "/" : head.substr(0, slash);
  }
}

Error cannotWrite(const Error& why) {
  return Error{"", 0, "cannot write " + why.text()};
}

}  // namespace

namespace {

// The files of a run: beside the input by default, else where named.
struct OutputNames {
  std::optional<std::string> generators, symOnly, sym;
};

OutputNames outputNames(const CommandLine& cl) {
  const std::string& in = cl.input;
  if (cl.besideInput()) return {in + ".txt", in + ".SymOnly.cnf", in + ".Sym.cnf"};
  return {cl.generators, cl.symOnly, cl.output};
}

}  // namespace

Status writeResults(const CommandLine& cl, InputFile& input, const Formula& formula,
                    const Breaking& b, ProofStats* proof) {
  const OutputNames names = outputNames(cl);
  std::vector<std::unique_ptr<AtomicFile>> files;
  auto create = [&](const std::string& name) -> Result<AtomicFile*> {
    auto file = AtomicFile::create(name);
    if (!file) return cannotWrite(file.error());
    files.push_back(std::move(file.value()));
    return files.back().get();
  };
  // Each file is closed once written, so that one buffer at a time is
  // alive; commitAll() renames them all at the end.
  auto closeWritten = [&](AtomicFile* file) -> Status {
    if (Status err = file->close()) return cannotWrite(*err);
    return std::nullopt;
  };
  if (names.generators) {
    Result<AtomicFile*> file = create(*names.generators);
    if (!file) return file.error();
    writeGeneratorFile(file.value()->out(), b.generators, formula.varsNum, b.unusedVariables);
    if (Status err = closeWritten(file.value())) return err;
  }
  if (names.symOnly) {
    Result<AtomicFile*> file = create(*names.symOnly);
    if (!file) return file.error();
    writeSymOnly(file.value()->out(), b.sbp.clauses, b.sbp.nextVar);
    if (Status err = closeWritten(file.value())) return err;
  }
  if (cl.proof) {
    Result<AtomicFile*> file = create(*cl.proof);
    if (!file) return file.error();
    Result<ProofStats> written =
        writeVeriPbProof(file.value()->out(), formula.clauses.size(), formula.varsNum, b.sbp,
                         b.proofOrder, b.chains, cl.options.maxPositions);
    if (!written) return written.error();
    if (proof) *proof = written.value();
    if (Status err = closeWritten(file.value())) return err;
  }
  if (names.sym || cl.toStdout) {
    auto cnf = input.reread();
    if (!cnf) return Error{"", 0, "cannot read " + cnf.error().text()};
    if (cl.toStdout) {
      OutputBuffer out(1);
      if (Status err = writeSym(out, *cnf.value(), formula, b.sbp.clauses, b.sbp.nextVar)) {
        return err;
      }
      if (!out.flush()) return Error{"", 0, "cannot write the Sym formula to standard output"};
    } else {
      Result<AtomicFile*> file = create(*names.sym);
      if (!file) return file.error();
      if (Status err =
              writeSym(file.value()->out(), *cnf.value(), formula, b.sbp.clauses, b.sbp.nextVar)) {
        return err;
      }
      if (Status err = closeWritten(file.value())) return err;
    }
  }
  if (Status err = AtomicFile::commitAll(files)) return cannotWrite(*err);
  return std::nullopt;
}

Status checkOutputNames(const CommandLine& cl) {
  const std::string& in = cl.input;
  const OutputNames names = outputNames(cl);
  std::vector<std::pair<std::string, const char*>> outputs;
  if (names.generators) outputs.emplace_back(*names.generators, "the generator file");
  if (names.symOnly) outputs.emplace_back(*names.symOnly, "the SymOnly file");
  if (names.sym) outputs.emplace_back(*names.sym, "the Sym file");
  if (cl.proof) outputs.emplace_back(*cl.proof, "the proof");
  if (cl.toStdout) outputs.emplace_back("/dev/stdout", "standard output");
  // Names are compared as the folders they resolve to plus the last
  // component, and existing files and pipes also by device and inode (a
  // hard link; /dev/stdout and /dev/fd/1 on one pipe).
  auto sameInode = [](const std::string& a, const std::string& b, bool pipes) {
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 &&
           (S_ISREG(sa.st_mode) || (pipes && S_ISFIFO(sa.st_mode))) && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
  };
  auto sameFile = [&](const std::string& a, const std::string& b) {
    return resolvedName(a) == resolvedName(b) || sameInode(a, b, true);
  };
  // Standard input only as the regular file it may be redirected from (a
  // terminal may well be standard output too).
  auto isInput = [&](const std::string& name) {
    return in == "-" ? sameInode(name, "/dev/stdin", false) : sameFile(name, in);
  };
  for (size_t i = 0; i < outputs.size(); ++i) {
    const auto& [name, what] = outputs[i];
    if (isInput(name)) {
      return Error{"", 0, "cannot write " + name + ": it is the input; choose another name"};
    }
    for (size_t j = 0; j < i; ++j) {
      if (sameFile(name, outputs[j].first)) {
        return Error{"", 0,
                     "cannot write " + name + ": it is also " + outputs[j].second +
                         " of this run; choose another name"};
      }
    }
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
  if (b.duplicateClauses > 0) line("duplicate clauses", std::to_string(b.duplicateClauses));
  if (!b.unusedVariables.empty()) {
    int64_t unused = 0;
    for (const VariableRange& r : b.unusedVariables) unused += int64_t{r.last} - r.first + 1;
    line("unused variables", std::to_string(unused));
  }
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
  if (!b.engineDeath.empty()) {
    line("detection", "the engine's search " + b.engineDeath);
  } else if (!b.complete) {
    line("detection", "stopped by the time limit");
  }
  if (b.breakingStopped) {
    line("breaking", "stopped by the time limit, " + std::to_string(b.generatorsUnchecked) +
                         " generators not certified");
  }
  if (b.generatorsTradingParts > 0) {
    line("generators trading independent parts", std::to_string(b.generatorsTradingParts));
  }
  if (!b.pairs.empty()) {
    std::string pairs;
    for (const PairStructure& p : b.pairs)
      pairs += (pairs.empty() ? " (K_" : ", K_") + std::to_string(p.vertices);
    line("pair structures", std::to_string(b.pairs.size()) + (pairs.empty() ? "" : pairs + ")"));
  }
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
  line("clauses of vertex swaps", std::to_string(b.pairClauses));
  line("clauses sorting rows", std::to_string(b.rowClauses));
  line("clauses of generator chains", std::to_string(b.chainClauses));
  line("clauses sorting columns", std::to_string(b.columnClauses));
  line("clauses of the stabiliser chain", std::to_string(b.stabiliserClauses));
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
