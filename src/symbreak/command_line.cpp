// Parsing symbreak's options from one table: each entry names the option,
// its value, its help text and what it sets. "--name=value" and
// "--name value" both work; "--" ends the options.
#include "symbreak/command_line.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "engines/engine.hpp"
#include "symbreak/version.hpp"

namespace symbreak {
namespace {

// Turns the program's arguments into a CommandLine, or into a usage error for the first problem
// met. parseCommandLine walks the arguments once, finds each option in optionTable and runs its
// apply, which checks the value and stores it; conflicts between options are judged only after the
// last argument. usageText prints from the same table, so parser and help cannot list different
// options. checkInputKind works on the parsed result, because it also needs to know whether the
// input is a stream, and ownOutputWarning looks at the input's name alone.
Error usage(std::string message) {
  return Error{"", 0, std::move(message)};
}

// A decimal number of digits alone (no sign, no blank); nothing when there
// is none or it does not fit.
std::optional<unsigned long long> wholeNumber(const std::string& text) {
  // Must come before strtoull, which would skip leading blanks and accept a sign, turning "-1"
  // into a huge number instead of an error.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  // strtoull signals overflow through errno and does not reset it on success, so a value left by
  // an earlier call would make a good number look too large.
  errno = 0;
  const unsigned long long n = std::strtoull(text.c_str(), nullptr, 10);
  if (errno != 0) return std::nullopt;
  return n;
}

// A null value marks a switch: the parser then takes no argument for it and passes apply an empty
// string. An apply returns nothing on success and a usage error otherwise.
struct OptionSpec {
  const char* shortName;  // "-o", or nullptr
  const char* longName;   // "--output"
  const char* value;      // "FILE", or nullptr for a switch
  const char* help;       // lines separated by '\n'
  std::function<Status(CommandLine&, const std::string&)> apply;
};

// An output named "-" is standard output, as an input named "-" is
// standard input.
std::string outputPath(const std::string& name) {
  return name == "-" ? "/dev/stdout" : name;
}

const std::vector<OptionSpec>& optionTable() {
  static const std::vector<OptionSpec> table = {
      {"-o", "--output", "FILE",
       "write the Sym formula to FILE (compressed if FILE\n"
       "ends in .gz, .xz, .bz2 or .zst; - or /dev/stdout,\n"
       "/dev/stderr, /dev/null and pipes written in place,\n"
       "appended to where the shell opened them with >>);\n"
       "no other file unless asked",
       [](CommandLine& cl, const std::string& v) -> Status {
         if (v.empty()) return usage("option -o needs a value");
         cl.output = outputPath(v);
         return std::nullopt;
       }},
      {nullptr, "--stdout", nullptr,
       "write the Sym formula to standard output (nothing\n"
       "else goes there); no other file unless asked",
       [](CommandLine& cl, const std::string&) -> Status {
         cl.toStdout = true;
         return std::nullopt;
       }},
      {nullptr, "--generators", "FILE", "write the generator list to FILE",
       [](CommandLine& cl, const std::string& v) -> Status {
         if (v.empty()) return usage("option --generators needs a value");
         cl.generators = outputPath(v);
         return std::nullopt;
       }},
      {nullptr, "--sym-only", "FILE", "write the new clauses alone to FILE",
       [](CommandLine& cl, const std::string& v) -> Status {
         if (v.empty()) return usage("option --sym-only needs a value");
         cl.symOnly = outputPath(v);
         return std::nullopt;
       }},
      {nullptr, "--proof", "FILE",
       "write a VeriPB proof that derives the added clauses\n"
       "from the input (check: veripb --cnf FILE.cnf FILE)",
       [](CommandLine& cl, const std::string& v) -> Status {
         if (v.empty()) return usage("option --proof needs a value");
         cl.proof = outputPath(v);
         return std::nullopt;
       }},
      {nullptr, "--detect-only", nullptr,
       "find and certify the symmetries, print the statistics;\n"
       "write no formula (the generators only with --generators)",
       [](CommandLine& cl, const std::string&) -> Status {
         cl.detectOnly = true;
         return std::nullopt;
       }},
      {nullptr, "--engine", "E", "auto (default), bliss, traces, nauty\nor gap",
       [](CommandLine& cl, const std::string& v) -> Status {
         std::optional<Engine> engine = parseEngine(v);
         if (!engine) return usage("unknown engine '" + v + "' (auto, bliss, traces, nauty or gap)");
         cl.options.engine = *engine;
         return std::nullopt;
       }},
      {nullptr, "--time-limit", "S",
       "end the run after about S seconds: detection stops at\n"
       "90% of S, breaking uses what is certified by S\n"
       "(0: no limit, the default)",
       [](CommandLine& cl, const std::string& v) -> Status {
         char* end = nullptr;
         errno = 0;
         const double seconds = std::strtod(v.c_str(), &end);
         const bool number = !v.empty() && *end == '\0' &&
                             (v[0] == '.' || std::isdigit(static_cast<unsigned char>(v[0])) ||
                              v[0] == 'i' || v[0] == 'I');
         if (!number || std::isnan(seconds) || seconds < 0 || (errno != 0 && seconds != HUGE_VAL)) {
           return usage("--time-limit needs a number of seconds, not '" + v + "'");
         }
         // A limit beyond any run is no limit.
         cl.options.timeLimitSeconds = searchLimit(seconds);
         return std::nullopt;
       }},
      {nullptr, "--max-positions", "N",
       "compare at most N positions per generator\n"
       "(0: all, the default)",
       [](CommandLine& cl, const std::string& v) -> Status {
         std::optional<unsigned long long> n = wholeNumber(v);
         if (!n) return usage("--max-positions needs a whole number, not '" + v + "'");
         cl.options.maxPositions = *n;
         return std::nullopt;
       }},
      {nullptr, "--order", "O",
       "chosen (default): one order of the literals chosen\n"
       "from the symmetries, interchangeable rows sorted\n"
       "completely; natural: variables 1..n as numbered, one\n"
       "chain per generator (lexiguard's clauses)",
       [](CommandLine& cl, const std::string& v) -> Status {
         if (v == "chosen") {
           cl.options.order = Order::Chosen;
         } else if (v == "natural") {
           cl.options.order = Order::Natural;
         } else {
           return usage("unknown order '" + v + "' (chosen or natural)");
         }
         return std::nullopt;
       }},
      {nullptr, "--no-stabiliser", nullptr,
       "no binary clauses from a stabiliser chain of the order",
       [](CommandLine& cl, const std::string&) -> Status {
         cl.options.stabiliserClauses = false;
         return std::nullopt;
       }},
      {nullptr, "--trust-numbering", nullptr,
       "break the order's ties by the variables' numbers, not\n"
       "by the engines' canonical numbering (the clauses then\n"
       "depend on how the formula is numbered)",
       [](CommandLine& cl, const std::string&) -> Status {
         cl.options.trustNumbering = true;
         return std::nullopt;
       }},
      {nullptr, "--threads", "N",
       "threads for reading a large input and for building\n"
       "and refining the graph (0: the default, the\n"
       "processors there are, at most 8); the output is the\n"
       "same with any number",
       [](CommandLine& cl, const std::string& v) -> Status {
         std::optional<unsigned long long> n = wholeNumber(v);
         if (!n || *n > 256) {
           return usage("--threads needs a whole number from 0 to 256, not '" + v + "'");
         }
         cl.options.threads = static_cast<int>(*n);
         return std::nullopt;
       }},
      {"-q", "--quiet", nullptr, "no statistics on standard error",
       [](CommandLine& cl, const std::string&) -> Status {
         cl.quiet = true;
         return std::nullopt;
       }},
      {"-h", "--help", nullptr, "this text",
       [](CommandLine& cl, const std::string&) -> Status {
         cl.action = CommandLine::Action::Help;
         return std::nullopt;
       }},
      {nullptr, "--version", nullptr, "the version",
       [](CommandLine& cl, const std::string&) -> Status {
         cl.action = CommandLine::Action::Version;
         return std::nullopt;
       }},
  };
  return table;
}

// Names must match in full, so "--out" does not find --output. The null test comes first because a
// std::string cannot be compared with a null pointer.
const OptionSpec* findOption(const std::string& name) {
  for (const OptionSpec& spec : optionTable()) {
    if ((spec.shortName != nullptr && name == spec.shortName) || name == spec.longName) {
      return &spec;
    }
  }
  return nullptr;
}

}  // namespace

std::string usageText() {
  std::string text =
      "usage: symbreak [options] FILE.cnf\n"
      "\n"
      "Finds the symmetries of a DIMACS CNF formula (plain, .gz, .xz, .bz2 or .zst;\n"
      "- reads standard input) and adds lex-leader clauses that break them. The\n"
      "result keeps satisfiability, not the number of models. Without -o, --stdout or\n"
      "--detect-only it writes three files beside the input: FILE.cnf.Sym.cnf (the\n"
      "formula with the new clauses), FILE.cnf.SymOnly.cnf (the new clauses alone)\n"
      "and FILE.cnf.txt (the generators, as GAP prints them).\n"
      "\n";
  constexpr size_t kColumn = 23;
  for (const OptionSpec& spec : optionTable()) {
    std::string names = "  ";
    if (spec.shortName != nullptr) names += std::string(spec.shortName) + ", ";
    names += spec.longName;
    if (spec.value != nullptr) names += std::string(" ") + spec.value;
    // Pads the names to the column where the help begins: "  -o, --output FILE" has 19 characters
    // and gets 4 blanks. Names that reach the column still get one blank, so they never run into
    // the help.
    names.append(names.size() < kColumn ? kColumn - names.size() : 1, ' ');
    std::string_view help = spec.help;
    bool first = true;
    while (!help.empty()) {
      // On the last line find returns npos, which min turns into the length of what is left.
      const size_t end = std::min(help.find('\n'), help.size());
      // Only the first help line carries the names; the others are indented by the same width to
      // line up under it.
      text += first ? names : std::string(kColumn, ' ');
      text.append(help.substr(0, end));
      text += '\n';
      // Drops the line with its newline. The last line has none, so end + 1 would pass the end of
      // the view, which remove_prefix does not allow; the cap leaves it empty and ends the loop.
      help.remove_prefix(std::min(end + 1, help.size()));
      first = false;
    }
  }
  text +=
      "\n"
      "Exit status: 0 done, 1 error, 2 usage error.\n";
  return text;
}

// Options take effect in the order given, so a repeated one overwrites the earlier: "--engine
// bliss --engine gap" leaves gap. The first error ends the parse.
Result<CommandLine> parseCommandLine(std::span<const char* const> args) {
  CommandLine cl;
  bool haveInput = false;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    // The size test lets a lone "-" through as the input name. After "--" everything is an input,
    // so "-- -x.cnf" reads the file -x.cnf, and a second "--" would itself be taken as a file
    // name.
    const bool option = !optionsEnded && arg.size() > 1 && arg[0] == '-';
    if (!option) {
      if (haveInput) return usage("one input file only ('" + cl.input + "' and '" + arg + "')");
      cl.input = arg;
      haveInput = true;
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::optional<std::string> inlineValue;
    // Only long options are split, and at the first '=': "--output=a=b" gives the value "a=b",
    // while "-o=x" is looked up whole and is unknown.
    if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
      // Taken before arg is cut to the bare name, since the cut drops the value.
      inlineValue = arg.substr(arg.find('=') + 1);
      arg = arg.substr(0, arg.find('='));
    }
    const OptionSpec* spec = findOption(arg);
    if (spec == nullptr) return usage("unknown option '" + arg + "'");
    std::string value;
    if (spec->value != nullptr) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        // The next argument is the value whatever it looks like, so "-o -q" writes to a file named
        // -q. Advancing i keeps the loop from reading it again as an option or input.
        value = args[++i];
      } else {
        return usage("option " + arg + " needs a value");
      }
    } else if (inlineValue) {
      // Tests whether a value was attached, not whether it is empty, so "--quiet=" is refused just
      // like "--quiet=1".
      return usage("option " + arg + " takes no value");
    }
    if (Status err = spec->apply(cl, value)) return *err;
  }
  // Help and version need no input file, so they return before the checks below.
  if (cl.action != CommandLine::Action::Run) return cl;
  if (!haveInput) return usage("no input file");
  if (cl.output && cl.toStdout) return usage("-o and --stdout exclude each other");
  // Tested after the whole line is read, so the order of the options does not matter.
  if (cl.detectOnly && (cl.output || cl.toStdout || cl.symOnly)) {
    return usage("--detect-only writes no formula (no -o, --stdout or --sym-only with it)");
  }
  if (cl.detectOnly && cl.proof) {
    return usage("--detect-only adds no clauses to prove (no --proof)");
  }
  // Without -o, --stdout or --detect-only the generator list and the new clauses already go to
  // files named after the input, so naming them separately is refused. --proof is not in this test
  // and may accompany those three files.
  if ((cl.generators || cl.symOnly) && cl.besideInput()) {
    return usage("--generators and --sym-only go with -o, --stdout or --detect-only");
  }
  return cl;
}

