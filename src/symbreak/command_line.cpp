// Parsing symbreak's options. "--name=value" and "--name value" both work.
#include "symbreak/command_line.hpp"

#include <cerrno>
#include <cstdlib>

namespace symbreak {

std::string usageText() {
  return "usage: symbreak [options] FILE.cnf\n"
         "\n"
         "Finds the symmetries of a DIMACS CNF formula (plain, .gz, .xz or .bz2) and\n"
         "adds lex-leader clauses that break them. Writes FILE.cnf.txt (the generators,\n"
         "as GAP prints them), FILE.cnf.SymOnly.cnf (the new clauses) and\n"
         "FILE.cnf.Sym.cnf (the formula with the new clauses).\n"
         "\n"
         "  -o FILE              write the Sym formula to FILE instead\n"
         "  --stdout             write the Sym formula to standard output\n"
         "  --engine E           bliss (default), traces, nauty or gap\n"
         "  --time-limit S       stop detection after S seconds; break with what was found\n"
         "  --max-positions N    compare at most N positions per generator (0: all)\n"
         "  --order O            chosen (default): one order of the literals chosen from\n"
         "                       the symmetries, interchangeable rows sorted completely;\n"
         "                       natural: variables 1..n as numbered, one chain per\n"
         "                       generator (lexiguard's clauses)\n"
         "  --threads N          threads for building and refining the graph (default:\n"
         "                       the processors there are, at most 4)\n"
         "  --proof FILE         write a VeriPB proof that derives the added clauses\n"
         "                       from the input (check: veripb --cnf FILE.cnf FILE)\n"
         "  -q, --quiet          no statistics on standard error\n"
         "  -h, --help           this text\n"
         "  --version            the version\n"
         "\n"
         "Exit status: 0 done, 1 error, 2 usage error.\n";
}

namespace {

// A decimal number without a sign in front; nothing when there is none or
// it does not fit.
std::optional<unsigned long long> wholeNumber(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long n = std::strtoull(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || text[0] == '-') return std::nullopt;
  return n;
}

}  // namespace

Result<CommandLine> parseCommandLine(std::span<const char* const> args) {
  CommandLine cl;
  bool haveInput = false;
  auto usage = [](std::string message) { return Error{"", 0, std::move(message)}; };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
      inlineValue = arg.substr(arg.find('=') + 1);
      arg = arg.substr(0, arg.find('='));
    }
    auto value = [&]() -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      if (i + 1 < args.size()) return std::string(args[++i]);
      return std::nullopt;
    };
    auto needsValue = [&](const std::string& name) {
      return usage("option " + name + " needs a value");
    };
    if (arg == "-h" || arg == "--help") {
      cl.action = CommandLine::Action::Help;
    } else if (arg == "--version") {
      cl.action = CommandLine::Action::Version;
    } else if (arg == "-q" || arg == "--quiet") {
      cl.quiet = true;
    } else if (arg == "--stdout") {
      cl.toStdout = true;
    } else if (arg == "-o" || arg == "--output") {
      auto v = value();
      if (!v || v->empty()) return needsValue(arg);
      cl.output = *v;
    } else if (arg == "--proof") {
      auto v = value();
      if (!v || v->empty()) return needsValue(arg);
      cl.proof = *v;
      cl.options.keepChains = true;
    } else if (arg == "--engine") {
      auto v = value();
      if (!v) return needsValue(arg);
      std::optional<Engine> engine = parseEngine(*v);
      if (!engine) return usage("unknown engine '" + *v + "' (bliss, traces, nauty or gap)");
      cl.options.engine = *engine;
    } else if (arg == "--time-limit") {
      auto v = value();
      if (!v) return needsValue(arg);
      char* end = nullptr;
      errno = 0;
      double seconds = std::strtod(v->c_str(), &end);
      if (v->empty() || *end != '\0' || errno != 0 || !(seconds >= 0)) {
        return usage("--time-limit needs a number of seconds, not '" + *v + "'");
      }
      cl.options.timeLimitSeconds = seconds;
    } else if (arg == "--max-positions") {
      auto v = value();
      if (!v) return needsValue(arg);
      std::optional<unsigned long long> n = wholeNumber(*v);
      if (!n) return usage("--max-positions needs a whole number, not '" + *v + "'");
      cl.options.maxPositions = *n;
    } else if (arg == "--threads") {
      auto v = value();
      if (!v) return needsValue(arg);
      std::optional<unsigned long long> n = wholeNumber(*v);
      if (!n || *n < 1 || *n > 256) {
        return usage("--threads needs a whole number from 1 to 256, not '" + *v + "'");
      }
      cl.options.threads = static_cast<int>(*n);
    } else if (arg == "--order") {
      auto v = value();
      if (!v) return needsValue(arg);
      if (*v == "chosen") {
        cl.options.order = Order::Chosen;
      } else if (*v == "natural") {
        cl.options.order = Order::Natural;
      } else {
        return usage("unknown order '" + *v + "' (chosen or natural)");
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usage("unknown option '" + arg + "'");
    } else if (haveInput) {
      return usage("one input file only ('" + cl.input + "' and '" + arg + "')");
    } else {
      cl.input = arg;
      haveInput = true;
    }
  }
  if (cl.action != CommandLine::Action::Run) return cl;
  if (!haveInput) return usage("no input file");
  if (cl.output && cl.toStdout) return usage("-o and --stdout exclude each other");
  return cl;
}

}  // namespace symbreak
