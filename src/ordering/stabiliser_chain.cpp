// The chain level by level: the orbit of the level's variable as a tree by
// breadth-first search over the generators that move it, the clauses, then a
// few Schreier generators for the levels after it.
#include "ordering/stabiliser_chain.hpp"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <queue>
#include <unordered_map>
#include <unordered_set>

namespace symbreak {
namespace {

// Schreier generators kept per level: at least this many, more for a level
// that many generators take part in; and the products tried for them, as a
// multiple of that (most are the identity or repeats once the level's
// stabiliser is small).
constexpr size_t kMinSchreier = 8;
constexpr size_t kMaxSchreier = 64;
constexpr size_t kTriesPerSchreier = 4;
// Schreier generators only from points this close to the root: a product
// costs its path's length times the supports on it.
constexpr uint32_t kMaxDepth = 24;
// Orbits and generator lists up to this long are searched by a scan.
constexpr size_t kShortOrbit = 16;
constexpr uint32_t kNowhere = UINT32_MAX;
// Beyond every variable: the head of a list that has ended.
constexpr int32_t kPast = INT32_MAX;
// The default budget: this many units, plus a few per entry of the
// generators.
constexpr uint64_t kBaseBudget = uint64_t{1} << 22;
constexpr uint64_t kBudgetPerEntry = 4;

uint64_t hashOf(const Permutation& p) {
  uint64_t h = 0x9e3779b97f4a7c15ULL;
  for (const auto& e : p.entries) {
    h ^= (static_cast<uint64_t>(static_cast<uint32_t>(e.var)) << 32) ^
         static_cast<uint32_t>(e.image);
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 31;
  }
  return h;
}

// The element of `node`: the generators on its path from the root, in order.
Permutation element(const ChainWitnesses& w, uint32_t node, uint64_t& work) {
  std::vector<uint32_t> path;
  for (uint32_t k = node; w.nodes[k].parent != ChainWitnesses::kRoot; k = w.nodes[k].parent) {
    path.push_back(w.nodes[k].generator);
  }
  Permutation u;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    work += u.entries.size() + w.generators[*it].entries.size() + 1;
    u = compose(u, w.generators[*it]);
  }
  return u;
}

class Chain {
 public:
  Chain(PermutationTable generators, uint64_t budget, ChainGenerators keep)
      : budget_(budget), treesOnly_(keep == ChainGenerators::OnTrees) {
    uint64_t support = 0;
    int32_t largest = 0;
    for (const Permutation& p : generators) {
      if (p.entries.empty()) continue;
      support += p.entries.size();
      largest = std::max(largest, p.entries.back().var);
    }
    if (budget_ == 0) budget_ = kBaseBudget + kBudgetPerEntry * support;
    for (Spread* map : {&image_, &preimage_, &factor_}) map->reset(largest);
    // The given generators are indexed once, by variable, in one array.
    start_.assign(static_cast<size_t>(largest) + 2, 0);
    for (const Permutation& p : generators) {
      for (const auto& e : p.entries) ++start_[static_cast<size_t>(e.var) + 1];
    }
    for (size_t v = 1; v < start_.size(); ++v) start_[v] += start_[v - 1];
    given_.resize(start_.back());
    end_.assign(start_.begin() + 1, start_.end());
    made_.resize(static_cast<size_t>(largest) + 1);
    if (treesOnly_) dirty_.assign(static_cast<size_t>(largest) + 1, 0);
    std::vector<uint32_t> fill(start_.begin(), start_.end() - 1);
    PermutationTable& gens = out_.witnesses.generators;
    for (Permutation& p : generators) {
      if (p.entries.empty()) continue;
      const uint32_t id = static_cast<uint32_t>(gens.size());
      for (uint32_t i = 0; i < p.entries.size(); ++i) {
        given_[fill[static_cast<size_t>(p.entries[i].var)]++] = {id, i};
      }
      least_.push_back(p.entries[0].var);
      pending_.push({p.entries[0].var, id});
      gens.push_back(std::move(p));
    }
    onTree_.assign(gens.size(), 0);
    givenCount_ = static_cast<uint32_t>(gens.size());
  }

