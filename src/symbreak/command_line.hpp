// The symbreak command line: options in the manner of SAT tools, one input
// file. A usage error comes back as an Error whose message says what is
// wrong; the program prints it with the usage text and exits with 2.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "reading/error.hpp"
#include "symbreak/symbreak.hpp"

namespace symbreak {

struct CommandLine {
  enum class Action { Run, Help, Version };
  Action action = Action::Run;
  std::string input;
  std::optional<std::string> output;  // -o FILE: the Sym formula goes there
  bool toStdout = false;              // --stdout: the Sym formula goes to standard output
  std::optional<std::string> proof;   // --proof FILE: the VeriPB proof of the added clauses
  bool quiet = false;                 // -q: no statistics
  Options options;
};

// `args` without the program name.
Result<CommandLine> parseCommandLine(std::span<const char* const> args);

std::string usageText();

inline constexpr const char* kVersion = "symbreak 0.1.0";

}  // namespace symbreak
