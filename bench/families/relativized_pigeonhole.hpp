// The relativized pigeonhole formula: K pigeons fly to N resting places, no
// two to the same one, and every resting place in use maps to one of K-1
// holes, no two used places to the same hole. Unsatisfiable for every N (with
// N < K the pigeons cannot even rest apart), hard for resolution in a way that
// does not grow with N; the pigeons, the resting places and the holes are each
// interchangeable.
#pragma once

#include <cstdint>

#include "families/cnf.hpp"

namespace symbreak::families {

// Variables: p(u,v) = u*N + v + 1 (pigeon u rests at place v), then
// q(v) = K*N + v + 1 (place v is used), then r(v,w) = K*N + N + v*H + w + 1
// (place v maps to hole w), H = K - 1. Clauses, in this order: per pigeon
// (p(u,0) .. p(u,N-1)); per place v and pigeons u < u': (-p(u,v) -p(u',v));
// per pigeon and place: (-p(u,v) q(v)); per place: (-q(v) r(v,0) .. r(v,H-1));
// per hole w and places v < v': (-q(v) -q(v') -r(v,w) -r(v',w)).
// K >= 2, N >= 1.
CnfFormula relativizedPigeonhole(int32_t pigeons, int32_t places);

}  // namespace symbreak::families
