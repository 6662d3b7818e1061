// The automorphism group of the exact graph from its pieces. After the
// refinement every automorphism fixes the singleton cells and permutes the
// remaining components, mapping each onto an isomorphic one with the same
// cells; so with classes of k_i isomorphic components whose own groups are
// A_i, the group is the product of the wreath products A_i wr S_(k_i), of
// order prod |A_i|^k_i * k_i!. Its generators: the engine's generators of
// each class representative, carried over to every member of the class by
// the isomorphisms from the canonical forms, and the swaps of consecutive
// members. Each generator is kept sparse: only the literals it moves. A
// representative is searched renumbered by a canonical labelling (Traces',
// or nauty's where nauty searched it with clique vertices,
// partition/clique_vertices.hpp) and its generators renamed back, so that
// isomorphic inputs, however numbered, give the engine the same graph and
// get corresponding generators.
// The literals are reported in the order of that numbering too (or of
// nauty's first leaf, where that settled the class), class by class and
// member by member: the breaking's tie-break (Detection::literalOrder).
//
// The searches run in a child process (search_process.hpp) whenever some
// component needs one: the child classifies the components, runs the
// engine on each class representative and streams every generator as it is
// found, carried over to the members; the parent kills it shortly after the
// time limit, whatever the engine is doing. Inside the child, nauty and
// Traces also stop at the limit by their kill request, and no further search
// starts once it has passed, so a child usually ends by itself with the
// component swaps reported (they need no search).
#include "engines/component_detection.hpp"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>
#include <utility>

#include "base/deadline.hpp"
#include "clauses/lex_leader.hpp"
#include "engines/component_classes.hpp"
#include "engines/engine_run.hpp"
#include "engines/generator_collector.hpp"
#include "engines/grid_guess.hpp"
#include "engines/group_order.hpp"
#include "engines/matrix_group.hpp"
#include "engines/nauty_kill_timer.hpp"
#include "engines/search_process.hpp"
#include "partition/clique_vertices.hpp"
#include "partition/components.hpp"
#include "partition/refinement.hpp"

namespace symbreak {
namespace {

using LocalPermutation = std::vector<std::pair<int32_t, int32_t>>;  // (u, image), moved only

// The whole graph's vertex of member i's counterpart of representative vertex u.
int32_t memberVertex(const std::vector<Component>& components, const ComponentClass& cls, size_t i,
                     int32_t u) {
  const Component& member = components[cls.members[i]];
  return member.vertices[i == 0 ? u : cls.fromRepresentative[i][u]];
}

// The local permutation of a search in a renumbering of the
// representative (`position[u]`: u's vertex there, `original` its inverse;
// both empty when searched as numbered).
LocalPermutation localOf(const int32_t* perm, int32_t n, const std::vector<int32_t>& position,
                         const std::vector<int32_t>& original) {
  LocalPermutation p;
  for (int32_t u = 0; u < n; ++u) {
    const int32_t image =
        position.empty() ? perm[u]
                         : original[static_cast<size_t>(perm[position[static_cast<size_t>(u)]])];
    if (image != u) p.emplace_back(u, image);
  }
  return p;
}

// log10(2) less a margin for the rounding of the two logarithms compared.
constexpr double kWithinFactorTwo = 0.25;
// Two logarithms of group orders taken as equal: far below the smallest
// ratio of two orders of the sizes searched (a cell of n vertices against
// an orbit of n - 1 differs by 0.43 / n), far above the rounding of nauty's
// order and of the first path's product of cell sizes.
constexpr double kSameOrder = 1e-7;
// A first path of more vertices than this is long (see its use).
constexpr int32_t kLongPath = 64;
// The least representative whose canonical labelling is found beside the
// search in the first leaf's numbering.
constexpr int32_t kAheadVertices = 4096;

std::vector<int32_t> inverseOf(const std::vector<int32_t>& position) {
  std::vector<int32_t> original(position.size());
  for (size_t u = 0; u < position.size(); ++u) {
    original[static_cast<size_t>(position[u])] = static_cast<int32_t>(u);
  }
  return original;
}

// The representative of a class as the engines search it: with a vertex
// for each isolated clique of binary clauses where those hold most of its
// edges (at-most-one constraints: a Latin square's, or one over thousands
// of literals), looked for once a search is due; else as it is.
class SearchedGraph {
 public:
  SearchedGraph(const ExactGraph& graph, const Component& representative)
      : graph_(graph), representative_(representative) {}