  StabiliserChain run() {
    while (!pending_.empty()) {
      const int32_t j = pending_.top().first;
      // The generators whose least moved variable is j serve this level
      // only: the next ones fix +j.
      dying_.clear();
      while (!pending_.empty() && pending_.top().first == j) {
        dying_.push_back(pending_.top().second);
        pending_.pop();
      }
      if (work_ >= budget_) break;
      level(j);
      if (treesOnly_) dropDead(j);
    }
    // Anything the budget stopped -- an orbit, the Schreier generators, the
    // levels -- leaves the chain short.
    out_.complete = work_ < budget_;
    return std::move(out_);
  }

 private:
  const Permutation& gen(uint32_t g) const { return out_.witnesses.generators[g]; }

  // u spread into factor_, kept while the Schreier generators of one point
  // are formed (u is the same for all of them).
  void spreadFactor(const Permutation& u) {
    if (factorOf_ == &u) return;
    releaseFactor();
    factor_.set(u);
    factorOf_ = &u;
  }
  void releaseFactor() {
    if (factorOf_ != nullptr) factor_.unset(*factorOf_);
    factorOf_ = nullptr;
  }

  // The variables first..last that the lists' entries lie in, when that
  // span is at most twice their total length: then the products below scan
  // it with every factor spread by variable, which costs less than merging
  // the lists and takes no branch on which of them holds the next variable.
  static bool denseSpan(std::initializer_list<const Permutation*> ps, int32_t& first,
                        int32_t& last) {
    size_t total = 0;
    first = INT32_MAX;
    last = 0;
    for (const Permutation* p : ps) {
      if (p->entries.empty()) continue;
      total += p->entries.size();
      first = std::min(first, p->entries.front().var);
      last = std::max(last, p->entries.back().var);
    }
    return total > 0 && static_cast<size_t>(last - first) < 2 * total;
  }

  // Room for an entry per variable first..last, reused by the products
  // below: they write there, then copy out the entries they keep, so a
  // product holds no more than its support.
  Permutation::Entry* spanBuffer(int32_t first, int32_t last) {
    const auto size = static_cast<size_t>(last - first) + 1;
    if (buffer_.size() < size) buffer_.resize(size);
    return buffer_.data();
  }

  // compose(a, b) with b's images spread into image_ for the time of the
  // call: linear in the supports.
  Permutation product(const Permutation& a, const Permutation& b) {
    work_ += a.entries.size() + b.entries.size() + 1;
    Permutation out;
    int32_t first, last;
    if (denseSpan({&a, &b}, first, last)) {
      preimage_.set(a);  // free outside schreier()
      image_.set(b);
      Permutation::Entry* o = spanBuffer(first, last);
      size_t n = 0;
      for (int32_t var = first; var <= last; ++var) {
        const Literal img = image_(preimage_(var));
        o[n] = {var, img};
        n += img != var;
      }
      out.entries.assign(o, o + n);
      preimage_.unset(a);
      image_.unset(b);
      return out;
    }
    image_.set(b);
    auto apply = [&](Literal lit) { return image_(lit); };
    out.entries.reserve(a.entries.size() + b.entries.size());
    size_t i = 0;
    for (const auto& e : b.entries) {
      for (; i < a.entries.size() && a.entries[i].var < e.var; ++i) {
        const Literal img = apply(a.entries[i].image);
        if (img != a.entries[i].var) out.entries.push_back({a.entries[i].var, img});
      }
      const Literal img =
          i < a.entries.size() && a.entries[i].var == e.var ? apply(a.entries[i++].image) : e.image;
      if (img != e.var) out.entries.push_back({e.var, img});
    }
    for (; i < a.entries.size(); ++i) {
      const Literal img = apply(a.entries[i].image);
      if (img != a.entries[i].var) out.entries.push_back({a.entries[i].var, img});
    }
    image_.unset(b);
    return out;
  }

