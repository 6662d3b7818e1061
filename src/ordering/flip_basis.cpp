// Reduced echelon form of the flips, on rows of bits or on sorted lists.
#include "ordering/flip_basis.hpp"

#include <algorithm>
#include <bit>
#include <iterator>
#include <vector>

#include "ordering/stabiliser_chain.hpp"

namespace symbreak {
namespace {

// phaseFlipBasis's steps on rows of bits: a row is tested for a variable
// in one load, not by a search.
PermutationTable denseFlipBasis(const PermutationTable& flips, int32_t largest) {
  const size_t words = static_cast<size_t>(largest) / 64 + 1;
  const auto has = [](const std::vector<uint64_t>& row, int32_t var) {
    return (row[static_cast<size_t>(var) >> 6] >> (var & 63)) & 1;
  };
  const auto add = [&](std::vector<uint64_t>& to, const std::vector<uint64_t>& from) {
    for (size_t w = 0; w < words; ++w) to[w] ^= from[w];
  };
  std::vector<std::vector<uint64_t>> basis;
  std::vector<int32_t> pivot;  // each row's first variable
  for (const Permutation& p : flips) {
    std::vector<uint64_t> v(words, 0);
    for (const Permutation::Entry& e : p.entries) {
      v[static_cast<size_t>(e.var) >> 6] ^= uint64_t{1} << (e.var & 63);
    }
    for (size_t i = 0; i < basis.size(); ++i) {
      if (has(v, pivot[i])) add(v, basis[i]);
    }
    size_t w = 0;
    while (w < words && v[w] == 0) ++w;
    if (w == words) continue;  // a combination of the earlier ones
    const int32_t first = static_cast<int32_t>(64 * w) + std::countr_zero(v[w]);
    for (std::vector<uint64_t>& b : basis) {
      if (has(b, first)) add(b, v);
    }
    basis.push_back(std::move(v));
    pivot.push_back(first);
  }
  PermutationTable out;
  for (const std::vector<uint64_t>& b : basis) {
    Permutation flip;
    for (size_t w = 0; w < words; ++w) {
      for (uint64_t bits = b[w]; bits != 0; bits &= bits - 1) {
        const int32_t var = static_cast<int32_t>(64 * w) + std::countr_zero(bits);
        flip.entries.push_back({var, -var});
      }
    }
    out.push_back(std::move(flip));
  }
  return out;
}

}  // namespace

PermutationTable phaseFlipBasis(const PermutationTable& flips, uint64_t denseBits) {
  int32_t largest = 0;
  for (const Permutation& p : flips) {
    for (const Permutation::Entry& e : p.entries) largest = std::max(largest, e.var);
  }
  if (flips.size() * (static_cast<uint64_t>(largest) + 1) <= denseBits) {
    return denseFlipBasis(flips, largest);
  }
  // Each flip as its sorted support; elimination on sorted vectors.
  std::vector<std::vector<int32_t>> basis;  // each with its pivot first
  for (const Permutation& p : flips) {
    std::vector<int32_t> v;
    for (const Permutation::Entry& e : p.entries) v.push_back(e.var);
    for (const std::vector<int32_t>& b : basis) {
      if (!std::binary_search(v.begin(), v.end(), b[0])) continue;
      std::vector<int32_t> sum;
      std::set_symmetric_difference(v.begin(), v.end(), b.begin(), b.end(),
                                    std::back_inserter(sum));
      v = std::move(sum);
    }
    if (v.empty()) continue;  // a combination of the earlier ones
    // The new pivot v[0] leaves the other vectors.
    for (std::vector<int32_t>& b : basis) {
      if (!std::binary_search(b.begin(), b.end(), v[0])) continue;
      std::vector<int32_t> sum;
      std::set_symmetric_difference(b.begin(), b.end(), v.begin(), v.end(),
                                    std::back_inserter(sum));
      b = std::move(sum);
    }
    basis.push_back(std::move(v));
  }
  PermutationTable out;
  for (const std::vector<int32_t>& b : basis) {
    Permutation flip;
    for (int32_t var : b) flip.entries.push_back({var, -var});
    out.push_back(std::move(flip));
  }
  return out;
}

Permutation reducedByFlips(Permutation p, const PermutationTable& basis) {
  // A vector changes the sign at its own pivot and at no other, so the
  // flip to apply is the sum of those whose pivot p sends to a negative
  // literal: the variables in an odd number of them.
  std::vector<int32_t> flip;
  for (const Permutation& b : basis) {
    if (p.imageOf(b.entries[0].var) > 0) continue;
    for (const Permutation::Entry& e : b.entries) flip.push_back(e.var);
  }
  if (flip.empty()) return p;
  std::sort(flip.begin(), flip.end());
  size_t odd = 0;
  for (size_t i = 0; i < flip.size();) {
    size_t j = i;
    while (j < flip.size() && flip[j] == flip[i]) ++j;
    if ((j - i) % 2 == 1) flip[odd++] = flip[i];
    i = j;
  }
  flip.resize(odd);
  // p * f, the flip f applied first.
  Permutation f;
  f.entries.reserve(flip.size());
  for (int32_t v : flip) f.entries.push_back({v, -v});
  return compose(f, p);
}

}  // namespace symbreak
