// gencnf: writes a benchmark or test formula family as DIMACS CNF on standard
// output -- comment lines naming the family and its parameters, the problem
// line, the clauses -- or, as `renumber`, disguises a formula read from
// standard input. Same arguments, same bytes.
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "families/block_symmetry.hpp"
#include "families/channel_routing.hpp"
#include "families/chessboard.hpp"
#include "families/clique_colouring.hpp"
#include "families/dimacs_writer.hpp"
#include "families/graph_colouring.hpp"
#include "families/latin.hpp"
#include "families/pigeonhole.hpp"
#include "families/ramsey.hpp"
#include "families/random_3sat.hpp"
#include "families/relativized_pigeonhole.hpp"
#include "families/renumber.hpp"
#include "families/symmetric.hpp"
#include "families/tseitin.hpp"
#include "reading/dimacs_reader.hpp"

namespace {

using namespace symbreak;
using namespace symbreak::families;

constexpr const char* kUsage =
    "usage: gencnf FAMILY ARGS... > file.cnf\n"
    "  pigeonhole N                N+1 pigeons, N holes (unsat)\n"
    "  pigeonhole P H              P pigeons, H holes\n"
    "  clique-colouring N          colour K_(N+1) with N colours (unsat)\n"
    "  clique-colouring V C        colour K_V with C colours\n"
    "  tseitin V SEED [sat]        parity on a random 3-regular graph, V even >= 4\n"
    "  channel-routing N SEED [T]  N nets on T tracks (default: density - 1, unsat)\n"
    "  random3sat VARS CLAUSES SEED\n"
    "  block-b VARS CLAUSES SEED   random 3-SAT, 3 copies of a block swapping whole\n"
    "  block-v VARS CLAUSES SEED   random 3-SAT, 3 copies of a block swapping per variable\n"
    "  ramsey S T N                 edges of K_N red/blue, no red K_S, no blue K_T\n"
    "  chessboard N                domino tiling of the N x N board less two corners (unsat)\n"
    "  mols K N                    K mutually orthogonal Latin squares of order N\n"
    "  latin N GIVENS SEED         Latin square of order N with GIVENS cells fixed (sat)\n"
    "  colouring complete V C      colour K_V with C colours\n"
    "  colouring kneser N K C      colour the Kneser graph K(N,K) with C colours\n"
    "  colouring queen N C         colour the N x N queen graph with C colours\n"
    "  relativized-pigeonhole K N  K pigeons, N resting places, K-1 holes (unsat)\n"
    "  symmetric VARS SEED         small formula closed under 1-3 signed permutations\n"
    "  renumber SEED               stdin renamed, signs flipped, clauses shuffled\n";

// Exit statuses: bad arguments, failed input or output.
constexpr int kUsageError = 2;
constexpr int kIoError = 1;

struct UsageError {
  std::string message;
};

template <class T>
T number(std::string_view text, T min, T max, const char* what) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
    throw UsageError{std::string(what) + " must be a whole number from " + std::to_string(min) +
                     " to " + std::to_string(max) + ", not \"" + std::string(text) + "\""};
  return value;
}

using Args = std::vector<std::string_view>;

void needArgs(const Args& args, size_t least, size_t most) {
  if (args.size() < least || args.size() > most) throw UsageError{"wrong number of arguments"};
}

uint64_t seedOf(std::string_view text) {
  return number<uint64_t>(text, 0, UINT64_MAX, "SEED");
}

constexpr int32_t kMaxVars = INT32_MAX;

int pigeonholeCommand(const Args& a, OutputBuffer& out) {
  needArgs(a, 1, 2);
  int32_t holes = number<int32_t>(a.size() == 1 ? a[0] : a[1], 1, 2000, "holes");
  int32_t pigeons = a.size() == 1 ? holes + 1 : number<int32_t>(a[0], 1, 2000, "pigeons");
  writeComment(out, "pigeonhole: " + std::to_string(pigeons) + " pigeons, " +
                        std::to_string(holes) + " holes" +
                        (pigeons > holes ? " (unsat)" : " (sat)") + "\nvariable i*" +
                        std::to_string(holes) + "+j+1: pigeon i in hole j (0-based)");
  writeFormula(out, pigeonhole(pigeons, holes));
  return 0;
}

