/* One call of Traces behind a plain C interface. Traces' header pulls in
   nauty's gtools.h, which declares thread-local variables with C11's
   _Thread_local and so cannot be compiled as C++; the call itself therefore
   lives in a C file and C++ sees only this declaration. */
#pragma once

#include "nausparse.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TracesOutcome {
  double grpsize1; /* the group order is grpsize1 * 10^grpsize2 */
  int grpsize2;
  int errstatus;
} TracesOutcome;

/* Finds the automorphism group of `graph` under the colour classes given by
   lab/ptn (nauty's convention), calling `onGenerator` for every generator,
   and releases Traces' dynamic memory afterwards. */
TracesOutcome symbreakRunTraces(sparsegraph* graph, int* lab, int* ptn, int* orbits,
                                void (*onGenerator)(int count, int* perm, int n));

/* Traces' canonical labelling of `graph` under the colour classes of
   lab/ptn: on return lab[i] is the vertex placed i-th. Its status (0: done). */
int symbreakTracesCanonical(sparsegraph* graph, int* lab, int* ptn, int* orbits);

#ifdef __cplusplus
}
#endif
