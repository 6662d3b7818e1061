// Writing the VeriPB proof: the groups of symmetries and their orders, then
// each chain's dominance step and the steps that bring its clauses out.
#include "proof/veripb_proof.hpp"

#include <algorithm>
#include <numeric>
#include <span>
#include <string>

#include "base/union_find.hpp"
#include "proof/decimal_powers.hpp"

namespace symbreak {
namespace {

struct Group {
  std::vector<int32_t> vars;   // order variables, ascending: rank 0 first
  std::vector<size_t> chains;  // indices into the chains, in their order
};

class ProofWriter {
 public:
  ProofWriter(OutputBuffer& out, int32_t varsNum, const SbpClauses& sbp, const Renaming& order,
              uint64_t maxPositions)
      : out_(out),
        start_(out.bytesWritten()),
        varsNum_(varsNum),
        sbp_(sbp),
        order_(order),
        maxPositions_(maxPositions),
        fresh_(sbp.nextVar),
        exponent_(static_cast<size_t>(std::max(order.placedCount(), 0)) + 1, 0) {}

  void header(size_t inputClauses) {
    put("pseudo-Boolean proof version 1.2\nf ");
    out_.putInt(static_cast<int64_t>(inputClauses));
    endLine();
    id_ = inputClauses;
  }

  void group(const Group& g, size_t index, const std::vector<BrokenSymmetry>& chains,
             Status& failure) {
    const auto n = static_cast<uint32_t>(g.vars.size());
    for (uint32_t r = 0; r < n; ++r) exponent_[g.vars[r]] = n - 1 - r;
    writeOrder(g, index);
    for (size_t c : g.chains) {
      if (Status err = chain(chains[c])) {
        if (!failure) failure = err;
        return;
      }
    }
  }

  ProofStats stats() const { return {lines_, out_.bytesWritten() - start_, id_}; }

 private:
  // One position of a chain in the original numbering.
  struct Move {
    Literal from, to;   // the literal and its image
    uint32_t exponent;  // its coefficient is 2^exponent
    int32_t var;        // its variable in the order's numbering
  };

  void put(std::string_view text) {
    out_.put(text);
    lines_ += static_cast<uint64_t>(std::count(text.begin(), text.end(), '\n'));
  }
  void endLine() {
    out_.put('\n');
    ++lines_;
  }
  void literal(Literal lit) {
    if (lit < 0) out_.put('~');
    out_.put('x');
    out_.putInt(variableOf(lit));
  }
  // " C L" with C = sign * 2^exponent.
  void term(bool negative, uint32_t exponent, Literal lit) {
    out_.put(negative ? " -" : " ");
    put(powers_.power(exponent));
    out_.put(' ');
    literal(lit);
  }
  Literal original(Literal lit) const {
    return variableOf(lit) > varsNum_ ? lit : order_.toOriginal(lit);
  }

  void writeOrder(const Group& g, size_t index) {
    const auto n = static_cast<uint32_t>(g.vars.size());
    const std::string name = "lex" + std::to_string(index + 1);
    auto names = [&](const char* prefix) {
      for (uint32_t r = 1; r <= n; ++r) {
        out_.put(' ');
        put(prefix);
        out_.putInt(r);
      }
      endLine();
    };
    put("pre_order ");
    put(name);
    endLine();
    put("\tvars\n\t\tleft");
    names("u");
    put("\t\tright");
    names("v");
    put("\t\taux\n\tend\n\tdef\n\t\t");
    // u <= v: sum of 2^(n-1-r) (v_r - u_r) >= 0 over the literals, a negative
    // literal counting its variable the other way round.
    for (uint32_t r = 0; r < n; ++r) {
      const bool negative = original(g.vars[r]) < 0;
      out_.put(negative ? " " : " -");
      put(powers_.power(n - 1 - r));
      put(" u");
      out_.putInt(r + 1);
      out_.put(negative ? " -" : " ");
      put(powers_.power(n - 1 - r));
      put(" v");
      out_.putInt(r + 1);
    }
    put(" >= 0 ;");
    endLine();
    put("\tend\n\ttransitivity\n\t\tvars\n\t\t\tfresh_right");
    names("w");
    put("\t\tend\n\t\tproof\n\t\t\tproofgoal #1\n\t\t\t\tp 1 2 + 3 +\n\t\t\t\tc -1\n"
        "\t\t\tqed\n\t\tqed\n\tend\nend\n");
    put("load_order ");
    put(name);
    for (int32_t v : g.vars) {
      out_.put(' ');
      literal(variableOf(original(v)));
    }
    endLine();
  }