  // u s v^-1 as product(product(u, s), inverse(v)) forms it, the work
  // counted alike, in one pass over the three supports: s spread into
  // image_ and v^-1 into preimage_, nothing in between allocated or sorted.
  Permutation schreier(const Permutation& u, const Permutation& s, const Permutation& v) {
    image_.set(s);
    preimage_.setInverse(v);
    const size_t nu = u.entries.size(), ns = s.entries.size(), nv = v.entries.size();
    Permutation out;
    size_t middle = 0;  // the entries of u s
    int32_t first, last;
    if (denseSpan({&u, &s, &v}, first, last)) {
      spreadFactor(u);
      Permutation::Entry* o = spanBuffer(first, last);
      size_t n = 0;
      for (int32_t var = first; var <= last; ++var) {
        // A variable none of the three moves stays: no entry, none of u s.
        const Literal mid = image_(factor_(var));
        middle += mid != var;
        const Literal img = preimage_(mid);
        o[n] = {var, img};
        n += img != var;
      }
      out.entries.assign(o, o + n);
    } else {
      out.entries.reserve(nu + ns + nv);
      size_t i = 0, k = 0, l = 0;
      while (true) {
        const int32_t a = i < nu ? u.entries[i].var : kPast;
        const int32_t b = k < ns ? s.entries[k].var : kPast;
        const int32_t c = l < nv ? v.entries[l].var : kPast;
        const int32_t var = std::min({a, b, c});
        if (var == kPast) break;
        Literal img = var;
        if (a == var) img = u.entries[i++].image;
        img = image_(img);
        if ((a == var || b == var) && img != var) ++middle;
        if (b == var) ++k;
        if (c == var) ++l;
        img = preimage_(img);
        if (img != var) out.entries.push_back({var, img});
      }
    }
    image_.unset(s);
    preimage_.unset(v);
    work_ += nu + ns + 1 + middle + nv + 1;
    return out;
  }

  // A Schreier generator, indexed apart from the given ones.
  void add(Permutation p) {
    PermutationTable& gens = out_.witnesses.generators;
    const uint32_t id = static_cast<uint32_t>(gens.size());
    const int32_t least = p.entries[0].var;
    for (uint32_t i = 0; i < p.entries.size(); ++i) made_[p.entries[i].var].push_back({id, i});
    madeMoves_ += p.entries.size();
    least_.push_back(least);
    onTree_.push_back(0);
    gens.push_back(std::move(p));
    pending_.push({least, id});
  }

  // After level j: the generators that served it last and no tree holds
  // are emptied; once most of the Schreier generators' moves are of such
  // generators, the lists that hold their moves drop every dead one (a
  // sweep costs at most the moves there are, twice the dead ones swept, so
  // the sweeps cost what forming the moves did).
  void dropDead(int32_t j) {
    PermutationTable& gens = out_.witnesses.generators;
    for (uint32_t g : dying_) {
      if (onTree_[g] || gens[g].entries.empty()) continue;
      if (g >= givenCount_) {
        deadMoves_ += gens[g].entries.size();
        for (const auto& e : gens[g].entries) {
          if (dirty_[static_cast<size_t>(e.var)]) continue;
          dirty_[static_cast<size_t>(e.var)] = 1;
          dirtyVars_.push_back(e.var);
        }
      }
      gens[g] = Permutation{};
    }
    if (2 * deadMoves_ <= madeMoves_) return;
    for (int32_t v : dirtyVars_) {
      std::vector<Move>& made = made_[static_cast<size_t>(v)];
      const size_t before = made.size();
      std::erase_if(made, [&](const Move& m) { return least_[m.generator] <= j; });
      made.shrink_to_fit();
      madeMoves_ -= before - made.size();
      dirty_[static_cast<size_t>(v)] = 0;
    }
    dirtyVars_.clear();
    deadMoves_ = 0;
  }

