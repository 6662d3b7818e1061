// src/reading/ turns input into formulas: byte sources over plain and
// compressed files and streams (byte_source.hpp), the buffered reading
// under them, and the DIMACS reader (this header) with the Formula it
// fills (formula.hpp).
//
// Reads DIMACS CNF the way SAT solvers read it: comment lines ("c" in the
// first column) anywhere, several clauses on a line or one clause over many
// lines, lines of any length, CR as white space, a "%" line ending the
// formula, and a last clause without its 0 closed at the end of the input.
// Malformed input is an Error with the file name and line number.
#pragma once

#include <memory>
#include <string>

#include "base/error.hpp"
#include "reading/byte_source.hpp"
#include "reading/formula.hpp"

namespace symbreak {

// Messages for a formula without a usable problem line, for programs that
// report that case in words of their own.
inline constexpr const char* kNoProblemLine = "no problem line";
inline constexpr const char* kClauseBeforeProblemLine = "clause before the problem line";
inline constexpr const char* kNegativeVariableCount = "negative variable count";

// Reads the whole formula from `source`; `name` appears in messages. With
// `workers` above 1, large stretches of plain clause lines are scanned on
// that many threads; the formula and the messages are the same with any
// number.
[[nodiscard]] Result<Formula> readClauses(ByteSource& source, const std::string& name,
                                          int workers = 1);

// Opens `path` (plain or compressed) and reads it. An open failure comes
// back as an Error with line 0 and the system's reason as its message.
[[nodiscard]] Result<Formula> readClauses(const std::string& path);

}  // namespace symbreak
