// Certifying a generator: first that its pairs form a function that is a
// bijection on the literals it moves and commutes with negation, then that
// the image of every clause touching a moved variable is again a clause.
// Binary clauses, most of the clauses of the symmetric families, are kept
// as a relation on the literals and checked against the image's partners;
// the other clauses are indexed as sets.
#include "generators/certify.hpp"

#include <algorithm>
#include <atomic>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/bitset.hpp"
#include "base/mix.hpp"
#include "base/parallel.hpp"
#include "base/sorted_set.hpp"

namespace symbreak {
namespace {

std::string clauseText(std::span<const Literal> lits) {
  std::string text;
  for (Literal lit : lits) text += std::to_string(lit) + " ";
  return text + "0";
}

// The two literals of a clause whose set has exactly two (a binary clause,
// or a longer one that repeats them); {0, 0} for any other.
std::pair<Literal, Literal> pairIn(std::span<const Literal> clause) {
  if (clause.size() < 2) return {0, 0};
  const Literal a = clause[0];
  Literal b = 0;
  for (Literal lit : clause.subspan(1)) {
    if (lit == a || lit == b) continue;
    if (b != 0) return {0, 0};
    b = lit;
  }
  return {b == 0 ? 0 : a, b};
}

// A binary clause as one number: its smaller literal, then the larger.
uint64_t pairKey(Literal a, Literal b) {
  const auto [lo, hi] = std::minmax(a, b);
  return static_cast<uint64_t>(static_cast<uint32_t>(lo)) << 32 | static_cast<uint32_t>(hi);
}

// One literal's share of a clause's hash. The hash of a set is the sum of
// its members' shares, so the hash of a clause's image follows from the
// clause's own hash and the few literals a generator moves in it.
uint64_t shareOf(Literal lit) {
  return mix(static_cast<uint64_t>(static_cast<uint32_t>(lit)) * 0x9e3779b97f4a7c15ull + 1);
}

uint64_t hashOf(const std::vector<Literal>& set) {
  uint64_t h = 0;
  for (Literal lit : set) h += shareOf(lit);
  return h;
}

// The variables some generator moves, numbered 0..size()-1 in ascending
// order: by a table when the largest of them is not far above the sizes at
// hand, else by binary search in their sorted list (a formula over a few
// variables near 2^31).
class Scope {
 public:
  Scope() = default;
  Scope(std::vector<int32_t> vars, size_t dense) {
    const int32_t largest = vars.empty() ? 0 : *std::max_element(vars.begin(), vars.end());
    if (static_cast<size_t>(largest) <= dense) {  // marked in the table, numbered in order
      table_.assign(static_cast<size_t>(largest) + 1, -1);
      in_ = Bitset(static_cast<size_t>(largest) + 1);
      for (int32_t v : vars) table_[v] = 0;
      for (int32_t v = 1; v <= largest; ++v) {
        if (table_[v] == 0) {
          table_[v] = static_cast<int32_t>(vars_.size());
          in_.set(static_cast<size_t>(v));
          vars_.push_back(v);
        }
      }
      return;
    }
    vars_ = std::move(vars);
    std::sort(vars_.begin(), vars_.end());
    vars_.erase(std::unique(vars_.begin(), vars_.end()), vars_.end());
  }
  size_t size() const { return vars_.size(); }
  // The number of var, or -1 when no generator moves it.
  int64_t idOf(int32_t var) const {
    if (vars_.empty() || var > vars_.back()) return -1;
    // Most literals a pass over the clauses meets are not moved: the bitmap
    // (an eighth of a megabyte per million variables) answers for them
    // without a load from the table, eight times its size.
    if (!table_.empty()) return in_.test(static_cast<size_t>(var)) ? table_[var] : -1;
    auto it = std::lower_bound(vars_.begin(), vars_.end(), var);
    return *it == var ? it - vars_.begin() : -1;
  }
  // Occurrence lists are kept by literal: +v at 2 id(v), -v at 2 id(v) + 1;
  // -1 for a literal whose variable is not moved.
  int64_t slotOf(Literal lit) const {
    const int64_t id = idOf(variableOf(lit));
    return id < 0 ? -1 : 2 * id + (lit < 0);
  }

