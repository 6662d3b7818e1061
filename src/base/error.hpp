// src/base/ holds what the other folders share and no step of the chain
// owns: errors as values (this header), data-parallel loops (parallel.hpp),
// the mixing hash (mix.hpp), and the small containers of the hot loops --
// an epoch-stamp set, a bitset, a union-find.
//
// Errors as values: Error, Result and Status, declared with the library's
// interface (symbreak/types.hpp) since its callers receive them too.
#pragma once

#include "symbreak/types.hpp"
