// The symbreak command line: options in the manner of SAT tools, one input
// ("-" for standard input). The options are declared once, in a table that
// drives both the parser and the usage text. A usage error comes back as an
// Error whose message says what is wrong; the program prints it with the
// usage text and exits with 2.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "base/error.hpp"
#include "symbreak/symbreak.hpp"

namespace symbreak {

struct CommandLine {
  enum class Action { Run, Help, Version };
  Action action = Action::Run;
  std::string input;
  std::optional<std::string> output;      // -o FILE: the Sym formula goes there
  bool toStdout = false;                  // --stdout: the Sym formula goes to standard output
  std::optional<std::string> generators;  // --generators FILE: the generator list goes there
  std::optional<std::string> symOnly;     // --sym-only FILE: the new clauses alone go there
  std::optional<std::string> proof;       // --proof FILE: the VeriPB proof of the added clauses
  bool detectOnly = false;                // --detect-only: statistics, no formula written
  bool quiet = false;                     // -q: no statistics
  Options options;

  // No output named: the three files go beside the input, named after it.
  bool besideInput() const { return !output && !toStdout && !detectOnly; }
};

// `args` without the program name.
[[nodiscard]] Result<CommandLine> parseCommandLine(std::span<const char* const> args);

// The whole usage text; its option lines come from the option table.
std::string usageText();

// Checks what the parser cannot see: an input that is a stream (standard
// input, a pipe, a device) has no folder to write beside, so it needs -o,
// --stdout or --detect-only. The Error is a usage error.
[[nodiscard]] Status checkInputKind(const CommandLine& cl, bool inputIsStream);

// The warning for an input named like one of symbreak's own outputs, if it
// is (a user may mean it, so the run goes on).
std::optional<std::string> ownOutputWarning(const std::string& input);

}  // namespace symbreak