Status checkInputKind(const CommandLine& cl, bool inputIsStream) {
  // Only the default mode derives file names from the input; with any of the three options named
  // below, a stream is fine.
  if (!cl.besideInput()) return std::nullopt;
  const char* const choose =
      ", with no folder to write beside: name the output with -o FILE, or use --stdout or "
      "--detect-only";
  // Comes before the test for "-", so piped standard input is reported as a stream and only
  // redirected standard input reaches the later message.
  if (inputIsStream) {
    const std::string name = cl.input == "-" ? "standard input" : cl.input;
    return usage("the input " + name + " is a stream" + choose);
  }
  // Standard input redirected from a file is no stream, but has no name to
  // put the results beside either (they would be ./-.Sym.cnf and so on).
  if (cl.input == "-") return usage(std::string("the input is standard input") + choose);
  return std::nullopt;
}

std::optional<std::string> ownOutputWarning(const std::string& input) {
  for (const char* suffix : {".Sym.cnf", ".SymOnly.cnf"}) {
    const std::string_view s = suffix;
    // The size test keeps the subtraction from wrapping on short names and requires something
    // before the suffix: "f.cnf.Sym.cnf" gets the warning, a file named just ".Sym.cnf" does not.
    if (input.size() > s.size() && input.compare(input.size() - s.size(), s.size(), s) == 0) {
      return "symbreak: warning: '" + input + "' is named like a result of symbreak (*" +
             std::string(s) + "); breaking it again";
    }
  }
  return std::nullopt;
}

}  // namespace symbreak
