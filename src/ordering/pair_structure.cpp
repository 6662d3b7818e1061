// Orbits of literals, the orbitals of a candidate orbit, the stars of the
// "shares a vertex" orbital, and the pairs read off the stars.
#include "ordering/pair_structure.hpp"

#include <algorithm>
#include <memory>
#include <numeric>
#include <optional>
#include <unordered_map>

#include "base/union_find.hpp"

namespace symbreak {
namespace {

// Literal l as an index 0..2n-1.
size_t slot(Literal l) {
  return l > 0 ? 2 * static_cast<size_t>(l) - 2 : 2 * static_cast<size_t>(-l) - 1;
}

// The m with m(m-1)/2 == size, or 0.
int32_t verticesFor(size_t size) {
  int32_t m = 2;
  while (static_cast<size_t>(m) * (m - 1) / 2 < size) ++m;
  return static_cast<size_t>(m) * (m - 1) / 2 == size ? m : 0;
}

// The structure on `orbit` (literals) with `adjacent` as "shares a vertex",
// or nothing.
std::optional<PairStructure> readStars(const std::vector<Literal>& orbit, int32_t m,
                                       const std::vector<std::vector<char>>& adjacent) {
  const size_t n = orbit.size();
  std::vector<std::vector<uint32_t>> stars;
  std::vector<std::vector<uint32_t>> starsOf(n);
  for (size_t e = 0; e < n && stars.size() < static_cast<size_t>(m); ++e) {
    for (size_t f = 0; f < n; ++f) {
      if (!adjacent[e][f]) continue;
      // e, f and their common neighbours: one star and one more literal
      // (the third side of a triangle), which has the fewest neighbours
      // among them.
      std::vector<uint32_t> s{static_cast<uint32_t>(e), static_cast<uint32_t>(f)};
      for (size_t g = 0; g < n; ++g)
        if (adjacent[e][g] && adjacent[f][g]) s.push_back(static_cast<uint32_t>(g));
      if (s.size() != static_cast<size_t>(m)) return std::nullopt;
      size_t worst = 0, worstDegree = SIZE_MAX;
      for (size_t i = 0; i < s.size(); ++i) {
        size_t degree = 0;
        for (uint32_t t : s) degree += adjacent[s[i]][t];
        if (degree < worstDegree) worstDegree = degree, worst = i;
      }
      s.erase(s.begin() + static_cast<std::ptrdiff_t>(worst));
      for (uint32_t a : s)
        for (uint32_t b : s)
          if (a != b && !adjacent[a][b]) return std::nullopt;
      std::sort(s.begin(), s.end());
      if (std::find(stars.begin(), stars.end(), s) == stars.end()) {
        for (uint32_t a : s) starsOf[a].push_back(static_cast<uint32_t>(stars.size()));
        stars.push_back(std::move(s));
      }
    }
  }
  if (stars.size() != static_cast<size_t>(m)) return std::nullopt;
  PairStructure out;
  out.vertices = m;
  out.pairs.assign(n, 0);
  for (size_t e = 0; e < n; ++e) {
    if (starsOf[e].size() != 2) return std::nullopt;
    const int32_t a = static_cast<int32_t>(starsOf[e][0]), b = static_cast<int32_t>(starsOf[e][1]);
    Literal& place = out.pairs[out.pairIndex(std::min(a, b), std::max(a, b))];
    if (place != 0) return std::nullopt;
    place = orbit[e];
  }
  return out;
}

}  // namespace

std::vector<PairStructure> findPairStructures(const PermutationTable& generators, int32_t varsNum) {
  std::vector<PairStructure> found;
  if (generators.empty() || varsNum < 10) return found;
  const size_t literals = 2 * static_cast<size_t>(varsNum);
  UnionFind orbits(literals);
  for (const Permutation& p : generators) {
    for (const auto& e : p.entries) {
      orbits.unite(slot(e.var), slot(e.image));
      orbits.unite(slot(-e.var), slot(-e.image));
    }
  }
  // Members only of the orbits that could hold a structure: of a
  // triangular size (or twice one, for an orbit with negations).
  std::vector<uint32_t> size(literals, 0);
  for (size_t l = 0; l < literals; ++l) ++size[orbits.find(l)];
  auto candidate = [&](size_t root) {
    const int32_t m = verticesFor(size[root]),
                  half = size[root] % 2 == 0 ? verticesFor(size[root] / 2) : 0;
    return (m >= 5 && m <= kMaxPairVertices) || (half >= 5 && half <= kMaxPairVertices);
  };
  std::unordered_map<size_t, std::vector<Literal>> members;  // by orbit
  for (int32_t v = 1; v <= varsNum; ++v) {
    for (Literal l : {v, -v}) {
      const size_t root = orbits.find(slot(l));
      if (candidate(root)) members[root].push_back(l);
    }
  }
  if (members.empty()) return found;
  std::vector<char> used(static_cast<size_t>(varsNum) + 1, 0);
  // Orbits by their least variable, taken positive: of an orbit and the
  // orbit of its negations, the one where that variable is positive.
  for (int32_t least = 1; least <= varsNum; ++least) {
    auto it = members.find(orbits.find(slot(least)));
    if (it == members.end() || used[static_cast<size_t>(least)]) continue;
    const std::vector<Literal>& members_ = it->second;
    for (Literal l : members_) used[static_cast<size_t>(variableOf(l))] = 1;
    // An orbit with a literal and its negation (a symmetry that negates,
    // like swapping the colours of a Ramsey formula) is taken by its
    // variables, unsigned; certifyPairStructures orients them.
    bool clean = true;
    for (Literal l : members_)
      clean = clean && orbits.find(slot(-l)) != orbits.find(slot(members_[0]));
    std::vector<Literal> orbit = members_;
    if (!clean) {
      for (Literal& l : orbit) l = variableOf(l);
      std::sort(orbit.begin(), orbit.end());
      orbit.erase(std::unique(orbit.begin(), orbit.end()), orbit.end());
    }
    const int32_t m = verticesFor(orbit.size());
    if (m < 5 || m > kMaxPairVertices) continue;
    const size_t n = orbit.size();
    std::vector<uint32_t> index(literals, UINT32_MAX);
    for (size_t i = 0; i < n; ++i) {
      index[slot(orbit[i])] = static_cast<uint32_t>(i);
      if (!clean) index[slot(-orbit[i])] = static_cast<uint32_t>(i);
    }
    // Orbitals: ordered pairs (i, j) as i*n + j.
    UnionFind orbitals(n * n);
    for (const Permutation& p : generators) {
      bool moves = false;
      for (const auto& e : p.entries)
        moves = moves || index[slot(e.var)] != UINT32_MAX || index[slot(-e.var)] != UINT32_MAX;
      if (!moves) continue;
      std::vector<uint32_t> image(n);
      for (size_t i = 0; i < n; ++i) image[i] = index[slot(p.apply(orbit[i]))];
      for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) orbitals.unite(i * n + j, image[i] * n + image[j]);
    }
    // Candidates for "shares a vertex": orbitals off the diagonal in which
    // literal 0 has 2(m-2) partners.
    std::vector<size_t> sizes(n * n, 0);
    for (size_t j = 1; j < n; ++j) ++sizes[orbitals.find(j)];
    std::vector<size_t> tried;
    for (size_t j = 1; j < n; ++j) {
      const size_t root = orbitals.find(j);
      if (sizes[root] != static_cast<size_t>(2 * (m - 2))) continue;
      if (std::find(tried.begin(), tried.end(), root) != tried.end()) continue;
      tried.push_back(root);
      std::vector<std::vector<char>> adjacent(n, std::vector<char>(n, 0));
      for (size_t a = 0; a < n; ++a)
        for (size_t b = 0; b < n; ++b) adjacent[a][b] = a != b && orbitals.find(a * n + b) == root;
      if (std::optional<PairStructure> s = readStars(orbit, m, adjacent)) {
        s->oriented = clean;
        found.push_back(std::move(*s));
        break;
      }
    }
  }
  return found;
}

