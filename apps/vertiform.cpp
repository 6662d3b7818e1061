// vertiform: reads a DIMACS CNF file and prints one line of GAP (with the
// GRAPE package) that builds the formula's coloured graph and asks for its
// automorphism group. Everything, messages included, goes to standard output.
// The file may be "-" (standard input) or any stream: it is read once.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "graph/formula_graph.hpp"
#include "graph/gap_expression.hpp"
#include "output/output_buffer.hpp"
#include "reading/byte_source.hpp"
#include "reading/dimacs_reader.hpp"
#include "symbreak/version.hpp"

namespace {

constexpr std::string_view kUsage = "\nvertiform\nUsage: vertiform file.cnf\n\n";

int fail(symbreak::OutputBuffer& out, const std::string& line) {
  out.put(line);
  out.put('\n');
  out.flush();
  return 1;
}

}  // namespace

static int run(int argc, char** argv) {
  using namespace symbreak;
  OutputBuffer out(STDOUT_FILENO);
  if (argc <= 1) {
    out.put(kUsage);
    return out.flush() ? 0 : 1;
  }
  const std::string path = argv[1];  // further arguments are ignored
  if (path == "-h" || path == "--help") {
    out.put(kUsage);
    return out.flush() ? 0 : 1;
  }
  if (path == "--version") {
    out.put(std::string("vertiform ") + kVersionNumber + "\n");
    return out.flush() ? 0 : 1;
  }

  Result<std::unique_ptr<ByteSource>> source = openByteSource(path);
  if (!source) return fail(out, "Fail: Input File Open (" + path + ")");
  Result<Formula> formula = readClauses(*source.value(), path);
  if (!formula) return fail(out, formula.error().text());
  source.value().reset();

  Result<FormulaGraph> graph = buildGraph(formula.value());
  if (!graph) return fail(out, graph.error().text());
  writeGapExpression(formula.value(), graph.value(), out);
  return out.flush() ? 0 : 1;
}

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("out of memory\n", stdout);
    return 1;
  }
}
