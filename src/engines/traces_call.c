/* The C side of the Traces calls: default options with the given colour
   classes; the search hands every generator to the caller's hook, the
   canonical labelling leaves its result in lab. */
#include "traces_call.h"

#include "naurng.h"
#include "schreier.h"
#include "traces.h"

static void freeTracesWork(void) {
  traces_freedyn();
  schreier_freedyn();
  nautil_freedyn();
  nausparse_freedyn();
}

/* Traces draws random numbers from nauty's generator: seeded afresh for
   every call, the same graph gets the same search whatever ran before. */
static const long kTracesSeed = 1;

int symbreakTracesCanonical(sparsegraph* graph, int* lab, int* ptn, int* orbits) {
  ran_init(kTracesSeed);
  DEFAULTOPTIONS_TRACES(options);
  options.defaultptn = FALSE;
  options.getcanon = TRUE;
  TracesStats stats;
  SG_DECL(canonical);
  Traces(graph, lab, ptn, orbits, &options, &stats, &canonical);
  SG_FREE(canonical);
  freeTracesWork();
  return stats.errstatus;
}

TracesOutcome symbreakRunTraces(sparsegraph* graph, int* lab, int* ptn, int* orbits,
                                void (*onGenerator)(int count, int* perm, int n)) {
  ran_init(kTracesSeed);
  DEFAULTOPTIONS_TRACES(options);
  options.defaultptn = FALSE;
  options.getcanon = FALSE;
  options.userautomproc = onGenerator;
  TracesStats stats;
  Traces(graph, lab, ptn, orbits, &options, &stats, NULL);
  /* Traces's work arrays, and those of the nauty routines it calls, are
     thread-local: freed here, they do not outlive a thread that ends after
     its search. */
  freeTracesWork();
  TracesOutcome outcome = {stats.grpsize1, stats.grpsize2, stats.errstatus};
  return outcome;
}
