// Components sorted into isomorphism classes. Two components are swapped by
// some automorphism of the whole graph exactly when they meet the same cells
// and are isomorphic as coloured graphs; the invariant sorts them into
// candidate groups, canonical forms (bliss's canonical labelling, or the
// colour order for a discrete component) decide within each group.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "partition/components.hpp"

namespace symbreak {

struct ComponentClass {
  std::vector<size_t> members;  // indices into the components; the first represents the class
  // fromRepresentative[i][u]: the local vertex of member i that an
  // isomorphism from the representative maps local vertex u onto (empty
  // for i = 0).
  std::vector<std::vector<int32_t>> fromRepresentative;
};

std::vector<ComponentClass> classifyComponents(const std::vector<Component>& components);

}  // namespace symbreak
