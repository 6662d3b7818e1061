/* The C side of the Traces call: default options with the given colour
   classes, no canonical labelling, every generator to the caller's hook. */
#include "traces_call.h"

#include "schreier.h"
#include "traces.h"

TracesOutcome symbreakRunTraces(sparsegraph* graph, int* lab, int* ptn, int* orbits,
                                void (*onGenerator)(int count, int* perm, int n)) {
  DEFAULTOPTIONS_TRACES(options);
  options.defaultptn = FALSE;
  options.getcanon = FALSE;
  options.userautomproc = onGenerator;
  TracesStats stats;
  Traces(graph, lab, ptn, orbits, &options, &stats, NULL);
  /* Traces's work arrays, and those of the nauty routines it calls, are
     thread-local: freed here, they do not outlive a thread that ends after
     its search. */
  traces_freedyn();
  schreier_freedyn();
  nautil_freedyn();
  nausparse_freedyn();
  TracesOutcome outcome = {stats.grpsize1, stats.grpsize2, stats.errstatus};
  return outcome;
}
