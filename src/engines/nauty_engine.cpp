// nauty's sparse mode on a coloured graph; its generators reach the hook of
// the running call through nauty_input.hpp's HookGuard.
#include <algorithm>
#include <utility>

#include "engines/engine_run.hpp"
#include "engines/group_order.hpp"
#include "engines/nauty_input.hpp"
#include "schreier.h"

namespace symbreak {
namespace {

void onGenerator(int /*count*/, int* perm, int* /*orbits*/, int /*numorbits*/, int /*stabvertex*/,
                 int /*n*/) {
  (*activeNautyHook)(perm);
}

// The first leaf of the call that looks for it, taken by its node hook,
// with the lengths of the target cells on the way there; the search stops
// at the leaf.
struct FirstPath {
  FirstLeaf leaf;
  GroupOrder bound;  // the product of the target cells' lengths so far
};
thread_local FirstPath* firstPath = nullptr;

void onNode(graph* /*g*/, int* lab, int* ptn, int level, int numcells, int tc, int /*code*/,
            int /*m*/, int n) {
  if (firstPath == nullptr || !firstPath->leaf.position.empty()) return;
  if (numcells != n) {
    // The target cell runs from tc to the first entry that ends a cell of
    // this level.
    int end = tc;
    while (ptn[end] > level) ++end;
    firstPath->bound.multiply(static_cast<uint64_t>(end - tc + 1));
    ++firstPath->leaf.depth;
    return;
  }
  std::vector<int32_t>& position = firstPath->leaf.position;
  position.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) position[static_cast<size_t>(lab[i])] = i;
  firstPath->leaf.bound = firstPath->bound.size();
  __atomic_store_n(&nauty_kill_request, 1, __ATOMIC_SEQ_CST);
}

// nauty's options for a search of this graph.
optionblk searchOptions(const GraphView& graph) {
  DEFAULTOPTIONS_SPARSEGRAPH(nauty);
  nauty.defaultptn = FALSE;
  nauty.getcanon = FALSE;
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
  return nauty;
}

void freeNautyWork() {
  // nauty's work arrays are thread-local: freed here, they do not outlive
  // a thread that ends after its search.
  nausparse_freedyn();
  nautil_freedyn();
  nauty_freedyn();
  schreier_freedyn();
}

}  // namespace

std::optional<FirstLeaf> nautyFirstLeaf(const GraphView& graph) {
  NautyInput input = makeNautyInput(graph);
  optionblk nauty = searchOptions(graph);
  nauty.usernodeproc = onNode;
  FirstPath path;
  firstPath = &path;
  statsblk stats;
  sparsenauty(&input.graph, input.lab.data(), input.ptn.data(), input.orbits.data(), &nauty, &stats,
              nullptr);
  firstPath = nullptr;
  freeNautyWork();
  if (path.leaf.position.empty()) return std::nullopt;
  return std::move(path.leaf);
}

EngineRun runNauty(const GraphView& graph, const AutomorphismHook& hook,
                   std::vector<int32_t>* canonical) {
  NautyInput input = makeNautyInput(graph);
  optionblk nauty = searchOptions(graph);
  nauty.userautomproc = onGenerator;
  nauty.getcanon = canonical != nullptr;
  statsblk stats;
  SG_DECL(canonicalGraph);
  {
    HookGuard guard(hook);
    sparsenauty(&input.graph, input.lab.data(), input.ptn.data(), input.orbits.data(), &nauty,
                &stats, canonical != nullptr ? &canonicalGraph : nullptr);
  }
  SG_FREE(canonicalGraph);
  if (canonical != nullptr) *canonical = input.labelling();
  freeNautyWork();
  return {groupSizeFromPower(stats.grpsize1, stats.grpsize2), stats.errstatus};
}

}  // namespace symbreak