  // The alive generators that move var (those fixing 1..j-1), each with
  // the image of +var under it. The levels come in ascending j, so a
  // generator that moves a variable before j is dead for good: its moves
  // leave the lists as they are met, and the lists keep their order.
  template <class Visit>
  void movers(int32_t var, int32_t j, Visit visit) {
    const size_t v = static_cast<size_t>(var);
    if (v >= end_.size()) return;
    uint32_t kept = start_[v];
    for (uint32_t k = start_[v]; k < end_[v]; ++k) {
      const Move m = given_[k];
      if (least_[m.generator] < j) continue;
      given_[kept++] = m;
      visit(m.generator, gen(m.generator).entries[m.entry].image);
    }
    end_[v] = kept;
    std::vector<Move>& made = made_[v];
    size_t alive = 0;
    for (size_t k = 0; k < made.size(); ++k) {
      const Move m = made[k];
      if (least_[m.generator] < j) continue;
      made[alive++] = m;
      visit(m.generator, gen(m.generator).entries[m.entry].image);
    }
    made.resize(alive);
  }

  void level(int32_t j) {
    ChainWitnesses& w = out_.witnesses;
    // Breadth-first orbit of +j, each point a node of the tree.
    const uint32_t root = static_cast<uint32_t>(w.nodes.size());
    w.nodes.push_back({ChainWitnesses::kRoot, 0});
    std::vector<Literal> orbit{j};
    std::vector<uint32_t> depth{0};
    // Where a literal sits in the orbit: a scan while the orbit is short
    // (most are), a map once it is not.
    std::unordered_map<Literal, uint32_t> map;
    auto where = [&](Literal y) -> uint32_t {
      if (orbit.size() <= kShortOrbit) {
        for (size_t k = 0; k < orbit.size(); ++k)
          if (orbit[k] == y) return root + static_cast<uint32_t>(k);
        return kNowhere;
      }
      if (map.empty())
        for (size_t k = 0; k < orbit.size(); ++k)
          map.emplace(orbit[k], root + static_cast<uint32_t>(k));
      auto it = map.find(y);
      return it == map.end() ? kNowhere : it->second;
    };
    std::vector<uint32_t> involved;            // the generators that move a point of the orbit
    std::unordered_set<uint32_t> involvedSet;  // filled once `involved` is long
    for (size_t k = 0; k < orbit.size() && work_ < budget_; ++k) {
      const Literal x = orbit[k];
      const uint32_t node = root + static_cast<uint32_t>(k);
      movers(variableOf(x), j, [&](uint32_t g, Literal image) {
        ++work_;
        if (involved.size() <= kShortOrbit) {
          if (std::find(involved.begin(), involved.end(), g) == involved.end()) {
            involved.push_back(g);
            if (involved.size() > kShortOrbit) involvedSet.insert(involved.begin(), involved.end());
          }
        } else if (involvedSet.insert(g).second) {
          involved.push_back(g);
        }
        const Literal y = x > 0 ? image : -image;
        if (where(y) != kNowhere) return;
        if (!map.empty()) map.emplace(y, root + static_cast<uint32_t>(orbit.size()));
        orbit.push_back(y);
        depth.push_back(depth[k] + 1);
        w.nodes.push_back({node, g});
        onTree_[g] = 1;
      });
    }
    if (orbit.size() < 2) {
      w.nodes.pop_back();
      return;
    }
    ++out_.levels;
    // With -j in the orbit x_j is false, and the unit subsumes the rest.
    const uint32_t negated = where(-j);
    if (negated != kNowhere) {
      const Literal unit = -j;
      out_.clauses.addClause({&unit, 1});
      w.clauseNode.push_back(negated);
    } else {
      for (size_t k = 1; k < orbit.size(); ++k) {
        const Literal clause[2] = {-j, orbit[k]};
        out_.clauses.addClause(clause);
        w.clauseNode.push_back(root + static_cast<uint32_t>(k));
      }
    }
    // Schreier generators u_x s u_(s x)^-1 fix +j (together with the
    // generators that fix +j they generate its stabiliser); those of the
    // tree's own edges are the identity and skipped.
    const size_t wanted = std::clamp(2 * involved.size(), kMinSchreier, kMaxSchreier);
    std::unordered_set<uint64_t> seen;
    std::vector<Permutation> fresh;
    size_t tries = 0;
    // The elements of the nodes near the root, each formed once.
    std::unordered_map<uint32_t, Permutation> elements;
    std::function<const Permutation&(uint32_t)> elementOf =
        [&](uint32_t node) -> const Permutation& {
      auto it = elements.find(node);
      if (it != elements.end()) return it->second;
      const ChainWitnesses::Node n = w.nodes[node];
      Permutation u = n.parent == ChainWitnesses::kRoot
                          ? Permutation{}
                          : product(elementOf(n.parent), gen(n.generator));
      return elements.emplace(node, std::move(u)).first->second;
    };
    for (size_t k = 0; k < orbit.size() && depth[k] < kMaxDepth && fresh.size() < wanted &&
                       work_ < budget_ && tries < kTriesPerSchreier * wanted;
         ++k) {
      const Literal x = orbit[k];
      const uint32_t node = root + static_cast<uint32_t>(k);
      // Every generator that takes part, also where it fixes x: then the
      // product is u_x s u_x^-1. The generators that move no point of the
      // orbit stay for the next level as they are.
      for (uint32_t g : involved) {
        if (fresh.size() >= wanted || work_ >= budget_) break;
        const uint32_t image = where(gen(g).apply(x));
        if (image == kNowhere) continue;  // the orbit was cut short
        const ChainWitnesses::Node& n = w.nodes[image];
        if (n.parent == node && n.generator == g) continue;
        if (depth[image - root] >= kMaxDepth) continue;
        ++tries;
        // A map keeps its elements in place as it grows: ux stays valid.
        const Permutation& ux = elementOf(node);
        const Permutation& uy = elementOf(image);
        Permutation h = schreier(ux, gen(g), uy);
        if (h.entries.empty() || !seen.insert(hashOf(h)).second) continue;
        fresh.push_back(std::move(h));
      }
    }
    releaseFactor();  // before `elements` goes
    for (Permutation& h : fresh) add(std::move(h));
  }