 private:
  std::vector<int32_t> vars_;
  std::vector<int32_t> table_;
  Bitset in_;  // with the table: the variables in it
};

// A clause as a set: the low half of its hash (the tables compare the
// sets in full anyway) and where its literals start, sorted, in the array
// it is kept in; the next set's start is its end. Eight bytes a clause.
struct IndexedSet {
  uint32_t hash;
  uint32_t start;
};

}  // namespace

struct Certifier::Index {
  Scope scope;  // the variables moved by some generator
  // The clauses of two distinct literals (binary ones, and longer ones
  // that only repeat them) touching the scope, as a relation: by slot (see
  // Scope::slotOf), the other literal of each such clause holding that
  // literal, ascending and each once: partner[pairStart[slot] ..
  // pairStart[slot+1]). Four bytes per clause and end in the scope; a
  // refusal that names a clause finds its number in the formula.
  std::vector<uint64_t> pairStart;
  std::vector<Literal> partner;
  // The other distinct clauses (as sets) touching the scope: the formula's clause,
  // and the set itself (setLits[sets[d].start .. sets[d + 1].start)) with
  // its hash; one more entry at the end marks where the last set ends. A certification meets these
  // in the order of the occurrences, all over the index, so what it reads of one is in one place:
  // its hash and where its set is, then the set, which is sorted already.
  std::vector<uint32_t> clause;
  std::vector<IndexedSet> sets;
  std::vector<Literal> setLits;
  // Distinct clauses by literal: occ[occStart[slotOf(l)] .. occStart[slotOf(l)+1]).
  std::vector<uint64_t> occStart;
  std::vector<uint32_t> occ;

  // Fills the binary relation from the clauses that `skip` does not name
  // (repeats already known): counted and placed by slot in clause order, a
  // stretch of clauses a worker where a count per worker and slot takes no
  // more room than the clauses; then each slot's partners put in order on
  // the workers, where the clauses did not come in it (reversed, as
  // generated formulas often list them, or sorted); a pair met again is
  // kept once.
  template <class Skip>
  void indexPairs(const ClauseList& clauses, const Skip& skip, int workers) {
    const size_t slots = 2 * scope.size();
    int parts = workersFor(clauses.size(), workers, size_t{1} << 15);
    if (static_cast<size_t>(parts) * slots > clauses.size()) parts = 1;
    // By worker and slot: the pairs counted, then where the next one goes.
    std::vector<uint64_t> place(static_cast<size_t>(parts) * slots, 0);
    const auto forEachPair = [&](auto&& visit) {
      forEachStretch(0, clauses.size(), parts, [&](size_t first, size_t last, int w) {
        uint64_t* mine = place.data() + static_cast<size_t>(w) * slots;
        for (size_t c = first; c < last; ++c) {
          const auto [a, b] = pairIn(clauses[c]);
          if (a == 0 || skip(c)) continue;
          if (const int64_t slot = scope.slotOf(a); slot >= 0) visit(mine[slot], b);
          if (const int64_t slot = scope.slotOf(b); slot >= 0) visit(mine[slot], a);
        }
      });
    };
    forEachPair([](uint64_t& count, Literal) { ++count; });
    pairStart.assign(slots + 1, 0);
    uint64_t next = 0;
    for (size_t s = 0; s < slots; ++s) {
      pairStart[s] = next;
      for (size_t w = 0; w < static_cast<size_t>(parts); ++w) {
        const uint64_t count = place[w * slots + s];
        place[w * slots + s] = next;
        next += count;
      }
    }
    pairStart[slots] = next;
    partner.resize(next);
    forEachPair([&](uint64_t& k, Literal other) { partner[k++] = other; });
    place = {};
    std::atomic<bool> repeats{false};
    forEachStretch(0, slots, workersFor(partner.size(), workers, size_t{1} << 16),
                   [&](size_t first, size_t last, int) {
                     for (size_t s = first; s < last; ++s) {
                       const auto p = partner.begin();
                       const auto begin = p + static_cast<ptrdiff_t>(pairStart[s]);
                       const auto end = p + static_cast<ptrdiff_t>(pairStart[s + 1]);
                       if (std::adjacent_find(begin, end, std::greater_equal<>()) == end)
                         continue;  // ascending, no repeat
                       if (std::adjacent_find(begin, end, std::less_equal<>()) == end) {
                         std::reverse(begin, end);  // descending, no repeat
                         continue;
                       }
                       std::sort(begin, end);
                       if (std::adjacent_find(begin, end) != end) repeats = true;
                     }
                   });
    if (!repeats) return;
    size_t at = 0;
    for (size_t s = 0; s < slots; ++s) {
      const size_t begin = pairStart[s], end = pairStart[s + 1];
      pairStart[s] = at;
      for (size_t k = begin; k < end; ++k) {
        if (at > pairStart[s] && partner[at - 1] == partner[k]) continue;
        partner[at++] = partner[k];
      }
    }
    pairStart[slots] = at;
    partner.resize(at);
  }
  // The number of distinct clauses other than binary ones the literal at
  // `slot` occurs in.
  uint64_t occurrencesAt(int64_t slot) const {
    return occStart[static_cast<size_t>(slot) + 1] - occStart[static_cast<size_t>(slot)];
  }
  // The number of distinct clauses, binary ones included, it occurs in.
  uint64_t clausesAt(int64_t slot) const {
    const auto s = static_cast<size_t>(slot);
    return occurrencesAt(slot) + pairStart[s + 1] - pairStart[s];
  }
};

// What one certification at a time writes: the distinct clauses one
// generator touches, each with the moved literals it holds
// (movedLits[groupStart[g] .. groupStart[g+1])), and the generator's images.
// One per thread that certifies.
struct Certifier::Known {
  struct Hash {
    size_t operator()(const Permutation& p) const {
      uint64_t h = p.entries.size();
      for (const Permutation::Entry& e : p.entries) {
        h = mix(h ^ (static_cast<uint64_t>(static_cast<uint32_t>(e.var)) << 32 |
                     static_cast<uint32_t>(e.image)));
      }
      return static_cast<size_t>(h);
    }
  };
  std::unordered_set<Permutation, Hash> set;
};

struct Certifier::Scratch {
  // The distinct clauses met by the generator at hand, each with its
  // group: an open-addressing table by the clause's number (stored plus
  // one; 0 is a free slot) of at least twice as many slots as the
  // generator's occurrences, so that its size follows the generator, not
  // the formula (every worker has one); or, where that table would have as
  // many slots as there are distinct clauses, one entry per distinct
  // clause holding the round it was last met in. Both share the arrays.
  std::vector<uint32_t> metKey, metGroup;
  size_t metMask = 0;
  uint32_t round = 0;
  bool dense = false;
  std::vector<uint32_t> touched;     // by group: the distinct clause
  std::vector<uint64_t> groupStart;  // by group, and the end after the last
  std::vector<uint64_t> fill;
  std::vector<Literal> movedLits;
  // By occurrence met: its group and its literal, in the order met.
  std::vector<uint32_t> occGroup;
  std::vector<Literal> occLit;
  std::vector<Literal> a;  // an open clause's image, as a set
  // The open clauses of the generator at hand (those it does not map onto
  // themselves): each one's distinct clause, its set
  // (openLits[openStart[i] .. openStart[i+1])), the set's hash and its
  // image's; and a table of them by their own hash, slot -> i + 1.
  std::vector<uint32_t> open;
  std::vector<uint64_t> openStart;
  std::vector<Literal> openLits;
  std::vector<uint32_t> openHash, imageHash;
  std::vector<uint32_t> table;
  // By slot (see Scope::slotOf): the image under the generator at hand, 0
  // for a literal it fixes.
  std::vector<Literal> imageOfSlot;
  // By literal (l at varsNum + l): the round in which it was last marked as
  // a partner of the image at hand. Kept where the table takes at most a
  // sixteenth of the relation's bytes (eight partners a literal on
  // average); else empty, and the partners are searched instead.
  std::vector<uint32_t> partnerMark;
  // The binary clauses without an image, as (smaller literal, larger) keys,
  // while an explained refusal looks for the first of them in the formula.
  std::vector<uint64_t> refusedPairs;
  uint32_t markRound = 0;

