#!/usr/bin/env bash
# Small inputs whose cost once exploded: one clause of 40,000 literals, a
# million copies of "1 2 3 0", one clause beside 10^8 declared variables,
# the largest declared count, an exactly-one constraint over 1,000
# literals in pairwise clauses (the symmetric group on them), and for
# lexiguard a 100 MB list of commas.
# Each run's time and peak resident memory (GNU time), and its exit status.
#   bench/hostile.sh
# Goals: each symbreak case under 1 s; the 10^8 declared variables under
# 20 MB; lexiguard's commas in a few megabytes. Exits 1 when one is missed.
# Settings (environment): BUILD (default: build/, built first).
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"

ensure_packages time python3
if [ -z "${BUILD:-}" ]; then
  build build
  BUILD="$SYMBREAK_ROOT/build"
fi

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
python3 - "$work" <<'PY'
import sys
w = sys.argv[1]
with open(w + "/long-clause.cnf", "w") as f:
    f.write("p cnf 40000 1\n" + " ".join(str(i) for i in range(1, 40001)) + " 0\n")
with open(w + "/duplicates.cnf", "w") as f:
    f.write("p cnf 3 1000000\n" + "1 2 3 0\n" * 1000000)
with open(w + "/declared.cnf", "w") as f:
    f.write("p cnf 100000000 1\n1 2 0\n")
with open(w + "/largest.cnf", "w") as f:
    f.write("p cnf 1100000000 1\n-1100000000 1 0\n")
with open(w + "/exactly-one.cnf", "w") as f:
    n = 1000
    f.write("p cnf %d %d\n" % (n, 1 + n * (n - 1) // 2))
    f.write(" ".join(str(i) for i in range(1, n + 1)) + " 0\n")
    f.write("".join("-%d -%d 0\n" % (i, j) for i in range(1, n + 1) for j in range(i + 1, n + 1)))
with open(w + "/commas.txt", "w") as f:
    f.write("[ " + "," * 100000000 + " ]\n")
with open(w + "/small.cnf", "w") as f:
    f.write("p cnf 3 2\n1 -2 0\n-2 3 0\n")
PY

status=0
printf '| case | seconds | peak MB | exit |\n|---|---|---|---|\n'
measure() {  # name goal-seconds goal-MB command...
  local name=$1 seconds=$2 mb=$3
  shift 3
  local code=0
  /usr/bin/time -o "$work/time" -f '%e %M' "$@" >/dev/null 2>&1 || code=$?
  local out
  out=$(tail -n 1 "$work/time")
  local t=${out% *} kb=${out#* }
  local peak=$((kb / 1024))
  printf '| %s | %s | %s | %s |\n' "$name" "$t" "$peak" "$code"
  if awk -v t="$t" -v g="$seconds" 'BEGIN { exit !(t > g) }' || [ "$peak" -gt "$mb" ]; then
    echo "  missed: $name (goal ${seconds} s, ${mb} MB)" >&2
    status=1
  fi
}
measure "symbreak: one clause of 40,000 literals" 1 200 "$BUILD/symbreak" -q "$work/long-clause.cnf"
measure "symbreak: 10^6 copies of one clause" 1 200 "$BUILD/symbreak" -q "$work/duplicates.cnf"
measure "symbreak: 10^8 declared, 2 used" 1 20 "$BUILD/symbreak" -q "$work/declared.cnf"
measure "symbreak: variable 1.1e9 in use" 1 20 "$BUILD/symbreak" -q "$work/largest.cnf"
measure "symbreak: exactly one of 1,000 literals" 1 200 "$BUILD/symbreak" -q "$work/exactly-one.cnf"
measure "lexiguard: 100 MB of commas" 5 20 "$BUILD/lexiguard" -f "$work/small.cnf" -t "$work/commas.txt"
exit "$status"