  uint64_t budget_;
  uint64_t work_ = 0;
  bool treesOnly_;
  uint32_t givenCount_ = 0;      // the given generators come first
  std::vector<char> onTree_;     // by generator: an edge of some orbit's tree
  std::vector<uint32_t> dying_;  // the generators of the level at hand
  size_t madeMoves_ = 0;         // the moves added to made_, less those swept
  size_t deadMoves_ = 0;         // the moves of generators emptied since the last sweep
  std::vector<char> dirty_;      // by variable: its list holds such moves
  std::vector<int32_t> dirtyVars_;
  Spread image_, preimage_, factor_;        // scratch of product() and schreier()
  std::vector<Permutation::Entry> buffer_;  // and spanBuffer()
  const Permutation* factorOf_ = nullptr;   // what factor_ holds
  std::vector<int32_t> least_;              // by generator: its least moved variable
  // A generator that moves a variable, and the variable's entry in it.
  struct Move {
    uint32_t generator, entry;
  };
  // By variable: where its given generators' moves are in given_ (from
  // start_ to end_, the dead ones taken out), and its Schreier generators'.
  std::vector<uint32_t> start_, end_;
  std::vector<Move> given_;
  std::vector<std::vector<Move>> made_;
  using Entry = std::pair<int32_t, uint32_t>;  // (least moved variable, generator)
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> pending_;
  StabiliserChain out_;
};

}  // namespace

Permutation compose(const Permutation& a, const Permutation& b) {
  Permutation out;
  out.entries.reserve(a.entries.size() + b.entries.size());
  size_t i = 0, k = 0;
  while (i < a.entries.size() || k < b.entries.size()) {
    int32_t v;
    if (k == b.entries.size() || (i < a.entries.size() && a.entries[i].var < b.entries[k].var)) {
      v = a.entries[i++].var;
    } else if (i == a.entries.size() || b.entries[k].var < a.entries[i].var) {
      v = b.entries[k++].var;
    } else {
      v = a.entries[i].var;
      ++i;
      ++k;
    }
    const Literal image = b.apply(a.imageOf(v));
    if (image != v) out.entries.push_back({v, image});
  }
  return out;
}

Permutation ChainWitnesses::of(size_t k) const {
  uint64_t work = 0;
  return element(*this, clauseNode[k], work);
}

StabiliserChain stabiliserChain(PermutationTable generators, uint64_t budget,
                                ChainGenerators keep) {
  return Chain(std::move(generators), budget, keep).run();
}

}  // namespace symbreak
