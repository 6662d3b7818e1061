// The chain's Schreier generators, filtered to small involutions.
#include "ordering/generator_choice.hpp"

#include <algorithm>
#include <set>

#include "ordering/stabiliser_chain.hpp"

namespace symbreak {
namespace {

constexpr uint64_t kBudget = uint64_t{1} << 21;
constexpr size_t kExtra = 16;

}  // namespace

PermutationTable smallInvolutions(const PermutationTable& generators) {
  size_t largest = 0, given = 0;
  for (const Permutation& p : generators) {
    largest = std::max(largest, p.entries.size());
    given += !p.entries.empty();
  }
  PermutationTable found;
  if (largest < 4) return found;
  StabiliserChain chain = stabiliserChain(generators, kBudget);
  PermutationTable& made = chain.witnesses.generators;
  for (size_t g = given; g < made.size(); ++g) {
    if (made[g].entries.size() < largest && made[g].isInvolution())
      found.push_back(std::move(made[g]));
  }
  std::stable_sort(found.begin(), found.end(), [](const Permutation& a, const Permutation& b) {
    return a.entries.size() < b.entries.size();
  });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  if (found.size() > given + kExtra) found.resize(given + kExtra);
  return found;
}

}  // namespace symbreak
