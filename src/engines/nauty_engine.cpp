// nauty's sparse mode on a coloured graph; its generators reach the hook of
// the running call through nauty_input.hpp's HookGuard.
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