int cliqueColouringCommand(const Args& a, OutputBuffer& out) {
  needArgs(a, 1, 2);
  int32_t colours = number<int32_t>(a.size() == 1 ? a[0] : a[1], 1, 2000, "colours");
  int32_t vertices = a.size() == 1 ? colours + 1 : number<int32_t>(a[0], 1, 2000, "vertices");
  writeComment(out, "clique-colouring: K_" + std::to_string(vertices) + " with " +
                        std::to_string(colours) + " colours" +
                        (vertices > colours ? " (unsat)" : " (sat)") + "\nvariable v*" +
                        std::to_string(colours) + "+c+1: vertex v has colour c (0-based)");
  writeFormula(out, cliqueColouring(vertices, colours));
  return 0;
}

int tseitinCommand(const Args& a, OutputBuffer& out) {
  needArgs(a, 2, 3);
  int32_t vertices = number<int32_t>(a[0], 4, 100'000'000, "V");
  if (vertices % 2 != 0) throw UsageError{"V must be even"};
  uint64_t seed = seedOf(a[1]);
  if (a.size() == 3 && a[2] != "sat") throw UsageError{"third argument must be \"sat\""};
  const bool sat = a.size() == 3;
  auto f = tseitin(vertices, seed, sat);
  if (!f) throw UsageError{"no simple connected 3-regular graph found"};
  writeComment(out, "tseitin: random 3-regular graph, " + std::to_string(vertices) +
                        " vertices, seed " + std::to_string(seed) + ", charge total " +
                        (sat ? "even (sat)" : "odd (unsat)") +
                        "\nvariable e+1: edge e of the sorted edge list");
  writeFormula(out, *f);
  return 0;
}

int channelRoutingCommand(const Args& a, OutputBuffer& out) {
  needArgs(a, 2, 3);
  int32_t nets = number<int32_t>(a[0], 2, 20000, "N");
  uint64_t seed = seedOf(a[1]);
  int32_t tracks = a.size() == 3 ? number<int32_t>(a[2], 1, 20000, "T") : 0;
  ChannelRouting r = channelRouting(nets, seed, tracks);
  writeComment(out, "channel-routing: " + std::to_string(nets) + " nets, seed " +
                        std::to_string(seed) + ", density " + std::to_string(r.density) + ", " +
                        std::to_string(r.tracks) + " tracks" +
                        (r.tracks < r.density ? " (unsat)" : " (sat)") + "\nvariable n*" +
                        std::to_string(r.tracks) + "+t+1: net n on track t (0-based)");
  writeFormula(out, r.formula);
  return 0;
}

int random3SatCommand(const Args& a, OutputBuffer& out) {
  needArgs(a, 3, 3);
  int32_t vars = number<int32_t>(a[0], 3, kMaxVars, "VARS");
  int64_t clauses = number<int64_t>(a[1], 0, INT64_MAX / 4, "CLAUSES");
  uint64_t seed = seedOf(a[2]);
  writeComment(out, "random3sat: " + std::to_string(vars) + " variables, " +
                        std::to_string(clauses) + " clauses, seed " + std::to_string(seed));
  writeRandom3Sat(out, vars, clauses, seed);
  return 0;
}

int blockCommand(const Args& a, OutputBuffer& out, BlockKind kind) {
  needArgs(a, 3, 3);
  int32_t vars = number<int32_t>(a[0], 12, kMaxVars, "VARS");
  int64_t clauses = number<int64_t>(a[1], 0, INT64_MAX / kMaxVars, "CLAUSES");
  uint64_t seed = seedOf(a[2]);
  BlockLayout l = blockLayout(vars, clauses, kind);
  const char* name = kind == BlockKind::Bound ? "block-b" : "block-v";
  writeComment(out, std::string(name) + ": " + std::to_string(vars) + " variables, " +
                        std::to_string(clauses) + " clauses, seed " + std::to_string(seed) +
                        "\nrest variables 1.." + std::to_string(l.restVars) + ", block copy k of " +
                        std::to_string(l.blockSize) + " variables from " +
                        std::to_string(l.restVars + 1) + "+k*" + std::to_string(l.blockSize) +
                        "\n" + std::to_string(l.templates) + " block templates (" +
                        std::to_string(l.innerTemplates) + " inside the block) in 3 copies");
  writeBlockSymmetric(out, vars, clauses, seed, kind);
  return 0;
}

