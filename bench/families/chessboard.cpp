// Numbers the domino places, then writes each cell's exactly-one clauses.
#include "families/chessboard.hpp"

#include <cstddef>
#include <vector>

namespace symbreak::families {

CnfFormula mutilatedChessboard(int32_t n) {
  auto onBoard = [n](int32_t r, int32_t c) {
    return r >= 0 && c >= 0 && r < n && c < n && !(r == 0 && c == 0) && !(r == n - 1 && c == n - 1);
  };
  // covering[cell]: the domino places on that cell, in the order numbered.
  std::vector<std::vector<int32_t>> covering(static_cast<size_t>(n) * n);
  CnfFormula f;
  for (int32_t r = 0; r < n; ++r)
    for (int32_t c = 0; c < n; ++c) {
      if (!onBoard(r, c)) continue;
      if (onBoard(r, c + 1)) {
        ++f.vars;
        covering[r * n + c].push_back(f.vars);
        covering[r * n + c + 1].push_back(f.vars);
      }
      if (onBoard(r + 1, c)) {
        ++f.vars;
        covering[r * n + c].push_back(f.vars);
        covering[(r + 1) * n + c].push_back(f.vars);
      }
    }
  for (int32_t cell = 0; cell < n * n; ++cell) {
    const std::vector<int32_t>& places = covering[cell];
    if (!onBoard(cell / n, cell % n)) continue;
    f.clauses.push_back(places);
    for (size_t a = 0; a < places.size(); ++a)
      for (size_t b = a + 1; b < places.size(); ++b) f.clauses.push_back({-places[a], -places[b]});
  }
  return f;
}

}  // namespace symbreak::families