  // "u C ;" or "red C ; x -> value" for a clause.
  void clause(const char* rule, std::span<const Literal> lits) {
    put(rule);
    for (Literal lit : lits) {
      put(" 1 ");
      literal(lit);
    }
    put(" >= 1 ;");
  }
  void rup(std::span<const Literal> lits) {
    clause("u", lits);
    endLine();
    ++id_;
  }
  void define(std::span<const Literal> lits, int32_t var, bool value) {
    clause("red", lits);
    put(" x");
    out_.putInt(var);
    put(value ? " -> 1" : " -> 0");
    endLine();
    ++id_;
  }
  // The big constraint plus 2^exponent times constraint `by`; the old one goes.
  void fold(uint32_t exponent, uint64_t by) {
    put("p ");
    out_.putInt(static_cast<int64_t>(big_));
    out_.put(' ');
    out_.putInt(static_cast<int64_t>(by));
    out_.put(' ');
    put(powers_.power(exponent));
    put(" * +");
    endLine();
    ++id_;
    drop(big_);
    big_ = id_;
  }
  void drop(uint64_t id) {
    put("d ");
    out_.putInt(static_cast<int64_t>(id));
    endLine();
  }

  Status chain(const BrokenSymmetry& c) {
    const Permutation& p = c.symmetry;
    const ReducedPermutation reduced = reducePermutations({p})[0];
    const auto& pos = reduced.positions;
    if (pos.empty()) return Error{"", 0, "proof: a chain without positions"};
    std::vector<Move> moves;
    moves.reserve(p.entries.size());
    std::vector<char> compared(p.entries.size(), 0);
    for (const Permutation::Entry& e : p.entries) {
      if (e.var > order_.placedCount() || variableOf(e.image) > order_.placedCount()) {
        return Error{"", 0, "proof: a symmetry moves a literal outside the order"};
      }
      moves.push_back({original(e.var), original(e.image), exponent_[e.var], e.var});
    }
    for (const auto& q : pos) compared[p.indexOf(q.var)] = 1;
    auto move = [&](size_t j) -> const Move& { return moves[p.indexOf(pos[j].var)]; };

    // x <=lex x o s: sum of 2^e (image - literal) >= 0; the witness maps each
    // variable to the image of its positive literal.
    put("dom");
    for (const Move& m : moves) {
      term(false, m.exponent, m.to);
      term(true, m.exponent, m.from);
    }
    put(" >= 0 ;");
    for (const Move& m : moves) {
      put(" x");
      out_.putInt(variableOf(m.from));
      put(" -> ");
      literal(m.from > 0 ? m.to : -m.to);
    }
    put(" ; begin\n\tproofgoal #2\n\t\tp -1 -2 +\n\t\tc -1\n\tqed\nqed");
    endLine();
    id_ += 4;  // the negated constraint, the goal, the sum, then the constraint
    big_ = id_;

    size_t next = c.firstClause;
    const size_t end = c.firstClause + c.clauseCount;
    bool shapeOk = true;
    auto take = [&]() -> std::span<const Literal> {
      if (next >= end) {
        shapeOk = false;
        return {};
      }
      return sbp_.clauses[next++];
    };
    const uint64_t limit =
        maxPositions_ == 0 ? pos.size() : std::min<uint64_t>(maxPositions_, pos.size());
    const bool cut = limit < pos.size();
    rup(take());
    if (move(0).to != -move(0).from && !(cut && limit == 1)) {
      const std::span<const Literal> unit = take();
      if (unit.size() != 1 || unit[0] <= varsNum_) return shapeError();
      define(unit, unit[0], true);
      Literal e = unit[0];
      size_t nextDropped = 0;  // moves before it that are not compared are folded
      for (uint64_t j = 1; j < limit; ++j) {
        const Move& q = move(j - 1);
        const Move& k = move(j);
        const bool last = k.to == -k.from || pos[j].last || (cut && j + 1 == limit);
        // The variable for "equal up to q": the chain's own, or one of ours.
        std::span<const Literal> defineLow, defineHigh;  // the chain's clauses that define it
        int32_t z = 0;
        if (!last) {
          if (next + 3 >= end) return shapeError();
          defineLow = sbp_.clauses[next + 1];
          defineHigh = sbp_.clauses[next + 3];
          if (defineLow.size() != 3 || defineLow[2] <= varsNum_) return shapeError();
          z = defineLow[2];
        } else {
          z = ++fresh_;
        }
        const Literal lowOwn[] = {-e, -q.from, z}, highOwn[] = {-e, q.to, z};
        define(last ? std::span<const Literal>(lowOwn) : defineLow, z, true);
        define(last ? std::span<const Literal>(highOwn) : defineHigh, z, true);
        const Literal back[] = {-z, e}, down[] = {-z, -q.to, q.from}, up[] = {-z, -q.from, q.to};
        define(back, z, false);
        define(down, z, false);
        const uint64_t downId = id_;
        define(up, z, false);
        fold(q.exponent, downId);
        for (; nextDropped < moves.size() && moves[nextDropped].var < k.var; ++nextDropped) {
          if (compared[nextDropped]) continue;
          const Move& d = moves[nextDropped];
          const Literal equal[] = {-z, -d.to, d.from};
          rup(equal);
          fold(d.exponent, id_);
        }
        rup(take());  // the clause under "q set"
        if (last) {
          rup(take());  // and under "q's image unset"
          break;
        }
        take();       // defined above
        rup(take());  // the clause under "q's image unset"
        take();       // defined above
        e = z;
      }
    }
    drop(big_);
    if (!shapeOk || next != end) return shapeError();
    return std::nullopt;
  }

