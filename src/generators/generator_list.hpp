// Reads the generator list that GAP prints for the formula graph's group,
// e.g. "Group([ (1,2)(4,5), (3,6) ])" or "[ (1,2)(4,5),\n (3,6) ]", over the
// literal vertex numbering (vertex v is literal +v, vertex varsNum+v is -v).
// Vertices above 2n stand for clauses and variables: a cycle wholly among
// them is left out; a cycle that mixes them with literal vertices, or holds
// a vertex below 1 or a word, makes its generator malformed. Every 2-cycle
// between the two vertices of one variable is reported as a phase shift
// ("==> Phase Shift: V") the moment its ")" is read. Vertex numbers are
// read at full width (a formula may have up to 2^31-1 variables). "#"
// starts a comment to the end of the line; the comment symbreak writes for
// the phase shifts of unused variables (kUnusedPhaseShifts) is read back.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "generators/permutation.hpp"
#include "reading/byte_source.hpp"

namespace symbreak {

// Receives each report line, without its line end.
using ReportSink = std::function<void(std::string_view)>;

struct GeneratorList {
  // One LiteralMap per generator, in text order; the pairs are the mappings
  // the cycles give, in text order, not yet checked for consistency.
  std::vector<LiteralMap> generators;
  // By generator: why it is malformed, or empty.
  std::vector<std::string> malformed;
  // The ranges of the unused-variable comment, as written.
  std::vector<VariableRange> unusedPhaseShifts;
};

// Fails, besides a read error, when the text holds no list: nothing that
// reads "[" followed by "(", "," or "]" within its first megabyte (GAP's
// "<permutation group with 9 generators>", an empty file, binary data).
[[nodiscard]] Result<GeneratorList> readGeneratorList(ByteSource& source, const std::string& name,
                                                      int32_t varsNum, const ReportSink& report);

// The message for text that holds no generator list.
inline constexpr const char* kNotAGeneratorList =
    "holds no generator list like \"[ (1,2)(4,5), (3,6) ]\" (for a group G, GAP prints one "
    "with Print(GeneratorsOfGroup(G)))";

}  // namespace symbreak