// C(n, k) as a double, to refuse formulas too large to write.
double binomial(int32_t n, int32_t k) {
  double value = 1;
  for (int32_t i = 0; i < k; ++i) value = value * (n - i) / (i + 1);
  return k > n ? 0 : value;
}

constexpr double kMaxClauses = 1e8;

int ramseyCommand(const Args& a, OutputBuffer& out) {
  needArgs(a, 3, 3);
  int32_t s = number<int32_t>(a[0], 2, 64, "S");
  int32_t t = number<int32_t>(a[1], 2, 64, "T");
  int32_t n = number<int32_t>(a[2], 1, 2000, "N");
  if (binomial(n, s) + binomial(n, t) > kMaxClauses) throw UsageError{"too many clauses"};
  writeComment(out, "ramsey: edges of K_" + std::to_string(n) + " red or blue, no red K_" +
                        std::to_string(s) + ", no blue K_" + std::to_string(t) +
                        "\nvariable k: edge k of the pairs i<j in lexicographic order");
  writeFormula(out, ramsey(s, t, n));
  return 0;
}

int chessboardCommand(const Args& a, OutputBuffer& out) {
  needArgs(a, 1, 1);
  int32_t n = number<int32_t>(a[0], 2, 2000, "N");
  writeComment(out, "chessboard: dominoes on the " + std::to_string(n) + "x" + std::to_string(n) +
                        " board less two opposite corners, each cell once (unsat)"
                        "\nvariable k: domino place k, row-major, horizontal first");
  writeFormula(out, mutilatedChessboard(n));
  return 0;
}

int molsCommand(const Args& a, OutputBuffer& out) {
  needArgs(a, 2, 2);
  int32_t k = number<int32_t>(a[0], 1, 10, "K");
  int32_t n = number<int32_t>(a[1], 1, 30, "N");
  writeComment(out, "mols: " + std::to_string(k) + " mutually orthogonal Latin squares of order " +
                        std::to_string(n) + "\nvariable ((s*" + std::to_string(n) + "+r)*" +
                        std::to_string(n) + "+c)*" + std::to_string(n) +
                        "+v+1: square s has symbol v at (r,c), then the pair links");
  writeFormula(out, mutuallyOrthogonal(k, n));
  return 0;
}

int latinCommand(const Args& a, OutputBuffer& out) {
  needArgs(a, 3, 3);
  int32_t n = number<int32_t>(a[0], 1, 100, "N");
  int32_t givens = number<int32_t>(a[1], 0, n * n, "GIVENS");
  uint64_t seed = seedOf(a[2]);
  writeComment(out, "latin: Latin square of order " + std::to_string(n) + ", " +
                        std::to_string(givens) + " givens, seed " + std::to_string(seed) +
                        " (sat)\nvariable (r*" + std::to_string(n) + "+c)*" + std::to_string(n) +
                        "+v+1: symbol v at (r,c)");
  writeFormula(out, latinSquare(n, givens, seed));
  return 0;
}

int colouringCommand(const Args& a, OutputBuffer& out) {
  if (a.empty()) throw UsageError{"wrong number of arguments"};
  Graph graph;
  std::string name;
  int32_t colours;
  if (a[0] == "complete") {
    needArgs(a, 3, 3);
    int32_t v = number<int32_t>(a[1], 1, 2000, "V");
    graph = completeGraph(v);
    name = "K_" + std::to_string(v);
  } else if (a[0] == "kneser") {
    needArgs(a, 4, 4);
    int32_t n = number<int32_t>(a[1], 1, 40, "N");
    int32_t k = number<int32_t>(a[2], 1, n, "K");
    if (binomial(n, k) > 5000) throw UsageError{"too many vertices"};
    graph = kneserGraph(n, k);
    name = "Kneser K(" + std::to_string(n) + "," + std::to_string(k) + ")";
  } else if (a[0] == "queen") {
    needArgs(a, 3, 3);
    int32_t n = number<int32_t>(a[1], 1, 60, "N");
    graph = queenGraph(n);
    name = std::to_string(n) + "x" + std::to_string(n) + " queen graph";
  } else {
    throw UsageError{"graph must be complete, kneser or queen"};
  }
  colours = number<int32_t>(a.back(), 1, 2000, "C");
  writeComment(out, "colouring: " + name + " with " + std::to_string(colours) + " colours" +
                        "\nvariable v*" + std::to_string(colours) +
                        "+c+1: vertex v has colour c (0-based)");
  writeFormula(out, graphColouring(graph, colours));
  return 0;
}