  Scratch(const Index& ix, int64_t varsNum) : imageOfSlot(2 * ix.scope.size(), 0) {
    const auto literals = static_cast<size_t>(2 * varsNum + 1);
    if (8 * literals <= ix.partner.size()) partnerMark.assign(literals, 0);
  }
  // Marks the partners of one literal, from now until the next call.
  void markPartners(const Literal* first, const Literal* last, int64_t varsNum) {
    if (++markRound == 0) {
      std::fill(partnerMark.begin(), partnerMark.end(), 0);
      markRound = 1;
    }
    for (const Literal* p = first; p < last; ++p)
      partnerMark[static_cast<size_t>(varsNum + *p)] = markRound;
  }
  bool marked(Literal lit, int64_t varsNum) const {
    return partnerMark[static_cast<size_t>(varsNum + lit)] == markRound;
  }

  // Starts a generator with this many occurrences: no clause met yet.
  void startMet(uint64_t occurrences, size_t clauses) {
    size_t slots = 16;
    while (slots < 2 * occurrences) slots *= 2;
    const bool table = !dense;
    dense = slots >= clauses;
    const size_t size = dense ? clauses : slots;
    if (metKey.size() < size) {
      metKey.assign(size, 0);
      metGroup.resize(size);
      round = 0;
    } else if (dense && table) {
      // The table's keys are no rounds.
      std::fill(metKey.begin(), metKey.begin() + static_cast<ptrdiff_t>(clauses), 0);
      round = 0;
    } else if (!dense) {
      std::fill(metKey.begin(), metKey.begin() + static_cast<ptrdiff_t>(slots), 0);
    }
    if (dense && ++round == 0) {
      std::fill(metKey.begin(), metKey.begin() + static_cast<ptrdiff_t>(clauses), 0);
      round = 1;
    }
    metMask = slots - 1;
  }
  // Where distinct clause d's group is kept, and whether d was met before
  // in this generator; it counts as met from now on.
  uint32_t& groupOf(uint32_t d, bool& before) {
    if (dense) {
      before = metKey[d] == round;
      metKey[d] = round;
      return metGroup[d];
    }
    size_t at = static_cast<size_t>(mix(d)) & metMask;
    while (metKey[at] != 0 && metKey[at] != d + 1) at = (at + 1) & metMask;
    before = metKey[at] != 0;
    metKey[at] = d + 1;
    return metGroup[at];
  }
};

Certifier::Certifier(const Formula& formula, std::span<const LiteralMap> generators, int workers,
                     const std::vector<bool>* repeated)
    : formula_(formula),
      workers_(workers),
      index_(std::make_unique<Index>()),
      known_(std::make_unique<Known>()) {
  Index& ix = *index_;
  // Sized by the variables the generators move, not by the problem line's
  // count.
  std::vector<int32_t> moved;
  for (const LiteralMap& map : generators) {
    for (auto [from, to] : map.pairs) {
      if (from == to) continue;
      for (Literal lit : {from, to}) {
        const int32_t var = variableOf(lit);
        if (var >= 1 && var <= formula.varsNum) moved.push_back(var);
      }
    }
  }
  if (moved.empty()) {
    scratch_ = std::make_unique<Scratch>(ix, formula.varsNum);
    return;
  }
  ix.scope = Scope(std::move(moved), 2 * formula.clauses.literalCount() + 65536);
  auto inScope = [&](Literal lit) { return ix.scope.idOf(variableOf(lit)) >= 0; };
  const ClauseList& clauses = formula.clauses;
  if (clauses.size() >= UINT32_MAX) {  // too many clauses to index: certify() refuses
    scratch_ = std::make_unique<Scratch>(ix, formula.varsNum);
    return;
  }
  // With the repeats known, every other clause touching the scope is a
  // distinct set and is kept as it is.
  const bool repeatsKnown = repeated != nullptr;
  const auto isRepeat = [&](size_t c) {
    return repeatsKnown && !repeated->empty() && (*repeated)[c];
  };
  const auto touches = [&](size_t c) {
    if (isRepeat(c) || pairIn(clauses[c]).first != 0) return false;
    return std::any_of(clauses[c].begin(), clauses[c].end(), inScope);
  };
  ix.indexPairs(clauses, isRepeat, workers);
  // Two passes over the formula on the workers: the first counts the
  // clauses touching the scope in each stretch and the literals of their
  // sets, the second puts each one's clause, set (sorted) and hash in its
  // place in the index, so no stretch keeps a copy of its own. The index
  // holds them in clause order.
  const int parts = workersFor(clauses.size(), workers, size_t{1} << 15);
  std::vector<size_t> setAt(static_cast<size_t>(parts) + 1, 0), litAt(setAt);
  forEachStretch(0, clauses.size(), parts, [&](size_t first, size_t last, int w) {
    std::vector<Literal> set;
    for (size_t c = first; c < last; ++c) {
      if (!touches(c)) continue;
      ++setAt[static_cast<size_t>(w) + 1];
      set.assign(clauses[c].begin(), clauses[c].end());
      makeSortedSet(set);
      litAt[static_cast<size_t>(w) + 1] += set.size();
    }
  });
  for (size_t w = 0; w < static_cast<size_t>(parts); ++w) {
    setAt[w + 1] += setAt[w];
    litAt[w + 1] += litAt[w];
  }
  ix.clause.resize(setAt.back());
  ix.sets.resize(setAt.back());
  ix.setLits.resize(litAt.back());
  forEachStretch(0, clauses.size(), parts, [&](size_t first, size_t last, int w) {
    std::vector<Literal> set;
    size_t d = setAt[static_cast<size_t>(w)], at = litAt[static_cast<size_t>(w)];
    for (size_t c = first; c < last; ++c) {
      if (!touches(c)) continue;
      set.assign(clauses[c].begin(), clauses[c].end());
      makeSortedSet(set);
      ix.clause[d] = static_cast<uint32_t>(c);
      ix.sets[d++] = {static_cast<uint32_t>(hashOf(set)), static_cast<uint32_t>(at)};
      std::copy(set.begin(), set.end(), ix.setLits.begin() + static_cast<ptrdiff_t>(at));
      at += set.size();
    }
  });
  const auto setEnd = [&](size_t d, size_t count, size_t lits) {
    return d + 1 < count ? ix.sets[d + 1].start : lits;
  };
  if (!repeatsKnown) {
    // One of each set stays, the first: the sets are moved down over the
    // repeats, and a table by hash (slot -> kept set + 1) finds them.
    uint64_t capacity = 16;
    while (capacity < ix.sets.size() + ix.sets.size() / 2 + 1) capacity *= 2;
    std::vector<uint32_t> table(capacity, 0);
    const size_t count = ix.sets.size(), lits = ix.setLits.size();
    size_t kept = 0, at = 0;
    for (size_t d = 0; d < count; ++d) {
      const IndexedSet set = ix.sets[d];
      const size_t end = setEnd(d, count, lits), length = end - set.start;
      const auto first = ix.setLits.begin() + static_cast<ptrdiff_t>(set.start);
      uint64_t slot = set.hash & (capacity - 1);
      bool repeat = false;
      for (; table[slot] != 0 && !repeat; slot = (slot + 1) & (capacity - 1)) {
        const size_t k = table[slot] - 1;
        const size_t kEnd = setEnd(k, kept, at);
        repeat = ix.sets[k].hash == set.hash && kEnd - ix.sets[k].start == length &&
                 std::equal(first, first + static_cast<ptrdiff_t>(length),
                            ix.setLits.begin() + static_cast<ptrdiff_t>(ix.sets[k].start));
      }
      if (repeat) continue;
      table[slot] = static_cast<uint32_t>(kept + 1);
      std::copy(first, first + static_cast<ptrdiff_t>(length),
                ix.setLits.begin() + static_cast<ptrdiff_t>(at));
      ix.clause[kept] = ix.clause[d];
      ix.sets[kept++] = {set.hash, static_cast<uint32_t>(at)};
      at += length;
    }
    ix.clause.resize(kept);
    ix.sets.resize(kept);
    ix.setLits.resize(at);
  }
  ix.sets.push_back({0, static_cast<uint32_t>(ix.setLits.size())});
  // The occurrence lists, from the sets' literals in the scope.
  ix.occStart.assign(2 * ix.scope.size() + 1, 0);
  for (Literal lit : ix.setLits) {
    if (const int64_t slot = ix.scope.slotOf(lit); slot >= 0) ++ix.occStart[slot + 1];
  }
  for (size_t s = 1; s < ix.occStart.size(); ++s) ix.occStart[s] += ix.occStart[s - 1];
  ix.occ.resize(ix.occStart.back());
  std::vector<uint64_t> fill(ix.occStart.begin(), ix.occStart.end() - 1);
  for (uint32_t d = 0; d + 1 < ix.sets.size(); ++d) {
    for (uint32_t k = ix.sets[d].start; k < ix.sets[d + 1].start; ++k) {
      if (const int64_t slot = ix.scope.slotOf(ix.setLits[k]); slot >= 0) ix.occ[fill[slot]++] = d;
    }
  }
  scratch_ = std::make_unique<Scratch>(ix, formula.varsNum);
}

Certifier::~Certifier() = default;

namespace {

using MovedPairs = std::vector<std::pair<Literal, Literal>>;

Literal imageIn(const MovedPairs& pairs, Literal lit) {
  auto it = std::lower_bound(pairs.begin(), pairs.end(), std::make_pair(lit, INT32_MIN));
  return it != pairs.end() && it->first == lit ? it->second : lit;
}

// The moved (literal, image) pairs of `map`, sorted, once it is known to be
// a permutation of the literals that commutes with negation.
Result<MovedPairs> movedPairs(const LiteralMap& map, int64_t n) {
  auto refuse = [](std::string why) { return Error{"", 0, std::move(why)}; };

  // A function: every literal mapped at most once, and within range.
  MovedPairs pairs;
  pairs.reserve(map.pairs.size());
  for (auto [from, to] : map.pairs) {
    if (from == 0 || to == 0 || variableOf(from) > n || variableOf(to) > n) {
      return refuse("maps " + std::to_string(from) + " -> " + std::to_string(to) +
                    ", outside the formula's literals");
    }
    pairs.emplace_back(from, to);
  }
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  for (size_t i = 1; i < pairs.size(); ++i) {
    if (pairs[i].first == pairs[i - 1].first) {
      return refuse("maps " + std::to_string(pairs[i].first) + " to both " +
                    std::to_string(pairs[i - 1].second) + " and " +
                    std::to_string(pairs[i].second));
    }
  }
  std::erase_if(pairs, [](const auto& p) { return p.first == p.second; });
  auto image = [&](Literal lit) { return imageIn(pairs, lit); };
  // A bijection: images distinct, and every image is itself moved (a fixed
  // literal already maps onto itself).
  std::vector<Literal> images;
  images.reserve(pairs.size());
  for (auto [from, to] : pairs) {
    if (image(to) == to) {
      return refuse("is not a permutation: " + std::to_string(from) + " and " + std::to_string(to) +
                    " both map to " + std::to_string(to));
    }
    images.push_back(to);
  }
  std::sort(images.begin(), images.end());
  for (size_t i = 1; i < images.size(); ++i) {
    if (images[i] == images[i - 1]) {
      return refuse("is not a permutation: two literals map to " + std::to_string(images[i]));
    }
  }
  for (auto [from, to] : pairs) {
    if (image(-from) != -to) {
      return refuse("does not respect negation: " + std::to_string(from) + " -> " +
                    std::to_string(to) + " but " + std::to_string(-from) + " -> " +
                    std::to_string(image(-from)));
    }
  }
  return pairs;
}

// The permutation of the moved pairs: +v's image for every moved v.
Permutation permutationOf(const MovedPairs& pairs) {
  Permutation p;
  for (auto [from, to] : pairs) {
    if (from > 0) p.entries.push_back({from, to});
  }
  return p;
}

}  // namespace

Result<Permutation> checkPermutation(const LiteralMap& map, int64_t varsNum) {
  Result<MovedPairs> pairs = movedPairs(map, varsNum);
  if (!pairs) return pairs.error();
  return permutationOf(pairs.value());
}

void Certifier::release() {
  index_.reset();
  known_.reset();
  scratch_.reset();
  extra_.clear();
}

Result<Permutation> Certifier::certify(const LiteralMap& map, Refusal refusal) {
  if (!index_) {
    unchecked_.fetch_add(1, std::memory_order_relaxed);
    return Error{"", 0, kNotChecked};
  }
  Result<Permutation> certified = certifyWith(*scratch_, map, refusal);
  if (certified) known_->set.insert(certified.value());
  return certified;
}

bool Certifier::mayCertify(const LiteralMap& map) const {
  if (!index_) return true;
  const Index& ix = *index_;
  if (ix.occStart.empty()) return true;
  for (auto [from, to] : map.pairs) {
    const int64_t a = ix.scope.slotOf(from), b = ix.scope.slotOf(to);
    if (a >= 0 && b >= 0 && ix.clausesAt(a) != ix.clausesAt(b)) return false;
  }
  return true;
}

void Certifier::forEachCertified(const std::function<void(const Permutation&)>& visit) const {
  if (!known_) return;
  for (const Permutation& p : known_->set) visit(p);
}

std::vector<Result<Permutation>> Certifier::certifyAll(std::span<const LiteralMap> maps,
                                                       Refusal refusal) {
  std::vector<Result<Permutation>> out(maps.size(), Error{"", 0, kNotChecked});
  if (!index_) {
    unchecked_.fetch_add(maps.size(), std::memory_order_relaxed);
    return out;
  }
  const int threads = workersFor(maps.size(), workers_, 2);
  while (extra_.size() + 1 < static_cast<size_t>(threads))
    extra_.push_back(std::make_unique<Scratch>(*index_, formula_.varsNum));
  // The maps are taken one at a time from a shared counter: their costs
  // differ by orders of magnitude.
  std::atomic<size_t> next{0};
  forEachStretch(0, static_cast<size_t>(threads), threads, [&](size_t, size_t, int w) {
    Scratch& scratch = w == 0 ? *scratch_ : *extra_[static_cast<size_t>(w) - 1];
    for (size_t i = next++; i < maps.size(); i = next++)
      out[i] = certifyWith(scratch, maps[i], refusal);
  });
  for (const Result<Permutation>& certified : out) {
    if (certified) known_->set.insert(certified.value());
  }
  return out;
}

Result<Permutation> Certifier::certifyWith(Scratch& work, const LiteralMap& map,
                                           Refusal refusal) const {
  auto refuse = [](std::string why) { return Error{"", 0, std::move(why)}; };
  if (deadline_.passed()) {
    unchecked_.fetch_add(1, std::memory_order_relaxed);
    return refuse(kNotChecked);
  }
  Result<MovedPairs> moved = movedPairs(map, formula_.varsNum);
  if (!moved) return moved.error();
  const MovedPairs& pairs = moved.value();
  if (pairs.empty()) return Permutation{};
  Permutation permutation = permutationOf(pairs);
  if (known_->set.contains(permutation)) return permutation;
  const Index& index = *index_;
  // The images by slot for the time of the call: one load, not a search
  // in the pairs. A pair whose literal has no slot is refused below before
  // any image is asked for.
  for (auto [from, to] : pairs) {
    if (const int64_t slot = index.scope.slotOf(from); slot >= 0)
      work.imageOfSlot[static_cast<size_t>(slot)] = to;
  }
  struct Unset {
    const Index& index;
    Scratch& work;
    const MovedPairs& pairs;
    ~Unset() {
      for (auto [from, to] : pairs) {
        if (const int64_t slot = index.scope.slotOf(from); slot >= 0)
          work.imageOfSlot[static_cast<size_t>(slot)] = 0;
      }
    }
  } unset{index, work, pairs};
  auto image = [&](Literal lit) {
    const int64_t slot = index.scope.slotOf(lit);
    const Literal to = slot < 0 ? 0 : work.imageOfSlot[static_cast<size_t>(slot)];
    return to == 0 ? lit : to;
  };

  // The clause set onto itself. Each distinct clause touching a moved
  // variable is met with the moved literals it holds; when their images
  // are again among them, the clause maps onto itself, which costs the
  // moved literals only (one long clause and many transpositions in it is
  // the common case). Otherwise its image is looked up by hash and
  // compared in full.
  const ClauseList& clauses = formula_.clauses;
  uint64_t occurrences = 0;
  for (auto [from, to] : pairs) {
    if (from < 0 || index.scope.idOf(from) < 0 || index.occStart.empty()) continue;
    for (Literal lit : {from, -from}) occurrences += index.occurrencesAt(index.scope.slotOf(lit));
  }
  work.startMet(occurrences, index.clause.size());
  work.touched.clear();
  work.groupStart.assign(1, 0);
  work.occGroup.clear();
  work.occLit.clear();
  // Once over the occurrences of the moved literals, numbering the clauses
  // met in groups and counting each one's moved literals; then the
  // literals are sorted into their groups from what that pass kept.
  for (auto [from, to] : pairs) {
    if (from < 0) continue;  // each moved variable once, by its positive literal
    if (index.scope.idOf(from) < 0 || index.occStart.empty()) {
      return refuse("moves a variable it was not indexed for");
    }
    for (Literal lit : {from, -from}) {
      const auto s = static_cast<size_t>(index.scope.slotOf(lit));
      for (uint64_t k = index.occStart[s]; k < index.occStart[s + 1]; ++k) {
        const uint32_t d = index.occ[k];
        bool before = false;
        uint32_t& group = work.groupOf(d, before);
        uint32_t g;
        if (before) {
          g = group;
          ++work.groupStart[g + 1];
        } else {
          g = group = static_cast<uint32_t>(work.touched.size());
          work.touched.push_back(d);
          work.groupStart.push_back(1);
        }
        work.occGroup.push_back(g);
        work.occLit.push_back(lit);
      }
    }
  }
  // The binary clauses: a clause {a, b} with a moved is mapped onto a
  // clause when g(b) is among g(a)'s partners. One with both literals
  // moved is looked at from the smaller.
  // The refusal names the formula's first clause that has no image: the
  // sets' own numbers are at hand, the binary clauses' are looked up below.
  const bool explained = refusal == Refusal::Explained;
  int64_t refused = -1;
  work.refusedPairs.clear();
  for (auto [from, to] : pairs) {
    const auto s = static_cast<size_t>(index.scope.slotOf(from));
    const auto t = static_cast<size_t>(index.scope.slotOf(to));
    const Literal* images = index.partner.data() + index.pairStart[t];
    const Literal* imagesEnd = index.partner.data() + index.pairStart[t + 1];
    const bool marks = !work.partnerMark.empty();
    if (marks) work.markPartners(images, imagesEnd, formula_.varsNum);
    for (uint64_t k = index.pairStart[s]; k < index.pairStart[s + 1]; ++k) {
      const Literal other = index.partner[k], otherTo = image(other);
      if (otherTo != other && other < from) continue;
      if (marks ? work.marked(otherTo, formula_.varsNum)
                : std::binary_search(images, imagesEnd, otherTo))
        continue;
      if (!explained) return refuse(kNoImage);
      work.refusedPairs.push_back(pairKey(from, other));
    }
  }
  for (size_t g = 1; g < work.groupStart.size(); ++g) work.groupStart[g] += work.groupStart[g - 1];
  work.movedLits.resize(work.groupStart.back());
  work.fill.assign(work.groupStart.begin(), work.groupStart.end() - 1);
  for (size_t k = 0; k < work.occGroup.size(); ++k) {
    work.movedLits[work.fill[work.occGroup[k]]++] = work.occLit[k];
  }
  // A clause the generator does not map onto itself (an open one) must be
  // mapped onto another open clause: its image holds the image of a moved
  // literal, so it touches a moved variable, and a clause mapped onto
  // itself is the image of no other. The images are therefore looked up
  // among the open clauses alone, in a small table of their own, not in
  // the index of every clause: a lookup there costs a few cache misses,
  // and a generator that swaps two lines of a matrix opens thousands.
  work.open.clear();
  work.openStart.assign(1, 0);
  work.openLits.clear();
  work.openHash.clear();
  work.imageHash.clear();
  for (size_t g = 0; g < work.touched.size(); ++g) {
    const auto first = work.movedLits.begin() + static_cast<ptrdiff_t>(work.groupStart[g]);
    const auto last = work.movedLits.begin() + static_cast<ptrdiff_t>(work.groupStart[g + 1]);
    std::sort(first, last);
    auto held = [&](Literal lit) { return std::binary_search(first, last, lit); };
    bool onto = true;
    uint64_t shift = 0;
    for (auto k = first; k < last; ++k) {
      const Literal lit = *k, to = image(lit);
      onto = onto && held(to);
      shift += shareOf(to) - shareOf(lit);
    }
    if (onto) continue;
    const uint32_t d = work.touched[g];
    const IndexedSet& set = index.sets[d];
    const uint32_t end = index.sets[d + 1].start;
    work.open.push_back(d);
    // A few literals each: copied one by one, not by a call to memmove.
    for (uint32_t k = set.start; k < end; ++k) work.openLits.push_back(index.setLits[k]);
    work.openStart.push_back(work.openLits.size());
    const uint32_t h = set.hash;
    work.openHash.push_back(h);
    work.imageHash.push_back(static_cast<uint32_t>(h + shift));
  }
  uint64_t capacity = 16;
  while (capacity < 2 * work.open.size()) capacity *= 2;
  const uint64_t mask = capacity - 1;
  work.table.assign(capacity, 0);
  for (uint32_t i = 0; i < work.open.size(); ++i) {
    uint64_t s = work.openHash[i] & mask;
    while (work.table[s] != 0) s = (s + 1) & mask;
    work.table[s] = i + 1;
  }
  const auto setOf = [&](size_t i) {
    return std::span<const Literal>(work.openLits.data() + work.openStart[i],
                                    work.openLits.data() + work.openStart[i + 1]);
  };
  for (size_t i = 0; i < work.open.size(); ++i) {
    const uint32_t d = work.open[i];
    if (refused >= 0 && index.clause[d] > refused) continue;
    const std::span<const Literal> set = setOf(i);
    work.a.clear();
    for (Literal lit : set) work.a.push_back(image(lit));
    makeSortedSet(work.a);
    bool found = false;
    for (uint64_t s = work.imageHash[i] & mask; work.table[s] != 0 && !found; s = (s + 1) & mask) {
      const uint32_t j = work.table[s] - 1;
      const std::span<const Literal> other = setOf(j);
      found = work.openHash[j] == work.imageHash[i] &&
              std::equal(other.begin(), other.end(), work.a.begin(), work.a.end());
    }
    if (!found && !explained) return refuse(kNoImage);
    if (!found) refused = index.clause[d];
  }
  if (!work.refusedPairs.empty()) {
    // The first clause of the formula that is such a pair, if it comes
    // before the first set without an image.
    std::sort(work.refusedPairs.begin(), work.refusedPairs.end());
    const size_t end = refused < 0 ? clauses.size() : static_cast<size_t>(refused);
    for (size_t c = 0; c < end; ++c) {
      const auto [a, b] = pairIn(clauses[c]);
      if (a == 0) continue;
      if (std::binary_search(work.refusedPairs.begin(), work.refusedPairs.end(), pairKey(a, b))) {
        refused = static_cast<int64_t>(c);
        break;
      }
    }
  }
  if (refused < 0) return permutation;
  const std::span<const Literal> clause = clauses[static_cast<size_t>(refused)];
  work.a.clear();
  for (Literal lit : clause) work.a.push_back(image(lit));
  makeSortedSet(work.a);
  return refuse("maps the clause \"" + clauseText(clause) + "\" onto \"" + clauseText(work.a) +
                "\", which is no clause of the formula");
}

}  // namespace symbreak