  void seekCliques() {
    if (sought_) return;
    sought_ = true;
    const size_t n = representative_.vertices.size();
    std::vector<char> literal(n);
    for (size_t u = 0; u < n; ++u) {
      literal[u] = representative_.vertices[u] < graph_.literalVertexNum();
    }
    withCliques_ = withCliqueVertices(representative_.view(), literal);
  }
  bool hasCliques() const { return withCliques_.has_value(); }
  GraphView view() const { return withCliques_ ? withCliques_->view() : representative_.view(); }

 private:
  const ExactGraph& graph_;
  const Component& representative_;
  std::optional<ColouredGraph> withCliques_;
  bool sought_ = false;
};

// Traces' canonical labelling of a graph, found on a thread of its own
// beside another search (nauty's and Traces' work is per thread; they share
// only the kill request). Unless taken, it is stopped by the request on
// destruction, which is then withdrawn.
class LabellingAhead {
 public:
  LabellingAhead(GraphView graph, NautyKillTimer& timer) : timer_(timer) {
    try {
      thread_ = std::thread([this, graph] { labelling_ = tracesCanonicalLabelling(graph); });
    } catch (const std::system_error&) {
      // No thread to be had: the labelling is found when it is needed.
    }
  }
  LabellingAhead(const LabellingAhead&) = delete;
  LabellingAhead& operator=(const LabellingAhead&) = delete;
  ~LabellingAhead() {
    if (!thread_.joinable()) return;
    timer_.request();
    thread_.join();
    timer_.withdraw();
  }

  bool started() const { return thread_.joinable(); }
  // Waits for the labelling: nothing where Traces stopped or failed.
  std::optional<std::vector<int32_t>> take() {
    thread_.join();
    return std::move(labelling_);
  }

 private:
  NautyKillTimer& timer_;
  std::optional<std::vector<int32_t>> labelling_;
  std::thread thread_;
};

// The searches of the child, class by class: every generator, the literal
// order and the group's order go to `out` as they are known.
class ClassSearches {
 public:
  ClassSearches(const ExactGraph& graph, const std::vector<Component>& components, Engine engine,
                const Deadline& deadline, SearchSink& out)
      : graph_(graph),
        components_(components),
        engine_(engine),
        name_(engineName(engine)),
        deadline_(deadline),
        out_(out),
        sink_(graph, name_),
        timer_(engine != Engine::Bliss, deadline.secondsLeft(1e-9), !out.inChild(),
               engine == Engine::Auto) {}

  Status run(bool& complete) {
    for (const ComponentClass& cls : classifyComponents(components_)) {
      if (Status failed = searchClass(cls)) return failed;
    }
    timer_.stop();
    complete = !stopped_;
    return {};
  }

 private:
  // What the searches of one class have settled so far.
  struct Progress {
    bool settled = false;
    bool blissAlone = false;  // no nauty search in the canonical numbering
    // The canonical labelling, once `labelled`: nauty's from its search in
    // the first leaf's numbering where it searched the graph with clique
    // vertices, else Traces' found beside that search (nothing where Traces
    // failed).
    bool labelled = false;
    std::optional<std::vector<int32_t>> canonical;
  };

  const Component& representativeOf(const ComponentClass& cls) const {
    return components_[cls.members[0]];
  }

  Status searchClass(const ComponentClass& cls) {
    const Component& representative = representativeOf(cls);
    found_.clear();
    if (!representative.discrete() && !stopped_ && deadline_.passed()) stopped_ = true;
    SearchedGraph searched(graph_, representative);
    Progress progress;
    if (engine_ == Engine::Auto && cls.members.size() == 1 && !representative.discrete() &&
        !stopped_) {
      if (Status failed = searchFromFirstLeaf(cls, searched, progress)) return failed;
    }
    if (!progress.settled && !representative.discrete() && !stopped_) {
      if (Status failed = searchCanonically(cls, searched, progress)) return failed;
    }
    return finishClass(cls);
  }

