// Writing the Sym and SymOnly formulas. The input's clause lines are copied
// from a second reading of the input, so its own formatting survives.
#include "output/augmented_cnf.hpp"

#include <algorithm>

#include "output/atomic_file.hpp"
#include "reading/input_buffer.hpp"

namespace symbreak {

void writeClauseLines(OutputBuffer& out, const ClauseList& clauses) {
  for (size_t i = 0; i < clauses.size(); ++i) {
    for (Literal lit : clauses[i]) {
      out.put(' ');
      out.putInt(lit);
    }
    out.put(" 0\n");
  }
}

static void writeProblemLine(OutputBuffer& out, int32_t vars, uint64_t clauses) {
  out.put("p cnf ");
  out.putInt(vars);
  out.put(' ');
  out.putInt(static_cast<int64_t>(clauses));
  out.put('\n');
}

void writeSymOnly(OutputBuffer& out, const ClauseList& sbp, int32_t nextVar) {
  writeProblemLine(out, nextVar, sbp.size());
  writeClauseLines(out, sbp);
}

Status writeSym(OutputBuffer& out, ByteSource& cnf, const Formula& formula, const ClauseList& sbp,
                int32_t nextVar) {
  writeProblemLine(out, nextVar, formula.clauses.size() + sbp.size());
  // The copy needs no large window: 128 kB a read, as cp(1) takes them.
  InputBuffer in(cnf, size_t{1} << 17);
  while (true) {
    int c = in.peek();
    if (c == InputBuffer::kEnd) {
      out.put('\n');  // the empty line after a last line break
      break;
    }
    if (c == '%') break;
    const bool copy = c != 'c' && c != 'p';
    // The line, a buffered window at a time.
    bool ended = false;  // by its line break
    while (!ended && in.peek() != InputBuffer::kEnd) {
      const std::string_view window = in.window();
      const size_t length = std::min(window.find('\n'), window.size());
      if (copy) out.put(window.substr(0, length));
      ended = length < window.size();
      in.skip(length + (ended ? 1 : 0));
    }
    if (copy) out.put('\n');
    if (!ended) break;
  }
  if (in.failure()) return Error{"", 0, "Fail: Cant read from " + formula.name};
  if (formula.lastClauseUnterminated) out.put("0\n");
  writeClauseLines(out, sbp);
  return std::nullopt;
}

Status writeAugmentedCnf(const std::string& cnfPath, ByteSource& cnf, const Formula& formula,
                         const ClauseList& sbp, int32_t nextVar) {
  const std::string symOnlyName = cnfPath + ".SymOnly.cnf";
  const std::string symName = cnfPath + ".Sym.cnf";
  auto cantWrite = [](const std::string& name) {
    return Error{"", 0, "Fail: Cant write to " + name};
  };
  auto sym = AtomicFile::create(symName);
  if (!sym) return cantWrite(symName);
  auto symOnly = AtomicFile::create(symOnlyName);
  if (!symOnly) return cantWrite(symOnlyName);

  writeSymOnly(symOnly.value()->out(), sbp, nextVar);
  if (Status err = writeSym(sym.value()->out(), cnf, formula, sbp, nextVar)) return err;
  if (sym.value()->close()) return cantWrite(symName);
  if (symOnly.value()->close()) return cantWrite(symOnlyName);
  const std::unique_ptr<AtomicFile> both[] = {std::move(sym.value()), std::move(symOnly.value())};
  if (Status err = AtomicFile::commitAll(both)) return cantWrite(err->file);
  return std::nullopt;
}

}  // namespace symbreak
