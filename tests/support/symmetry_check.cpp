// The test-side symmetry checks, written from the definition of a formula
// symmetry alone and sharing nothing with the graph or the engines.
#include "support/symmetry_check.hpp"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

namespace symbreak::testing_support {
namespace {

int applySigned(const std::vector<int>& image, int lit) {
  return lit > 0 ? image[lit] : -image[-lit];
}

std::vector<bool> usedVariables(const ClauseSet& clauses, int varsNum) {
  std::vector<bool> used(varsNum + 1, false);
  for (const auto& clause : clauses) {
    for (int lit : clause) used[std::abs(lit)] = true;
  }
  return used;
}

std::vector<int> imageOfClause(const std::vector<int>& clause, const std::vector<int>& image) {
  std::vector<int> out;
  for (int lit : clause) out.push_back(applySigned(image, lit));
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

ClauseSet clauseSetOf(const Formula& formula) {
  ClauseSet set;
  for (size_t i = 0; i < formula.clauses.size(); ++i) {
    std::vector<int> clause(formula.clauses[i].begin(), formula.clauses[i].end());
    std::sort(clause.begin(), clause.end());
    clause.erase(std::unique(clause.begin(), clause.end()), clause.end());
    set.insert(clause);
  }
  return set;
}

std::vector<int> signedPermutationOf(const LiteralMap& map, int varsNum, std::string& why) {
  std::map<int, int> literalImage;
  for (const auto& [from, to] : map.pairs) {
    if (from == 0 || to == 0 || std::abs(from) > varsNum || std::abs(to) > varsNum) {
      why = "literal out of range";
      return {};
    }
    auto [it, fresh] = literalImage.emplace(from, to);
    if (!fresh && it->second != to) {
      why = "literal " + std::to_string(from) + " has two images";
      return {};
    }
  }
  std::vector<int> image(varsNum + 1);
  for (int v = 1; v <= varsNum; ++v) {
    auto pos = literalImage.find(v);
    auto neg = literalImage.find(-v);
    const int ofPos = pos == literalImage.end() ? v : pos->second;
    const int ofNeg = neg == literalImage.end() ? -v : neg->second;
    if (ofNeg != -ofPos) {
      why = "variable " + std::to_string(v) + " does not respect negation";
      return {};
    }
    image[v] = ofPos;
  }
  std::vector<bool> hit(varsNum + 1, false);
  for (int v = 1; v <= varsNum; ++v) {
    if (hit[std::abs(image[v])]) {
      why = "not a bijection";
      return {};
    }
    hit[std::abs(image[v])] = true;
  }
  return image;
}

FormulaSymmetries::FormulaSymmetries(const Formula& formula)
    : n_(formula.varsNum), clauses_(clauseSetOf(formula)), used_(usedVariables(clauses_, n_)) {}

std::string FormulaSymmetries::fault(const LiteralMap& map) const {
  std::string why;
  const std::vector<int> image = signedPermutationOf(map, n_, why);
  if (image.empty()) return why;
  for (int v = 1; v <= n_; ++v) {
    if (!used_[v] && std::abs(image[v]) != v)
      return "unused variable " + std::to_string(v) + " moved";
  }
  for (const auto& clause : clauses_) {
    if (!clauses_.count(imageOfClause(clause, image)))
      return "a clause is mapped outside the formula";
  }
  return "";
}

uint64_t FormulaSymmetries::count() const {
  const int n = n_;
  const ClauseSet& clauses = clauses_;
  const std::vector<bool>& used = used_;
  // Clauses grouped by their largest variable: checked once that one has an image.
  std::vector<std::vector<const std::vector<int>*>> closedAt(n + 1);
  for (const auto& clause : clauses) {
    int top = 0;
    for (int lit : clause) top = std::max(top, std::abs(lit));
    closedAt[top].push_back(&clause);
  }
  std::vector<int> image(n + 1, 0);
  std::vector<bool> taken(n + 1, false);
  uint64_t count = 0;
  std::function<void(int)> extend = [&](int v) {
    if (v > n) {
      ++count;
      return;
    }
    for (int w = 1; w <= n; ++w) {
      if (taken[w] || used[w] != used[v] || (!used[v] && w != v)) continue;
      for (int sign : {1, -1}) {
        image[v] = sign * w;
        bool fine = true;
        for (const auto* clause : closedAt[v]) {
          if (!clauses.count(imageOfClause(*clause, image))) {
            fine = false;
            break;
          }
        }
        if (!fine) continue;
        taken[w] = true;
        extend(v + 1);
        taken[w] = false;
      }
    }
    image[v] = 0;
  };
  // The empty clause closes at "variable 0" and maps onto itself.
  extend(1);
  return count;
}

uint64_t generatedOrder(const std::vector<LiteralMap>& generators, int varsNum, uint64_t cap) {
  std::vector<std::vector<int>> gens;
  for (const LiteralMap& map : generators) {
    std::string why;
    gens.push_back(signedPermutationOf(map, varsNum, why));
  }
  std::vector<int> identity(varsNum + 1);
  for (int v = 0; v <= varsNum; ++v) identity[v] = v;
  std::set<std::vector<int>> seen{identity};
  std::vector<std::vector<int>> frontier{identity};
  while (!frontier.empty()) {
    std::vector<std::vector<int>> next;
    for (const auto& element : frontier) {
      for (const auto& g : gens) {
        std::vector<int> product(varsNum + 1, 0);
        for (int v = 1; v <= varsNum; ++v) product[v] = applySigned(g, element[v]);
        if (seen.insert(product).second) {
          if (seen.size() > cap) return 0;
          next.push_back(std::move(product));
        }
      }
    }
    frontier = std::move(next);
  }
  return seen.size();
}

}  // namespace symbreak::testing_support
