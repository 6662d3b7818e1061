// The checker: a constraint database of normalized pseudo-Boolean
// constraints, unit propagation by slack, and the steps one line at a time.
#include "proof/proof_check.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>

namespace prooftest {
namespace {

using symbreak::Literal;
using symbreak::variableOf;
using Big = __int128;

// sum of coefficient * literal >= degree, coefficients positive, one term per
// variable.
struct Constraint {
  std::vector<std::pair<Literal, Big>> terms;
  Big degree = 0;
  bool isClause() const {
    return degree == 1 &&
           std::all_of(terms.begin(), terms.end(), [](const auto& t) { return t.second == 1; });
  }
  std::vector<Literal> literals() const {
    std::vector<Literal> out;
    for (const auto& t : terms) out.push_back(t.first);
    std::sort(out.begin(), out.end());
    return out;
  }
};

// A linear form over variables: sum of coef[v] * x_v >= degree.
struct Linear {
  std::map<int32_t, Big> coef;
  Big degree = 0;
  void add(Literal lit, Big a) {
    if (lit > 0) {
      coef[lit] += a;
    } else {  // a * ~x = a - a * x
      coef[-lit] -= a;
      degree -= a;
    }
  }
  Constraint normalized() const {
    Constraint c;
    c.degree = degree;
    for (auto [var, a] : coef) {
      if (a > 0) {
        c.terms.push_back({var, a});
      } else if (a < 0) {  // a * x = a - a * ~x... moved: -a * ~x >= degree - a
        c.terms.push_back({-var, -a});
        c.degree -= a;
      }
    }
    return c;
  }
};

Linear linear(const Constraint& c, Big factor = 1) {
  Linear l;
  for (auto [lit, a] : c.terms) l.add(lit, a * factor);
  l.degree += c.degree * factor;
  return l;
}

bool sameConstraint(const Constraint& a, const Constraint& b) {
  Constraint x = a, y = b;
  auto byLit = [](const auto& s, const auto& t) { return s.first < t.first; };
  std::sort(x.terms.begin(), x.terms.end(), byLit);
  std::sort(y.terms.begin(), y.terms.end(), byLit);
  return x.degree == y.degree && x.terms == y.terms;
}

std::optional<Big> number(const std::string& word) {
  if (word.empty()) return std::nullopt;
  size_t i = word[0] == '-' ? 1 : 0;
  if (i == word.size()) return std::nullopt;
  Big value = 0;
  for (; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9') return std::nullopt;
    if (value > (Big(1) << 120)) return std::nullopt;  // beyond what the tests need
    value = value * 10 + (word[i] - '0');
  }
  return word[0] == '-' ? -value : value;
}

// "x12" or "~x12"; 0 when it is neither.
Literal literalOf(const std::string& word) {
  const bool negative = !word.empty() && word[0] == '~';
  const std::string rest = word.substr(negative ? 1 : 0);
  if (rest.size() < 2 || rest[0] != 'x') return 0;
  std::optional<Big> v = number(rest.substr(1));
  if (!v || *v <= 0) return 0;
  return negative ? -static_cast<Literal>(*v) : static_cast<Literal>(*v);
}

class Checker {
 public:
  explicit Checker(const symbreak::Formula& input) : input_(input) {
    for (size_t i = 0; i < input.clauses.size(); ++i) {
      std::vector<Literal> c(input.clauses[i].begin(), input.clauses[i].end());
      std::sort(c.begin(), c.end());
      c.erase(std::unique(c.begin(), c.end()), c.end());
      inputSet_.insert(c);
    }
  }

