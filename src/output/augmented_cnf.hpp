// src/output/ writes the results: buffered and compressed output, atomic
// files, the Sym and SymOnly formulas (this header) and the generator
// file.
//
// The result formulas: the SymOnly file (the symmetry-breaking clauses
// alone) and the Sym file (the input's clause lines, copied as they stand,
// followed by the symmetry-breaking clauses). Both problem lines carry the
// variable count with the auxiliary variables and the true clause count.
#pragma once

#include <cstdint>
#include <string>

#include "base/error.hpp"
#include "output/output_buffer.hpp"
#include "reading/byte_source.hpp"
#include "reading/formula.hpp"

namespace symbreak {

// One line per clause: a blank before each literal, then " 0" and a line end.
void writeClauseLines(OutputBuffer& out, const ClauseList& clauses);

// "p cnf NEXTVAR COUNT" and the clause lines.
void writeSymOnly(OutputBuffer& out, const ClauseList& sbp, int32_t nextVar);

// The problem line, then every line of `cnf` that does not begin with "c" or
// "p", up to a line that begins with "%" (the end marker, not copied); at the
// end of an input that ends with a line break one empty line stands for the
// end; a last clause that lacked its 0 (formula.lastClauseUnterminated) gets
// a "0" line; then the clause lines of `sbp`. The clause count is that of
// `formula` plus that of `sbp`.
[[nodiscard]] Status writeSym(OutputBuffer& out, ByteSource& cnf, const Formula& formula,
                              const ClauseList& sbp, int32_t nextVar);

// Writes CNFPATH.SymOnly.cnf and CNFPATH.Sym.cnf beside the input, the
// input's lines copied from `cnf` (the input read once more), each whole or
// not at all: a failure leaves any earlier file of either name as it was.
// Messages: "Fail: Cant write to NAME", "Fail: Cant read from PATH".
[[nodiscard]] Status writeAugmentedCnf(const std::string& cnfPath, ByteSource& cnf,
                                       const Formula& formula, const ClauseList& sbp,
                                       int32_t nextVar);

}  // namespace symbreak
