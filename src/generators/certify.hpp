// Certification: a generator is used only if it is a permutation of the
// literals that respects negation and maps the clause set onto itself.
// Clauses are compared as sets of literals and the formula as a set of
// clauses, so repeated literals and repeated clauses change nothing (a set
// is indexed once however often it repeats). Only the clauses that touch a
// variable some generator moves are indexed. One generator costs the
// occurrences of the literals it moves, plus the length of each clause it
// does not map onto itself: a transposition inside a clause of any length
// costs two lookups.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "base/deadline.hpp"
#include "base/error.hpp"
#include "generators/permutation.hpp"
#include "reading/formula.hpp"

namespace symbreak {

// The first half of certification, which needs no clause: `map` is a
// function on the literals of variables 1..varsNum, a bijection on the
// literals it moves, and commutes with negation. Enough for a map that
// moves only variables occurring in no clause. Gives the map as a
// Permutation, or an Error whose message says why it is none.
[[nodiscard]] Result<Permutation> checkPermutation(const LiteralMap& map, int64_t varsNum);

class Certifier {
 public:
  // What a refusal of a map that keeps no clause set says: the formula's
  // first clause whose image is no clause (Explained), or only that there
  // is one (Verdict: for the searches that read no more than ok(); the
  // certification then ends at the first such clause it meets).
  enum class Refusal { Explained, Verdict };
  static constexpr const char* kNoImage = "maps a clause onto no clause of the formula";

  // `formula` must outlive the Certifier; `generators` are the maps that
  // certify() will be asked about (they decide which clauses are indexed).
  // certifyAll() runs on up to `workers` threads. `repeated`, when given,
  // marks by clause those whose set an earlier clause already has (empty:
  // none), as the graph's census found them: the index then takes the
  // other clauses as distinct instead of looking for repeats itself.
  Certifier(const Formula& formula, std::span<const LiteralMap> generators, int workers = 1,
            const std::vector<bool>* repeated = nullptr);
  ~Certifier();

  // The certified permutation when `map` is a symmetry of the formula;
  // otherwise an Error whose message says why, e.g. "does not respect
  // negation: 1 -> 2 but -1 -> -3".
  [[nodiscard]] Result<Permutation> certify(const LiteralMap& map,
                                            Refusal refusal = Refusal::Explained);
  // certify() of each map, on the workers; the results, in the maps'
  // order, do not depend on their number.
  //
  // A map certified once is remembered: asking again about it (a line swap
  // that was also a generator, say) costs a lookup.
  [[nodiscard]] std::vector<Result<Permutation>> certifyAll(std::span<const LiteralMap> maps,
                                                            Refusal refusal = Refusal::Explained);

  // A quick necessary condition for certify(): false when `map` takes a
  // literal of an indexed variable to one that occurs in another number of
  // distinct clauses (certify() would refuse it); true otherwise. Costs a
  // lookup per pair of the map.
  bool mayCertify(const LiteralMap& map) const;

  // Calls `visit` with every permutation certified so far.
  void forEachCertified(const std::function<void(const Permutation&)>& visit) const;

  // From the deadline on, certify() refuses every map unchecked, with the
  // message kNotChecked: the steps that certify swaps of their own then
  // end at once, using none of them.
  void stopAt(Deadline deadline) { deadline_ = deadline; }
  const Deadline& deadline() const { return deadline_; }
  // Frees the clause index and what was certified, once nothing more is to
  // be certified: from then on every map is refused unchecked, as after
  // the deadline.
  void release();
  // How many maps were refused unchecked so far.
  size_t uncheckedCount() const { return unchecked_.load(std::memory_order_relaxed); }
  int workers() const { return workers_; }
  static constexpr const char* kNotChecked = "was not checked: the time limit had passed";

 private:
  struct Index;
  struct Scratch;
  struct Known;
  Result<Permutation> certifyWith(Scratch& scratch, const LiteralMap& map, Refusal refusal) const;

  const Formula& formula_;
  int workers_;
  Deadline deadline_;
  mutable std::atomic<size_t> unchecked_{0};
  std::unique_ptr<Index> index_;
  std::unique_ptr<Known> known_;                 // the permutations certified so far
  std::unique_ptr<Scratch> scratch_;             // certify()'s, and the first worker's
  std::vector<std::unique_ptr<Scratch>> extra_;  // the other workers', made when first needed
};

}  // namespace symbreak