  ProofVerdict run(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    size_t number = 0;
    ProofVerdict v;
    auto fail = [&](const std::string& why) {
      v.fault = "line " + std::to_string(number) + ": " + why;
      return v;
    };
    if (!std::getline(in, line) || line != "pseudo-Boolean proof version 1.2") {
      return fail("no header");
    }
    ++number;
    while (std::getline(in, line)) {
      ++number;
      std::istringstream words(line);
      std::string rule;
      if (!(words >> rule) || rule[0] == '*') continue;
      std::string why;
      if (rule == "f") {
        why = load(words);
      } else if (rule == "pre_order") {
        why = order(in, number);
      } else if (rule == "load_order") {
        why = loadOrder(words);
      } else if (rule == "dom") {
        why = dominance(words, in, number);
      } else if (rule == "red") {
        why = redundance(words);
      } else if (rule == "u") {
        why = rup(words);
      } else if (rule == "p") {
        why = sum(words);
      } else if (rule == "d") {
        size_t id = 0;
        if (!(words >> id) || !db_.count(id)) {
          why = "deletes a constraint that is not there";
        } else {
          db_.erase(id);
        }
      } else {
        why = "unknown rule " + rule;
      }
      if (!why.empty()) return fail(why);
    }
    for (const auto& [id, c] : db_) {
      if (id > inputCount_ && c.isClause()) v.derived.insert(c.literals());
    }
    v.ok = true;
    return v;
  }

 private:
  std::string load(std::istream& words) {
    size_t m = 0;
    if (!(words >> m) || m != input_.clauses.size()) return "f with the wrong clause count";
    for (size_t i = 0; i < m; ++i) {
      Linear l;
      for (Literal lit : input_.clauses[i]) l.add(lit, 1);
      l.degree += 1;
      db_[++id_] = l.normalized();
    }
    inputCount_ = m;
    return "";
  }

  // Reads "terms >= degree ;" from `words`. A clause (every coefficient and
  // the degree 1) is read as the set of its literals: a repeated literal
  // counts once, and one with both signs of a variable holds trivially.
  static std::optional<Constraint> constraint(std::istream& words) {
    std::vector<std::pair<Literal, Big>> raw;
    std::string a, b;
    while (words >> a && a != ">=") {
      if (!(words >> b)) return std::nullopt;
      std::optional<Big> coefficient = number(a);
      Literal lit = literalOf(b);
      if (!coefficient || lit == 0) return std::nullopt;
      raw.push_back({lit, *coefficient});
    }
    std::string degree, semicolon;
    if (a != ">=" || !(words >> degree >> semicolon) || semicolon != ";") return std::nullopt;
    std::optional<Big> d = number(degree);
    if (!d) return std::nullopt;
    const bool clause =
        *d == 1 && std::all_of(raw.begin(), raw.end(), [](const auto& t) { return t.second == 1; });
    std::set<Literal> seen;
    Linear l;
    for (auto [lit, c] : raw) {
      if (clause && seen.count(-lit)) return Constraint{};  // a tautology: 0 >= 0
      if (clause && !seen.insert(lit).second) continue;
      l.add(lit, c);
    }
    l.degree += *d;
    return l.normalized();
  }

  // The pre_order block up to its last "end": the definition's coefficients
  // give each rank's sign.
  std::string order(std::istream& in, size_t& number) {
    std::string line;
    orderSigns_.clear();
    bool inDef = false;
    int depth = 1;
    while (depth > 0 && std::getline(in, line)) {
      ++number;
      std::istringstream words(line);
      std::string first;
      if (!(words >> first)) continue;
      if (first == "end" || first == "qed") {
        --depth;
        inDef = false;
      } else if (first == "vars" || first == "transitivity" || first == "proof" ||
                 first == "proofgoal") {
        ++depth;
      } else if (first == "def") {
        ++depth;
        inDef = true;
      } else if (inDef) {
        std::istringstream all(line);
        std::map<std::pair<char, size_t>, Big> coef;  // ('u' or 'v', index)
        std::string a, b;
        while (all >> a && a != ">=") {
          all >> b;
          std::optional<Big> c = prooftest::number(a);
          std::optional<Big> index = b.size() > 1 ? prooftest::number(b.substr(1)) : std::nullopt;
          if (!c || !index) return "order: bad term";
          coef[{b[0], static_cast<size_t>(*index)}] = *c;
        }
        const size_t n = coef.size() / 2;
        for (size_t r = 0; r < n; ++r) {
          const Big u = coef[{'u', r + 1}], v = coef[{'v', r + 1}];
          const Big w = Big(1) << (n - 1 - r);
          if (u + v != 0 || (u != w && u != -w)) return "order: not lexicographic";
          orderSigns_.push_back(u < 0 ? 1 : -1);  // -w u + w v: the variable itself
        }
      }
    }
    return orderSigns_.empty() ? "order without a definition" : "";
  }