  // Under the automatic choice, a representative alone in its class is
  // first taken down one path of nauty's search to its first leaf; when the
  // clauses draw a grid whose line swaps generate the whole group
  // (settleByGrid), that is all. Else it is searched by nauty in the
  // numbering of that first leaf (searchInLeafNumbering), which on the
  // groups that move whole rows and columns does not depend on how the
  // formula was numbered.
  Status searchFromFirstLeaf(const ComponentClass& cls, SearchedGraph& searched,
                             Progress& progress) {
    const Component& representative = representativeOf(cls);
    const std::optional<FirstLeaf> leaf = firstLeafOf(representative.view());
    if (!leaf) return {};
    progress.settled = settleByGrid(cls, *leaf);
    if (progress.settled) return {};
    // With clique vertices, the search runs on the graph with them, in the
    // numbering of its own first leaf.
    searched.seekCliques();
    if (!searched.hasCliques()) {
      // Traces' canonical labelling, which the search in the canonical
      // numbering needs unless this one settles the representative, is
      // found beside it (MOLS 3 of order 6 renumbered: nauty 35 ms, Traces
      // 53 ms) -- where the representative has kAheadVertices or more (a
      // thread costs more than the labelling of a small one), and in a
      // search process of its own only: a Traces search stopped halfway
      // does not free all it allocated.
      std::optional<LabellingAhead> ahead;
      if (out_.inChild() && representative.graph.vertexNum() >= kAheadVertices) {
        ahead.emplace(searched.view(), timer_);
      }
      if (Status failed = searchInLeafNumbering(cls, searched, *leaf, progress)) return failed;
      if (!progress.settled && ahead && ahead->started()) {
        progress.canonical = ahead->take();
        progress.labelled = true;
      }
      return {};
    }
    const std::optional<FirstLeaf> cliqueLeaf = firstLeafOf(searched.view());
    if (!cliqueLeaf) return {};
    return searchInLeafNumbering(cls, searched, *cliqueLeaf, progress);
  }

  // nauty's first leaf of the graph, the kill request that stopped its
  // search there withdrawn; nothing when the search ended before it.
  std::optional<FirstLeaf> firstLeafOf(const GraphView& view) {
    std::optional<FirstLeaf> leaf = nautyFirstLeaf(view);
    timer_.withdraw();
    if (!leaf && timer_.fired()) stopped_ = true;
    return leaf;
  }

  // Structure first: the swaps of a grid read off the clauses generate a
  // group of R! C! symmetries. When the first path's bound on the group's
  // order is below twice that, the group has no other element (its order
  // is a multiple of R! C!) and no search is needed; the swaps are then put
  // in the order lineSwapsOfWholeGroup gives any generators of that group,
  // their signs aligned alike. Else the same holds for a grid across cells
  // whose rows swap only within classes (channel routing's tracks and nets
  // of equal intervals): its swaps generate a group of C! times the
  // classes' factorials.
  bool settleByGrid(const ComponentClass& cls, const FirstLeaf& leaf) {
    const Component& representative = representativeOf(cls);
    const auto whole = [&](const std::optional<GridSwaps>& grid) {
      return grid && leaf.bound.log10 < grid->order.log10 + kWithinFactorTwo;
    };
    std::optional<GridSwaps> grid = gridLineSwaps(representative, graph_);
    std::optional<std::vector<LiteralMap>> swaps;
    if (whole(grid)) {
      swaps = lineSwapsOfGrid(completePermutations(grid->swaps), graph_.varsNum, grid->rowOf,
                              grid->columnOf);
    }
    if (!swaps) {
      grid = gridOfTwinRows(representative, graph_);
      if (whole(grid)) swaps = std::move(grid->swaps);
    }
    if (!swaps) return false;
    for (const LiteralMap& map : *swaps) out_.generator(map);
    order_.multiply(grid->order);
    reportOrder(cls, inverseOf(leaf.position));
    return true;
  }