int relativizedPigeonholeCommand(const Args& a, OutputBuffer& out) {
  needArgs(a, 2, 2);
  int32_t k = number<int32_t>(a[0], 2, 500, "K");
  int32_t n = number<int32_t>(a[1], 1, 500, "N");
  writeComment(out, "relativized-pigeonhole: " + std::to_string(k) + " pigeons, " +
                        std::to_string(n) + " resting places, " + std::to_string(k - 1) + " holes" +
                        (n >= k ? " (unsat)" : "") +
                        "\nvariables: pigeon-place, then place used, then place-hole");
  writeFormula(out, relativizedPigeonhole(k, n));
  return 0;
}

int symmetricCommand(const Args& a, OutputBuffer& out) {
  needArgs(a, 2, 2);
  int32_t vars = number<int32_t>(a[0], 1, 30, "VARS");
  uint64_t seed = seedOf(a[1]);
  SymmetricFormula s = symmetricFormula(vars, seed);
  std::string text = "symmetric: " + std::to_string(vars) + " variables, seed " +
                     std::to_string(seed) + ", closed under:";
  for (const SignedPermutation& g : s.generators) {
    text += "\ngenerator";
    for (int32_t v = 1; v <= vars; ++v)
      if (g.image[v] != v) {
        text += ' ';
        text += std::to_string(v);
        text += "->";
        text += std::to_string(g.image[v]);
      }
  }
  writeComment(out, text);
  writeFormula(out, s.formula);
  return 0;
}

int renumberCommand(const Args& a, OutputBuffer& out) {
  needArgs(a, 1, 1);
  uint64_t seed = seedOf(a[0]);
  Result<Formula> f = readClauses("/dev/stdin");
  if (!f) {
    std::fprintf(stderr, "gencnf: %s\n", f.error().text().c_str());
    return kIoError;
  }
  writeComment(out, "renumber: standard input renamed and shuffled, seed " + std::to_string(seed));
  writeRenumbered(out, f.value(), seed);
  return 0;
}

struct Command {
  std::string_view name;
  std::function<int(const Args&, OutputBuffer&)> run;
};

int run(int argc, char** argv) {
  const Command commands[] = {
      {"pigeonhole", pigeonholeCommand},
      {"clique-colouring", cliqueColouringCommand},
      {"tseitin", tseitinCommand},
      {"channel-routing", channelRoutingCommand},
      {"random3sat", random3SatCommand},
      {"block-b",
       [](const Args& a, OutputBuffer& o) { return blockCommand(a, o, BlockKind::Bound); }},
      {"block-v",
       [](const Args& a, OutputBuffer& o) { return blockCommand(a, o, BlockKind::Loose); }},
      {"ramsey", ramseyCommand},
      {"chessboard", chessboardCommand},
      {"mols", molsCommand},
      {"latin", latinCommand},
      {"colouring", colouringCommand},
      {"relativized-pigeonhole", relativizedPigeonholeCommand},
      {"symmetric", symmetricCommand},
      {"renumber", renumberCommand},
  };
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return kUsageError;
  }
  std::string_view family = argv[1];
  for (const Command& c : commands) {
    if (c.name != family) continue;
    Args args(argv + 2, argv + argc);
    OutputBuffer out(1);
    int status;
    try {
      std::string line = "gencnf";
      for (int i = 1; i < argc; ++i) line += std::string(" ") + argv[i];
      writeComment(out, line);
      status = c.run(args, out);
    } catch (const UsageError& e) {
      out.discard();
      std::fprintf(stderr, "gencnf %s: %s\n%s", argv[1], e.message.c_str(), kUsage);
      return kUsageError;
    }
    if (status != 0) {
      out.discard();
      return status;
    }
    if (!out.flush()) {
      std::fprintf(stderr, "gencnf: writing standard output: %s\n", std::strerror(out.error()));
      return kIoError;
    }
    return 0;
  }
  std::fprintf(stderr, "gencnf: unknown family \"%s\"\n%s", argv[1], kUsage);
  return kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
  return run(argc, argv);
}
