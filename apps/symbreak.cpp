// symbreak: one command from a CNF file to its symmetry-broken formula --
// read, build the exact graph, find and certify its symmetries with an
// embedded engine, add lex-leader clauses, write.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <new>

#include "symbreak/breaking.hpp"
#include "symbreak/command_line.hpp"
#include "symbreak/progress.hpp"
#include "symbreak/version.hpp"
#include "symbreak/write_results.hpp"

using namespace symbreak;

static double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

static int fail(const Error& error) {
  std::fprintf(stderr, "symbreak: error: %s\n", error.text().c_str());
  return 1;
}

static int run(int argc, char** argv) {
  Result<CommandLine> cl = parseCommandLine({argv + 1, static_cast<size_t>(argc - 1)});
  if (!cl) {
    std::fprintf(stderr, "symbreak: %s\n\n%s", cl.error().message.c_str(), usageText().c_str());
    return 2;
  }
  if (cl->action != CommandLine::Action::Run) {
    const std::string text = cl->action == CommandLine::Action::Help
                                 ? usageText()
                                 : std::string("symbreak ") + kVersionNumber + "\n";
    return std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0 ? 1 : 0;
  }

  if (Status clash = checkOutputNames(cl.value())) return fail(*clash);
  auto start = std::chrono::steady_clock::now();
  auto file = InputFile::open(cl->input, !cl->detectOnly);
  if (!file) return fail(Error{"", 0, "cannot open " + file.error().text()});
  if (Status err = checkInputKind(cl.value(), file.value()->isStream())) {
    std::fprintf(stderr, "symbreak: %s\n", err->message.c_str());
    return 2;
  }
  if (auto warning = ownOutputWarning(cl->input)) std::fprintf(stderr, "%s\n", warning->c_str());
  // Big arrays come and go phase by phase. For a small input each one gets
  // a mapping of its own, returned to the system when freed, so that the
  // resident set follows what is alive. For a large one, fresh mappings
  // cost more: every page is faulted in and zeroed by the kernel, about a
  // sixth of the run; so freed memory stays on the heap for the next phase.
  if (file.value()->sizeHint() > (size_t{32} << 20)) {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
  }
  ProgressLine progress(!cl->quiet && ::isatty(2) && file.value()->sizeHint() > (size_t{32} << 20));
  ProgressSource source(*file.value(), progress);
  Result<Formula> formula = readClauses(source, file.value()->name(), workersOf(cl->options));
  if (!formula) return fail(formula.error());
  double readSeconds = since(start);

  progress.show("detecting symmetries with " + std::string(engineName(cl->options.engine)));
  // The time limit counts from the start: the reading has taken its share.
  Options options = cl->options;
  if (options.timeLimitSeconds > 0) {
    options.timeLimitSeconds = std::max(1e-6, options.timeLimitSeconds - readSeconds);
  }
  Result<Breaking> breaking =
      breakSymmetriesInPlace(formula.value(), options, cl->proof.has_value());
  progress.clear();
  if (!breaking) return fail(breaking.error());
  if (!breaking->engineDeath.empty()) {
    std::fprintf(stderr,
                 "symbreak: warning: the %s search %s; breaking with the %zu generators it found\n",
                 engineName(cl->options.engine).data(), breaking->engineDeath.c_str(),
                 breaking->generatorsFound);
  }
  for (const DroppedGenerator& d : breaking->dropped) {
    std::fprintf(stderr,
                 "symbreak: bug: generator %zu of the engine is no symmetry (%s); not used\n",
                 d.index + 1, d.reason.c_str());
  }

  start = std::chrono::steady_clock::now();
  ProofStats proof;
  if (Status err =
          writeResults(cl.value(), *file.value(), formula.value(), breaking.value(), &proof)) {
    return fail(*err);
  }
  if (!cl->quiet) {
    std::string stats = statisticsText(formula.value(), breaking.value(), readSeconds, since(start),
                                       cl->proof ? &proof : nullptr);
    std::fputs(stats.c_str(), stderr);
  }
  return 0;
}

int main(int argc, char** argv) {
  // A fixed threshold keeps every array of 128 kB or more in its own
  // mapping (glibc would otherwise raise the threshold after the first free
  // and keep later arrays on a heap that does not shrink): the arrays of a
  // formula of a few megabytes -- a graph's edges, an index, a copy of a
  // component -- go back to the system as each phase ends.
  mallopt(M_MMAP_THRESHOLD, 1 << 17);
  mallopt(M_ARENA_MAX, 1);
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("symbreak: error: out of memory\n", stderr);
    return 1;
  }
}