  static Error shapeError() {
    return Error{"", 0, "proof: a chain's clauses do not have the shape of a lex-leader chain"};
  }

  OutputBuffer& out_;
  uint64_t start_;
  int32_t varsNum_;
  const SbpClauses& sbp_;
  const Renaming& order_;
  uint64_t maxPositions_;
  int32_t fresh_;
  std::vector<uint32_t> exponent_;  // by order variable, in the current group
  DecimalPowers powers_;
  uint64_t id_ = 0;
  uint64_t big_ = 0;  // the id of the chain's big constraint
  uint64_t lines_ = 0;
};

}  // namespace

Result<ProofStats> writeVeriPbProof(OutputBuffer& out, size_t inputClauses, int32_t varsNum,
                                    const SbpClauses& sbp, const Renaming& order,
                                    const std::vector<BrokenSymmetry>& chains,
                                    uint64_t maxPositions) {
  // Every added clause belongs to one chain, or the proof would leave it out.
  std::vector<char> covered(sbp.clauses.size(), 0);
  for (const BrokenSymmetry& c : chains) {
    for (size_t i = c.firstClause; i < c.firstClause + c.clauseCount; ++i) {
      if (i >= covered.size() || covered[i]) {
        return Error{"", 0, "proof: the chains' clauses overlap or run past the added clauses"};
      }
      covered[i] = 1;
    }
  }
  const auto uncovered = static_cast<size_t>(std::count(covered.begin(), covered.end(), 0));
  if (uncovered > 0) {
    return Error{"", 0,
                 "the proof cannot cover " + std::to_string(uncovered) +
                     " of the added clauses (no symmetry chain justifies them)"};
  }
  const int32_t placed = order.placedCount();
  // Which symmetries share variables, by union-find over the order's
  // variables.
  UnionFind<int32_t> union_find(static_cast<size_t>(placed) + 1);
  for (const BrokenSymmetry& c : chains) {
    for (const Permutation::Entry& e : c.symmetry.entries) {
      if (e.var < 1 || e.var > placed || variableOf(e.image) > placed) {
        return Error{"", 0, "proof: a symmetry moves a literal outside the order"};
      }
      union_find.unite(e.var, c.symmetry.entries[0].var);
    }
  }
  std::vector<Group> groups;
  std::vector<int32_t> groupOf(static_cast<size_t>(placed) + 1, -1);  // by root
  for (size_t i = 0; i < chains.size(); ++i) {
    if (chains[i].symmetry.entries.empty()) continue;
    const int32_t root = union_find.find(chains[i].symmetry.entries[0].var);
    if (groupOf[root] == -1) {
      groupOf[root] = static_cast<int32_t>(groups.size());
      groups.emplace_back();
    }
    groups[static_cast<size_t>(groupOf[root])].chains.push_back(i);
  }
  std::vector<char> moved(static_cast<size_t>(placed) + 1, 0);
  for (const BrokenSymmetry& c : chains) {
    for (const Permutation::Entry& e : c.symmetry.entries) moved[e.var] = 1;
  }
  for (int32_t v = 1; v <= placed; ++v) {
    if (moved[v]) groups[static_cast<size_t>(groupOf[union_find.find(v)])].vars.push_back(v);
  }
  for (const Group& g : groups) {
    if (g.vars.size() > kMaxProofOrderLiterals) {
      return Error{"", 0,
                   "the proof cannot cover symmetries that move " + std::to_string(g.vars.size()) +
                       " variables together (its order's coefficients allow at most " +
                       std::to_string(kMaxProofOrderLiterals) + ")"};
    }
  }
  ProofWriter writer(out, varsNum, sbp, order, maxPositions);
  writer.header(inputClauses);
  Status failure;
  for (size_t i = 0; i < groups.size() && !failure; ++i) {
    writer.group(groups[i], i, chains, failure);
  }
  if (failure) return *failure;
  return writer.stats();
}

}  // namespace symbreak