  // nauty's search in the numbering of the first leaf. When its generators
  // permute every row and every column of one matrix, the swaps of
  // neighbouring lines replace them and nothing else is searched; so do the
  // swaps of neighbouring vertices when they are every permutation of the
  // vertices of a complete graph whose edges the variables are (Ramsey's).
  // When they only flip signs (or there are none), they are kept too: a
  // group of flips is broken through its echelon form, the same for any
  // generators of it. So are involutions that move only lines of matrices
  // when the group's order is the first path's bound (below). When they
  // are not even of the rows and columns of matrices, bliss searches in the
  // canonical numbering without nauty first.
  //
  // On the graph with clique vertices, the search is Traces' where that
  // leaf is more than kLongPath vertices deep: nauty's search of a large
  // symmetric group on the cliques' members costs about the square of the
  // path's length (an exactly-one constraint over 2,000 literals: 13.5 s,
  // Traces 0.08 s; over 200, 17 ms and 9 ms), while on a Latin square's
  // short path nauty is the faster (Latin 15 with 7 givens: 13 ms, Traces
  // 44 ms). nauty's search there also gives the canonical labelling.
  Status searchInLeafNumbering(const ComponentClass& cls, const SearchedGraph& searched,
                               const FirstLeaf& leaf, Progress& progress) {
    const int32_t n = representativeOf(cls).graph.vertexNum();
    const std::vector<int32_t> original = inverseOf(leaf.position);
    const ColouredGraph renamed = renumbered(searched.view(), leaf.position);
    GeneratorCollector candidates(graph_, name_);
    const AutomorphismHook collect = [&](const int32_t* perm) {
      carryInto(candidates, cls, 0, localOf(perm, n, leaf.position, original));
    };
    const bool traces = searched.hasCliques() && leaf.depth > kLongPath;
    std::vector<int32_t> renamedCanonical;
    const EngineRun run = traces ? runTraces(renamed.view(), collect)
                                 : runNauty(renamed.view(), collect,
                                            searched.hasCliques() ? &renamedCanonical : nullptr);
    if (!renamedCanonical.empty() && run.errstatus == 0) {
      std::vector<int32_t> position(renamedCanonical.size());
      for (size_t u = 0; u < position.size(); ++u) {
        position[u] = renamedCanonical[static_cast<size_t>(leaf.position[u])];
      }
      progress.canonical = std::move(position);
      progress.labelled = true;
    }
    if (run.errstatus != 0 && !timer_.fired()) {
      return Error{"", 0,
                   std::string(traces ? "Traces" : "nauty") + " failed with error status " +
                       std::to_string(run.errstatus)};
    }
    if (candidates.failure()) return *candidates.failure();
    // A search stopped or ended after the limit keeps what it found.
    const bool cut = run.errstatus != 0 || timer_.fired() || deadline_.passed();
    const std::vector<LiteralMap> maps = candidates.take();
    const PermutationTable table = completePermutations(maps);
    std::optional<std::vector<LiteralMap>> swaps;
    if (!cut) swaps = lineSwapsOfWholeGroup(table, graph_.varsNum, run.size.log10);
    if (!cut && !swaps) swaps = vertexSwapsOfWholeGroup(table, graph_.varsNum, run.size.log10);
    const bool flips = std::all_of(table.begin(), table.end(),
                                   [](const Permutation& p) { return p.isPhaseFlip(); });
    // When the group's order is the first path's bound, each cell the path
    // split was one orbit of what fixed the vertices taken before, so any
    // choice down the path reaches an image of this leaf: the graph
    // renumbered by it, and nauty's generators there, are the same however
    // the formula was numbered. Generators that move only whole lines of
    // matrices, each an involution, are then kept as they are, with no
    // search in the canonical numbering (channel routing's). Where some of
    // them are not involutions (the queen graph's turn of the board by a
    // quarter with a cycle of three colours), the search in the canonical
    // numbering gives involutions, whose chains break more: queen 6 x 6 got
    // 2840 clauses from the first leaf's generators, 1525 from those.
    const bool lines = !cut && !swaps && !flips && onlyMatrixLines(table, graph_.varsNum);
    const bool canonicalLeaf = lines && std::abs(run.size.log10 - leaf.bound.log10) < kSameOrder &&
                               std::all_of(table.begin(), table.end(),
                                           [](const Permutation& p) { return p.isInvolution(); });
    if (cut || swaps || flips || canonicalLeaf) {
      for (const LiteralMap& map : swaps ? *swaps : maps) out_.generator(map);
      order_.multiply(run.size);
      if (run.errstatus != 0) stopped_ = true;
      reportOrder(cls, original);
      progress.settled = true;
    } else {
      progress.blissAlone = !lines;
    }
    return {};
  }

