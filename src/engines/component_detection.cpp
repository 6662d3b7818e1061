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

std::vector<int32_t> inverseOf(const std::vector<int32_t>& position) {
  std::vector<int32_t> original(position.size());
  for (size_t u = 0; u < position.size(); ++u) {
    original[static_cast<size_t>(position[u])] = static_cast<int32_t>(u);
  }
  return original;
}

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
  const std::string name(engineName(engine));
  const double limit = searchLimit(options.timeLimitSeconds);
  const Deadline deadline = Deadline::after(limit);

  const SearchBody body = [&](SearchSink& out, bool& complete) -> Status {
    const std::vector<ComponentClass> classes = classifyComponents(components);
    // By variable: whether the literal order holds it already.
    std::vector<char> ordered;
    std::vector<Literal> orderPiece;
    // Each member's literals in the order of a renumbering of the
    // representative: `at[k]` is the vertex it numbers k (inverseOf() of its
    // positions).
    const auto reportOrder = [&](const ComponentClass& cls, const std::vector<int32_t>& at) {
      if (ordered.empty()) ordered.assign(static_cast<size_t>(graph.varsNum) + 1, 0);
      // Vertices past the component's own are the searched graph's clique vertices.
      const auto own = static_cast<int32_t>(components[cls.members[0]].vertices.size());
      for (size_t i = 0; i < cls.members.size(); ++i) {
        orderPiece.clear();
        for (int32_t u : at) {
          if (u >= own) continue;
          const int32_t v = memberVertex(components, cls, i, u);
          if (v >= graph.literalVertexNum()) continue;
          const Literal lit = graph.literalOf(v);
          char& seen = ordered[static_cast<size_t>(variableOf(lit))];
          if (!seen) orderPiece.push_back(lit);
          seen = 1;
        }
        out.literalOrder(orderPiece);
      }
    };
    GeneratorCollector sink(graph, name);
    const auto forward = [&] {
      for (const LiteralMap& map : sink.take()) out.generator(map);
    };
    GroupOrder order;
    bool stopped = false;
    NautyKillTimer timer(engine != Engine::Bliss, deadline.secondsLeft(1e-9), !out.inChild(),
                         engine == Engine::Auto);

    std::vector<LocalPermutation> found;
    std::vector<std::pair<int32_t, int32_t>> pairs;
    const auto carryInto = [&](GeneratorCollector& to, const ComponentClass& cls, size_t i,
                               const LocalPermutation& p) {
      pairs.clear();
      for (auto [u, image] : p) {
        pairs.emplace_back(memberVertex(components, cls, i, u),
                           memberVertex(components, cls, i, image));
      }
      to.addPairs(pairs);
    };
    const auto carry = [&](const ComponentClass& cls, size_t i, const LocalPermutation& p) {
      carryInto(sink, cls, i, p);
    };
    for (const ComponentClass& cls : classes) {
      const Component& representative = components[cls.members[0]];
      const size_t k = cls.members.size();
      found.clear();
      if (!representative.discrete() && !stopped && deadline.passed()) stopped = true;
      const int32_t n = representative.graph.vertexNum();
      // Under the automatic choice, a representative alone in its class is
      // first taken down one path of nauty's search to its first leaf; when
      // the clauses draw a grid whose line swaps generate the whole group
      // (below), that is all. Else it is searched by nauty in the numbering
      // of that first leaf, which on the groups that move whole rows and
      // columns does not depend on how the formula was numbered. When its
      // generators permute every row and every column of one matrix, the
      // swaps of neighbouring lines replace them and nothing else is
      // searched; so do the swaps of neighbouring vertices when they are
      // every permutation of the vertices of a complete graph whose edges
      // the variables are (Ramsey's). When they only flip signs (or there
      // are none), they are kept too: a group of flips is broken through
      // its echelon form, the same for any generators of it. So are
      // involutions that move only lines of matrices when the group's order
      // is the first path's bound (below). When they are not even of the
      // rows and columns of matrices, bliss searches as below without nauty
      // first.
      bool settled = false, blissAlone = false;
      // nauty's canonical labelling from its search in the first leaf's
      // numbering, where it searched the graph with clique vertices.
      std::optional<std::vector<int32_t>> leafCanonical;
      // Where isolated cliques of binary clauses hold most of its edges
      // (at-most-one constraints: a Latin square's, or one over thousands of
      // literals), the searches below run on the graph with a vertex for
      // each clique instead of its edges; looked for once a search is due.
      std::optional<ColouredGraph> withCliques;
      bool cliquesSought = false;
      const auto seekCliques = [&] {
        if (cliquesSought) return;
        cliquesSought = true;
        std::vector<char> literal(static_cast<size_t>(n));
        for (int32_t u = 0; u < n; ++u) {
          literal[static_cast<size_t>(u)] =
              representative.vertices[static_cast<size_t>(u)] < graph.literalVertexNum();
        }
        withCliques = withCliqueVertices(representative.view(), literal);
      };
      const auto toSearch = [&] {
        return withCliques ? withCliques->view() : representative.view();
      };
      if (engine == Engine::Auto && k == 1 && !representative.discrete() && !stopped) {
        const std::optional<FirstLeaf> leaf = nautyFirstLeaf(representative.view());
        timer.withdraw();
        if (!leaf && timer.fired()) stopped = true;
        // Structure first: the swaps of a grid read off the clauses generate
        // a group of R! C! symmetries. When the first path's bound on the
        // group's order is below twice that, the group has no other element
        // (its order is a multiple of R! C!) and no search is needed; the
        // swaps are then put in the order lineSwapsOfWholeGroup gives any
        // generators of that group, their signs aligned alike. Else the
        // same holds for a grid across cells whose rows swap only within
        // classes (channel routing's tracks and nets of equal intervals):
        // its swaps generate a group of C! times the classes' factorials.
        if (leaf) {
          const auto whole = [&](const std::optional<GridSwaps>& grid) {
            return grid && leaf->bound.log10 < grid->order.log10 + kWithinFactorTwo;
          };
          std::optional<GridSwaps> grid = gridLineSwaps(representative, graph);
          std::optional<std::vector<LiteralMap>> swaps;
          if (whole(grid)) {
            swaps = lineSwapsOfGrid(completePermutations(grid->swaps), graph.varsNum, grid->rowOf,
                                    grid->columnOf);
          }
          if (!swaps) {
            grid = gridOfTwinRows(representative, graph);
            if (whole(grid)) swaps = std::move(grid->swaps);
          }
          if (swaps) {
            for (const LiteralMap& map : *swaps) out.generator(map);
            order.multiply(grid->order);
            reportOrder(cls, inverseOf(leaf->position));
            settled = true;
          }
        }
        // With clique vertices, that search runs on the graph with them, in
        // the numbering of its own first leaf, and is Traces' where that
        // leaf is more than kLongPath vertices deep: nauty's search of a
        // large symmetric group on the cliques' members costs about the
        // square of the path's length (an exactly-one constraint over 2,000
        // literals: 13.5 s, Traces 0.08 s; over 200, 17 ms and 9 ms), while
        // on a Latin square's short path nauty is the faster (Latin 15 with
        // 7 givens: 13 ms, Traces 44 ms).
        if (leaf && !settled) seekCliques();
        std::optional<FirstLeaf> cliqueLeaf;
        if (leaf && !settled && withCliques) {
          cliqueLeaf = nautyFirstLeaf(toSearch());
          timer.withdraw();
          if (!cliqueLeaf && timer.fired()) stopped = true;
        }
        const std::optional<FirstLeaf>& searchLeaf = withCliques ? cliqueLeaf : leaf;
        if (searchLeaf && !settled) {
          const std::vector<int32_t> original = inverseOf(searchLeaf->position);
          const ColouredGraph searched = renumbered(toSearch(), searchLeaf->position);
          GeneratorCollector candidates(graph, name);
          const AutomorphismHook collect = [&](const int32_t* perm) {
            carryInto(candidates, cls, 0, localOf(perm, n, searchLeaf->position, original));
          };
          const bool traces = withCliques && searchLeaf->depth > kLongPath;
          std::vector<int32_t> searchedCanonical;
          const EngineRun run = traces ? runTraces(searched.view(), collect)
                                       : runNauty(searched.view(), collect,
                                                  withCliques ? &searchedCanonical : nullptr);
          if (!searchedCanonical.empty() && run.errstatus == 0) {
            std::vector<int32_t> position(searchedCanonical.size());
            for (size_t u = 0; u < position.size(); ++u) {
              position[u] = searchedCanonical[static_cast<size_t>(searchLeaf->position[u])];
            }
            leafCanonical = std::move(position);
          }
          if (run.errstatus != 0 && !timer.fired()) {
            return Error{"", 0,
                         std::string(traces ? "Traces" : "nauty") + " failed with error status " +
                             std::to_string(run.errstatus)};
          }
          if (candidates.failure()) return *candidates.failure();
          // A search stopped or ended after the limit keeps what it found.
          const bool cut = run.errstatus != 0 || timer.fired() || deadline.passed();
          const std::vector<LiteralMap> maps = candidates.take();
          const PermutationTable table = completePermutations(maps);
          std::optional<std::vector<LiteralMap>> swaps;
          if (!cut) swaps = lineSwapsOfWholeGroup(table, graph.varsNum, run.size.log10);
          if (!cut && !swaps) swaps = vertexSwapsOfWholeGroup(table, graph.varsNum, run.size.log10);
          const bool flips = std::all_of(table.begin(), table.end(),
                                         [](const Permutation& p) { return p.isPhaseFlip(); });
          // When the group's order is the first path's bound, each cell
          // the path split was one orbit of what fixed the vertices taken
          // before, so any choice down the path reaches an image of this
          // leaf: the graph renumbered by it, and nauty's generators there,
          // are the same however the formula was numbered. Generators that
          // move only whole lines of matrices, each an involution, are then
          // kept as they are, with no search in the canonical numbering
          // (channel routing's). Where some of them are not involutions
          // (the queen graph's turn of the board by a quarter with a cycle
          // of three colours), the search in the canonical numbering gives
          // involutions, whose chains break more: queen 6 x 6 got 2840
          // clauses from the first leaf's generators, 1525 from those.
          const bool lines = !cut && !swaps && !flips && onlyMatrixLines(table, graph.varsNum);
          const bool canonicalLeaf =
              lines && std::abs(run.size.log10 - searchLeaf->bound.log10) < kSameOrder &&
              std::all_of(table.begin(), table.end(),
                          [](const Permutation& p) { return p.isInvolution(); });
          if (cut || swaps || flips || canonicalLeaf) {
            for (const LiteralMap& map : swaps ? *swaps : maps) out.generator(map);
            order.multiply(run.size);
            if (run.errstatus != 0) stopped = true;
            reportOrder(cls, original);
            settled = true;
          } else {
            blissAlone = !lines;
          }
        }
      }
      // The engine searches the representative in Traces' canonical
      // numbering, so that the generators it finds do not depend on how the
      // formula was numbered; they are renamed back as they arrive. Should
      // Traces fail, the representative is searched as it is numbered. Both
      // run on the graph with clique vertices where it has them, bliss then
      // splitting the first smallest cell; there the canonical numbering is
      // nauty's from its search in the first leaf's numbering, when it made
      // one: Traces' labelling of a Latin square of order 40 with 20 givens
      // took 2.4 s and 210 MB, bliss's generators in nauty's numbering give
      // the same matrices and, over Latin squares of orders 10 to 25 with
      // half as many givens, 0.8% more clauses in all.
      std::optional<std::vector<int32_t>> canonical;
      if (!representative.discrete() && !stopped && !settled) {
        seekCliques();
        canonical = leafCanonical ? std::move(leafCanonical) : tracesCanonicalLabelling(toSearch());
        if (!canonical && timer.fired()) stopped = true;
      }
      if (settled) {
      } else if (!representative.discrete() && !stopped) {
        const ColouredGraph searched =
            canonical ? renumbered(toSearch(), *canonical) : ColouredGraph{};
        const std::vector<int32_t> noLabelling;
        const std::vector<int32_t>& position = canonical ? *canonical : noLabelling;
        const std::vector<int32_t> original = inverseOf(position);
        const GraphView view = canonical ? searched.view() : toSearch();
        if (canonical) reportOrder(cls, original);
        const auto keep = [&](const int32_t* perm) -> const LocalPermutation& {
          return found.emplace_back(localOf(perm, n, position, original));
        };
        EngineRun run;
        bool nautyKept = false;
        if (engine == Engine::Auto && !blissAlone) {
          // nauty's generators wait for the choice; a search that was
          // stopped or failed keeps what it found, as any search does, and
          // so does one that ended at the limit.
          run = runNauty(view, [&](const int32_t* perm) { keep(perm); });
          GeneratorCollector candidates(graph, name);
          for (const LocalPermutation& p : found) carryInto(candidates, cls, 0, p);
          const std::vector<LiteralMap> maps = candidates.take();
          nautyKept =
              run.errstatus != 0 || timer.fired() || deadline.passed() ||
              (!candidates.failure() && onlyMatrixLines(completePermutations(maps), graph.varsNum));
          if (nautyKept) {
            if (candidates.failure()) return *candidates.failure();
            for (const LiteralMap& map : maps) out.generator(map);
          } else {
            found.clear();
          }
        }
        if (!nautyKept) {
          // The first member's generators leave as they are found.
          run = runEngine(
              engine == Engine::Auto ? Engine::Bliss : engine, view,
              [&](const int32_t* perm) {
                carry(cls, 0, keep(perm));
                forward();
              },
              withCliques ? BlissCell::FirstSmallest : BlissCell::FirstLargestConnected);
        }
        if (run.errstatus != 0) {
          if (!timer.fired()) {
            // Only nauty and Traces report an error status; under the
            // automatic choice it is nauty's.
            const std::string failed = engine == Engine::Auto ? "nauty" : name;
            return Error{"", 0,
                         failed + " failed with error status " + std::to_string(run.errstatus)};
          }
          stopped = true;
        }
        for (size_t i = 0; i < k; ++i) order.multiply(run.size);
      } else if (!representative.discrete()) {
        stopped = true;
      }
      for (size_t i = 1; i < k; ++i) {
        for (const LocalPermutation& p : found) carry(cls, i, p);
      }
      for (size_t i = 0; i + 1 < k; ++i) {
        pairs.clear();
        for (int32_t u = 0; u < representative.graph.vertexNum(); ++u) {
          const int32_t a = memberVertex(components, cls, i, u);
          const int32_t b = memberVertex(components, cls, i + 1, u);
          pairs.emplace_back(a, b);
          pairs.emplace_back(b, a);
        }
        sink.addPairs(pairs);
        order.multiply(static_cast<uint64_t>(i + 2));
      }
      if (sink.failure()) return *sink.failure();
      forward();
      out.groupSize(order.size());
    }
    timer.stop();
    complete = !stopped;
    return {};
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