  std::string loadOrder(std::istream& words) {
    std::string name, word;
    words >> name;
    orderLits_.clear();
    while (words >> word) {
      Literal lit = literalOf(word);
      if (lit <= 0) return "load_order: not a variable";
      orderLits_.push_back(lit);
    }
    if (orderLits_.size() != orderSigns_.size()) return "load_order: wrong length";
    for (size_t r = 0; r < orderLits_.size(); ++r) orderLits_[r] *= orderSigns_[r];
    inOrder_.clear();
    for (Literal lit : orderLits_) inOrder_.insert(variableOf(lit));
    return "";
  }

  // "x -> lit ..." up to ";" (or the end).
  static std::optional<std::map<int32_t, Literal>> witness(std::istream& words) {
    std::map<int32_t, Literal> w;
    std::string from, arrow, to;
    while (words >> from && from != ";") {
      if (!(words >> arrow >> to) || arrow != "->") return std::nullopt;
      const Literal f = literalOf(from);
      if (f <= 0) return std::nullopt;
      const Literal t = literalOf(to);
      if (t == 0) return std::nullopt;
      w[f] = t;
    }
    return w;
  }

  std::string dominance(std::istream& words, std::istream& in, size_t& number) {
    std::optional<Constraint> c = constraint(words);
    if (!c) return "dom: bad constraint";
    std::optional<std::map<int32_t, Literal>> w = witness(words);
    if (!w || w->empty()) return "dom: bad witness";
    auto image = [&](Literal lit) {
      auto it = w->find(variableOf(lit));
      const Literal img = it == w->end() ? variableOf(lit) : it->second;
      return lit > 0 ? img : -img;
    };
    // A bijection of the literals, then a symmetry of the input.
    std::set<int32_t> images;
    for (auto [var, img] : *w) {
      if (variableOf(img) > input_.varsNum || var > input_.varsNum) {
        return "dom: the witness moves a variable outside the input";
      }
      images.insert(variableOf(img));
    }
    for (auto [var, img] : *w) {
      (void)img;
      if (!images.count(var)) return "dom: the witness is no permutation";
    }
    if (images.size() != w->size()) return "dom: the witness is no permutation";
    for (const std::vector<Literal>& clause : inputSet_) {
      std::vector<Literal> mapped;
      for (Literal lit : clause) mapped.push_back(image(lit));
      std::sort(mapped.begin(), mapped.end());
      if (!inputSet_.count(mapped)) return "dom: the witness is no symmetry of the input";
    }
    // x <=lex x o w in the loaded order.
    Linear lex;
    const size_t n = orderLits_.size();
    for (size_t r = 0; r < n; ++r) {
      const Big weight = Big(1) << (n - 1 - r);
      lex.add(image(orderLits_[r]), weight);
      lex.add(orderLits_[r], -weight);
    }
    for (auto [var, img] : *w) {
      (void)img;
      if (!inOrder_.count(var)) return "dom: the witness moves a variable outside the order";
    }
    if (!sameConstraint(lex.normalized(), *c)) return "dom: not the lex-leader constraint";
    // Skip the subproof, up to the "qed" that closes it.
    std::string line;
    while (std::getline(in, line)) {
      ++number;
      if (line == "qed") break;
    }
    id_ += 4;
    db_[id_] = *c;
    return "";
  }

  // Unit propagation from `assignment` (by variable: +1 true, -1 false);
  // true on a conflict.
  bool conflicts(std::map<int32_t, int>& assignment) const {
    auto value = [&](Literal lit) {
      auto it = assignment.find(variableOf(lit));
      if (it == assignment.end()) return 0;
      return lit > 0 ? it->second : -it->second;
    };
    for (bool changed = true; changed;) {
      changed = false;
      for (const auto& [id, c] : db_) {
        Big slack = -c.degree;
        for (auto [lit, a] : c.terms) {
          if (value(lit) >= 0) slack += a;
        }
        if (slack < 0) return true;
        for (auto [lit, a] : c.terms) {
          if (value(lit) == 0 && a > slack) {
            assignment[variableOf(lit)] = lit > 0 ? 1 : -1;
            changed = true;
          }
        }
      }
    }
    return false;
  }