  // The engine searches the representative in Traces' canonical numbering,
  // so that the generators it finds do not depend on how the formula was
  // numbered; they are renamed back as they arrive. Should Traces fail, the
  // representative is searched as it is numbered. Both run on the graph
  // with clique vertices where it has them, bliss then splitting the first
  // smallest cell; there the canonical numbering is nauty's from its search
  // in the first leaf's numbering, when it made one: Traces' labelling of a
  // Latin square of order 40 with 20 givens took 2.4 s and 210 MB, bliss's
  // generators in nauty's numbering give the same matrices and, over Latin
  // squares of orders 10 to 25 with half as many givens, 0.8% more clauses
  // in all.
  Status searchCanonically(const ComponentClass& cls, SearchedGraph& searched, Progress& progress) {
    const int32_t n = representativeOf(cls).graph.vertexNum();
    searched.seekCliques();
    std::optional<std::vector<int32_t>> canonical = std::move(progress.canonical);
    if (!progress.labelled) canonical = tracesCanonicalLabelling(searched.view());
    if (!canonical && timer_.fired()) {
      stopped_ = true;
      return {};
    }
    const ColouredGraph renamed =
        canonical ? renumbered(searched.view(), *canonical) : ColouredGraph{};
    const std::vector<int32_t> noLabelling;
    const std::vector<int32_t>& position = canonical ? *canonical : noLabelling;
    const std::vector<int32_t> original = inverseOf(position);
    const GraphView view = canonical ? renamed.view() : searched.view();
    if (canonical) reportOrder(cls, original);
    const auto keep = [&](const int32_t* perm) -> const LocalPermutation& {
      return found_.emplace_back(localOf(perm, n, position, original));
    };
    EngineRun run;
    bool nautyKept = false;
    if (engine_ == Engine::Auto && !progress.blissAlone) {
      // nauty's generators wait for the choice; a search that was stopped
      // or failed keeps what it found, as any search does, and so does one
      // that ended at the limit.
      run = runNauty(view, [&](const int32_t* perm) { keep(perm); });
      GeneratorCollector candidates(graph_, name_);
      for (const LocalPermutation& p : found_) carryInto(candidates, cls, 0, p);
      const std::vector<LiteralMap> maps = candidates.take();
      nautyKept =
          run.errstatus != 0 || timer_.fired() || deadline_.passed() ||
          (!candidates.failure() && onlyMatrixLines(completePermutations(maps), graph_.varsNum));
      if (nautyKept) {
        if (candidates.failure()) return *candidates.failure();
        for (const LiteralMap& map : maps) out_.generator(map);
      } else {
        found_.clear();
      }
    }
    if (!nautyKept) {
      // The first member's generators leave as they are found.
      run = runEngine(
          engine_ == Engine::Auto ? Engine::Bliss : engine_, view,
          [&](const int32_t* perm) {
            carryInto(sink_, cls, 0, keep(perm));
            forward();
          },
          searched.hasCliques() ? BlissCell::FirstSmallest : BlissCell::FirstLargestConnected);
    }
    if (run.errstatus != 0) {
      if (!timer_.fired()) {
        // Only nauty and Traces report an error status; under the automatic
        // choice it is nauty's.
        const std::string failed = engine_ == Engine::Auto ? "nauty" : name_;
        return Error{"", 0, failed + " failed with error status " + std::to_string(run.errstatus)};
      }
      stopped_ = true;
    }
    for (size_t i = 0; i < cls.members.size(); ++i) order_.multiply(run.size);
    return {};
  }

