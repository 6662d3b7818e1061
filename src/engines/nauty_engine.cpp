// nauty's sparse mode on a coloured graph; its generators reach the hook of
// the running call through nauty_input.hpp's HookGuard.
#include <algorithm>

#include "engines/engine_run.hpp"
#include "engines/nauty_input.hpp"
#include "schreier.h"

namespace symbreak {
namespace {

void onGenerator(int /*count*/, int* perm, int* /*orbits*/, int /*numorbits*/, int /*stabvertex*/,
                 int /*n*/) {
  (*activeNautyHook)(perm);
}

}  // namespace

EngineRun runNauty(const GraphView& graph, const AutomorphismHook& hook) {
  NautyInput input = makeNautyInput(graph);
  DEFAULTOPTIONS_SPARSEGRAPH(nauty);
  nauty.defaultptn = FALSE;
  nauty.getcanon = FALSE;
  nauty.userautomproc = onGenerator;
  // On a graph of low degree, distances up to 3 as the invariant at the
  // first level: refinement alone leaves the vertices of a regular graph in
  // one cell (the quotient of a parity formula is nearly a cubic graph), and
  // the search then branches on every one of them. On denser graphs the
  // invariant costs more than it saves.
  int32_t degree = 0;
  for (int32_t u = 0; u < graph.vertexNum(); ++u) {
    degree = std::max(degree, static_cast<int32_t>(graph.neighboursOf(u).size()));
  }
  if (degree <= 8) {
    nauty.invarproc = distances_sg;
    nauty.mininvarlevel = 0;
    nauty.maxinvarlevel = 1;
    nauty.invararg = 3;
  }
  statsblk stats;
  {
    HookGuard guard(hook);
    sparsenauty(&input.graph, input.lab.data(), input.ptn.data(), input.orbits.data(), &nauty,
                &stats, nullptr);
  }
  // nauty's work arrays are thread-local: freed here, they do not outlive
  // a thread that ends after its search.
  nausparse_freedyn();
  nautil_freedyn();
  nauty_freedyn();
  schreier_freedyn();
  return {groupSizeFromPower(stats.grpsize1, stats.grpsize2), stats.errstatus};
}

}  // namespace symbreak
