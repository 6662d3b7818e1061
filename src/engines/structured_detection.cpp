// The flip space first, when the formula has one: the engine then searches
// the quotient graph, its generators are lifted back, and the basis of the
// flips joins them; the group's order is the quotient's times 2^dim. When a
// quotient generator does not lift, the flips are set aside and the engine
// searches the exact graph as it would without them, so the result never
// depends on the step having worked.
#include "engines/structured_detection.hpp"

#include <algorithm>

#include "base/deadline.hpp"
#include "engines/component_detection.hpp"
#include "engines/flip_space.hpp"
#include "engines/group_order.hpp"
#include "partition/refinement.hpp"

namespace symbreak {

Result<Detection> detectWithStructure(const ExactGraph& graph, Engine engine,
                                      const DetectOptions& options) {
  const Deadline deadline = Deadline::after(searchLimit(options.timeLimitSeconds));
  const auto rest = [&] {
    DetectOptions left = options;
    left.timeLimitSeconds = deadline.secondsLeft(1e-9);
    return left;
  };
  const EquitablePartition partition =
      refineEquitably(viewOf(graph), kDefaultHashRounds, options.threads);
  if (options.flipSpace) {
    if (std::optional<FlipSpace> flips = findFlipSpace(graph, partition)) {
      Result<Detection> quotient = detectByComponents(quotientGraph(graph, *flips), engine, rest());
      if (!quotient) return quotient.error();
      Detection d;
      bool lifted = true;
      const FamilyIndex index = familyIndex(*flips);
      for (const LiteralMap& g : quotient->generators) {
        std::optional<LiteralMap> lift = liftGenerator(g, *flips, index, graph.varsNum);
        if (!lift) {
          lifted = false;
          break;
        }
        if (!lift->pairs.empty()) d.generators.push_back(std::move(*lift));
      }
      if (lifted) {
        for (LiteralMap& f : flipGenerators(*flips)) d.generators.push_back(std::move(f));
        GroupOrder order;
        order.multiply(GroupSize{quotient->groupSize, quotient->log10GroupSize});
        for (size_t i = 0; i < flips->basis.size(); ++i) order.multiply(uint64_t{2});
        GroupSize size = order.size();
        d.groupSize = std::move(size.text);
        d.log10GroupSize = size.log10;
        d.complete = quotient->complete;
        d.literalOrder = std::move(quotient->literalOrder);
        d.engineDeath = std::move(quotient->engineDeath);
        return d;
      }
    }
  }
  return detectOnPartition(graph, partition, engine, rest());
}

}  // namespace symbreak