  // The representative's generators carried over to the other members, the
  // swaps of consecutive members, and the group's order so far.
  Status finishClass(const ComponentClass& cls) {
    const size_t k = cls.members.size();
    for (size_t i = 1; i < k; ++i) {
      for (const LocalPermutation& p : found_) carryInto(sink_, cls, i, p);
    }
    const int32_t n = representativeOf(cls).graph.vertexNum();
    for (size_t i = 0; i + 1 < k; ++i) {
      pairs_.clear();
      for (int32_t u = 0; u < n; ++u) {
        const int32_t a = memberVertex(components_, cls, i, u);
        const int32_t b = memberVertex(components_, cls, i + 1, u);
        pairs_.emplace_back(a, b);
        pairs_.emplace_back(b, a);
      }
      sink_.addPairs(pairs_);
      order_.multiply(static_cast<uint64_t>(i + 2));
    }
    if (sink_.failure()) return *sink_.failure();
    forward();
    out_.groupSize(order_.size());
    return {};
  }

  // Each member's literals in the order of a renumbering of the
  // representative: `at[k]` is the vertex it numbers k (inverseOf() of its
  // positions); vertices past the component's own are the searched graph's
  // clique vertices.
  void reportOrder(const ComponentClass& cls, const std::vector<int32_t>& at) {
    if (ordered_.empty()) ordered_.assign(static_cast<size_t>(graph_.varsNum) + 1, 0);
    const auto own = static_cast<int32_t>(representativeOf(cls).vertices.size());
    for (size_t i = 0; i < cls.members.size(); ++i) {
      orderPiece_.clear();
      for (int32_t u : at) {
        if (u >= own) continue;
        const int32_t v = memberVertex(components_, cls, i, u);
        if (v >= graph_.literalVertexNum()) continue;
        const Literal lit = graph_.literalOf(v);
        char& seen = ordered_[static_cast<size_t>(variableOf(lit))];
        if (!seen) orderPiece_.push_back(lit);
        seen = 1;
      }
      out_.literalOrder(orderPiece_);
    }
  }

  void carryInto(GeneratorCollector& to, const ComponentClass& cls, size_t i,
                 const LocalPermutation& p) {
    pairs_.clear();
    for (auto [u, image] : p) {
      pairs_.emplace_back(memberVertex(components_, cls, i, u),
                          memberVertex(components_, cls, i, image));
    }
    to.addPairs(pairs_);
  }

  void forward() {
    for (const LiteralMap& map : sink_.take()) out_.generator(map);
  }

  const ExactGraph& graph_;
  const std::vector<Component>& components_;
  const Engine engine_;
  const std::string name_;
  const Deadline& deadline_;
  SearchSink& out_;
  GeneratorCollector sink_;
  GroupOrder order_;
  bool stopped_ = false;
  NautyKillTimer timer_;
  std::vector<char> ordered_;  // by variable: whether the literal order holds it already
  std::vector<Literal> orderPiece_;
  std::vector<LocalPermutation> found_;  // the representative's generators, by class
  std::vector<std::pair<int32_t, int32_t>> pairs_;
};

}  // namespace

Result<Detection> detectByComponents(const ExactGraph& graph, Engine engine,
                                     const DetectOptions& options) {
  const Deadline deadline = Deadline::after(searchLimit(options.timeLimitSeconds));
  const EquitablePartition partition =
      refineEquitably(viewOf(graph), kDefaultHashRounds, options.threads);
  DetectOptions rest = options;
  rest.timeLimitSeconds = deadline.secondsLeft(1e-9);
  return detectOnPartition(graph, partition, engine, rest);
}

Result<Detection> detectOnPartition(const ExactGraph& graph, const EquitablePartition& partition,
                                    Engine engine, const DetectOptions& options) {
  const std::vector<Component> components = componentsOutsideSingletons(viewOf(graph), partition);
  const double limit = searchLimit(options.timeLimitSeconds);
  const Deadline deadline = Deadline::after(limit);

  const SearchBody body = [&](SearchSink& out, bool& complete) -> Status {
    return ClassSearches(graph, components, engine, deadline, out).run(complete);
  };

  // Without a component to search, nothing can take long or crash.
  SearchLimits limits;
  limits.inChild =
      options.searchInChild && std::any_of(components.begin(), components.end(),
                                           [](const Component& c) { return !c.discrete(); });
  if (limit > 0) limits.killAfterSeconds = deadline.secondsLeft(0) + killGrace(limit);
  Result<SearchOutcome> outcome = runSearch(body, limits);
  if (!outcome) return outcome.error();
  return detectionOf(std::move(outcome.value()));
}

}  // namespace symbreak