  std::optional<Constraint> clauseArgument(std::istream& words) {
    std::optional<Constraint> c = constraint(words);
    if (!c || (!c->isClause() && !(c->terms.empty() && c->degree == 0))) return std::nullopt;
    return c;
  }

  std::string rup(std::istream& words) {
    std::optional<Constraint> c = clauseArgument(words);
    if (!c) return "u: not a clause";
    if (c->terms.empty()) {  // a tautology
      db_[++id_] = *c;
      return "";
    }
    std::map<int32_t, int> assignment;
    for (auto [lit, a] : c->terms) assignment[variableOf(lit)] = lit > 0 ? -1 : 1;
    if (!conflicts(assignment)) return "u: not implied by unit propagation";
    db_[++id_] = *c;
    return "";
  }

  std::string redundance(std::istream& words) {
    std::optional<Constraint> c = clauseArgument(words);
    if (!c) return "red: not a clause";
    std::string from, arrow, to, rest;
    if (!(words >> from >> arrow >> to) || arrow != "->" || (to != "0" && to != "1") ||
        (words >> rest)) {
      return "red: the witness is not one variable set to a constant";
    }
    const Literal var = literalOf(from);
    if (var <= 0) return "red: the witness is not one variable set to a constant";
    const Literal made = to == "1" ? var : -var;  // the literal the witness makes true
    if (var <= input_.varsNum || inOrder_.count(var)) return "red: the witness is no auxiliary";
    if (std::none_of(c->terms.begin(), c->terms.end(),
                     [&](const auto& t) { return t.first == made; })) {
      return "red: the witness does not satisfy the clause";
    }
    for (const auto& [id, d] : db_) {
      bool holds = false, satisfied = false;
      std::vector<Literal> rest;
      for (auto [lit, a] : d.terms) {
        if (variableOf(lit) == var) {
          holds = true;
          satisfied = lit == made;
        } else {
          rest.push_back(lit);
        }
      }
      if (!holds || satisfied) continue;
      if (!d.isClause()) return "red: the witness touches a constraint that is no clause";
      std::map<int32_t, int> assignment;
      for (auto [lit, a] : c->terms) assignment[variableOf(lit)] = lit > 0 ? -1 : 1;
      bool clash = false;
      for (Literal lit : rest) {
        auto [it, fresh] = assignment.emplace(variableOf(lit), lit > 0 ? -1 : 1);
        if (!fresh && it->second != (lit > 0 ? -1 : 1)) clash = true;
      }
      if (!clash && !conflicts(assignment)) {
        return "red: constraint " + std::to_string(id) + " under the witness is not implied";
      }
    }
    db_[++id_] = *c;
    return "";
  }

  std::string sum(std::istream& words) {
    std::string a, b, k, times, plus;
    if (!(words >> a >> b >> k >> times >> plus) || times != "*" || plus != "+") {
      return "p: not of the form A B k * +";
    }
    std::optional<Big> ia = number(a), ib = number(b), factor = number(k);
    if (!ia || !ib || !factor || *factor <= 0) return "p: bad numbers";
    auto x = db_.find(static_cast<size_t>(*ia)), y = db_.find(static_cast<size_t>(*ib));
    if (x == db_.end() || y == db_.end()) return "p: a constraint that is not there";
    Linear l = linear(x->second);
    Linear m = linear(y->second, *factor);
    for (auto [var, c] : m.coef) l.coef[var] += c;
    l.degree += m.degree;
    db_[++id_] = l.normalized();
    return "";
  }

  const symbreak::Formula& input_;
  std::set<std::vector<Literal>> inputSet_;
  std::map<size_t, Constraint> db_;
  size_t id_ = 0;
  size_t inputCount_ = 0;
  std::vector<int> orderSigns_;
  std::vector<Literal> orderLits_;
  std::set<int32_t> inOrder_;
};

}  // namespace

ProofVerdict checkProof(const symbreak::Formula& input, const std::string& proofText) {
  return Checker(input).run(proofText);
}

}  // namespace prooftest
