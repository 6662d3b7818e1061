#!/usr/bin/env bash
# Breaking in the chosen order against the natural order: cadical's time on
# the Sym file of tidy and renumbered (gencnf renumber SEED) formula
# families, and symbreak's own time on the large families, where choosing
# the order and finding matrices should cost at most 10% extra.
#
#   bench/order.sh [BUILD_DIR] [--no-large]      (default BUILD_DIR: build)
set -euo pipefail
build=${1:-build}
large=1
[[ "${2:-}" == "--no-large" ]] && large=0
gencnf=$build/gencnf
symbreak=$build/symbreak
timeout=60
work=$(mktemp -d /tmp/order-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/timing.sh"

printf '%-34s %10s %10s %s\n' formula natural chosen matrices
row() {  # name gencnf-args...
  local name=$1
  shift
  "$gencnf" "$@" >"$work/$name.cnf"
  for seed in 0 1 2; do
    local f=$work/$name.cnf label=$name
    if [[ $seed != 0 ]]; then
      f=$work/$name.r$seed.cnf
      label="$name renumbered $seed"
      "$gencnf" renumber "$seed" <"$work/$name.cnf" >"$f"
    fi
    local t=()
    for order in natural chosen; do
      "$symbreak" -q --order "$order" -o "$f.$order.cnf" "$f"
      t+=("$(seconds "$timeout" timeout "$timeout" cadical -q "$f.$order.cnf")")
    done
    local m
    m=$("$symbreak" --order chosen -o "$f.chosen.cnf" "$f" 2>&1 | sed -n 's/^c matrices: //p')
    printf '%-34s %10s %10s %s\n' "$label" "${t[0]}" "${t[1]}" "${m:-0}"
  done
}
row "pigeonhole 15" pigeonhole 15
row "pigeonhole 20" pigeonhole 20
row "clique-colouring 12" clique-colouring 12
row "channel-routing 30 1" channel-routing 30 1
row "channel-routing 40 2" channel-routing 40 2
row "channel-routing 60 3" channel-routing 60 3
row "tseitin 30 1" tseitin 30 1

if [[ $large == 1 ]]; then
  echo
  printf '%-40s %10s %10s %8s\n' "symbreak on" natural chosen extra
  for family in block-b block-v random3sat; do
    "$gencnf" "$family" 1000000 4250000 1 >"$work/large.cnf"
    tn=$(seconds "$timeout" "$symbreak" -q --order natural -o "$work/large.sym" "$work/large.cnf")
    tc=$(seconds "$timeout" "$symbreak" -q --order chosen -o "$work/large.sym" "$work/large.cnf")
    printf '%-40s %10s %10s %7.1f%%\n' "$family 1000000 4250000 1" "$tn" "$tc" \
      "$(echo "($tc - $tn) * 100 / $tn" | bc -l)"
  done
fi
