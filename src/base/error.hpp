// Errors as values: Error, Result and Status, declared with the library's
// interface (symbreak/types.hpp) since its callers receive them too.
#pragma once

#include "symbreak/types.hpp"