LiteralMap vertexSwap(const PairStructure& s, int32_t a, int32_t b) {
  LiteralMap map;
  for (int32_t c = 0; c < s.vertices; ++c) {
    if (c == a || c == b) continue;
    const Literal x = s.pair(a, c), y = s.pair(b, c);
    map.pairs.insert(map.pairs.end(), {{x, y}, {y, x}, {-x, -y}, {-y, -x}});
  }
  return map;
}

namespace {

// Signs for the variables of a structure found unsigned, from the clauses:
// the literals of one clause taken to be alike (as in a Ramsey formula,
// whose clauses forbid a clique of one colour), spread from the first pair.
void orient(PairStructure& s, const Formula& formula) {
  const size_t n = static_cast<size_t>(std::max(formula.varsNum, 0)) + 1;
  std::vector<uint32_t> at(n, UINT32_MAX);
  for (size_t e = 0; e < s.pairs.size(); ++e)
    at[static_cast<size_t>(variableOf(s.pairs[e]))] = static_cast<uint32_t>(e);
  std::vector<int8_t> sign(s.pairs.size(), 0);
  sign[0] = 1;
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 0; i < formula.clauses.size(); ++i) {
      const auto clause = formula.clauses[i];
      int8_t alike = 0;  // +1: the clause's literals are the pairs' literals
      for (Literal l : clause) {
        const size_t v = static_cast<size_t>(variableOf(l));
        if (v < n && at[v] != UINT32_MAX && sign[at[v]] != 0) {
          alike = static_cast<int8_t>((l == s.pairs[at[v]] ? 1 : -1) * sign[at[v]]);
          break;
        }
      }
      if (alike == 0) continue;
      for (Literal l : clause) {
        const size_t v = static_cast<size_t>(variableOf(l));
        if (v >= n || at[v] == UINT32_MAX || sign[at[v]] != 0) continue;
        sign[at[v]] = static_cast<int8_t>((l == s.pairs[at[v]] ? 1 : -1) * alike);
        changed = true;
      }
    }
  }
  for (size_t e = 0; e < s.pairs.size(); ++e) s.pairs[e] *= sign[e] < 0 ? -1 : 1;
  s.oriented = true;
}

}  // namespace

std::vector<PairStructure> certifyPairStructures(const Formula& formula,
                                                 std::vector<PairStructure> structures,
                                                 Certifier* given) {
  if (structures.empty()) return structures;
  for (PairStructure& s : structures)
    if (!s.oriented) orient(s, formula);
  std::vector<LiteralMap> swaps;
  for (const PairStructure& s : structures)
    for (int32_t a = 0; a + 1 < s.vertices; ++a) swaps.push_back(vertexSwap(s, a, a + 1));
  std::unique_ptr<Certifier> own;
  if (given == nullptr) own = std::make_unique<Certifier>(formula, swaps);
  Certifier& certifier = given != nullptr ? *given : *own;
  const std::vector<Result<Permutation>> results =
      certifier.certifyAll(swaps, Certifier::Refusal::Verdict);
  std::vector<PairStructure> kept;
  size_t next = 0;
  for (PairStructure& s : structures) {
    bool all = true;
    for (int32_t a = 0; a + 1 < s.vertices; ++a) all = results[next++].ok() && all;
    if (all) kept.push_back(std::move(s));
  }
  return kept;
}

}  // namespace symbreak
