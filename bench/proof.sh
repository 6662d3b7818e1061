#!/usr/bin/env bash
# The cost and the checking of symbreak's proofs on the suite's families:
# per formula symbreak's wall time without and with --proof (the least of
# REPEAT runs each, default 10, the two kinds taking turns in the same run),
# the proof's lines and bytes, VeriPB's time on the proof alone (when veripb
# is on the PATH; limit 600 s), and scripts/certify's verdict and time on the
# unsatisfiable ones (--no-check: the times and sizes only).
#
#   bench/proof.sh [BUILD_DIR] [--quick] [--no-check]   (default BUILD_DIR: build)
#
# Prints a Markdown table; a proof symbreak refuses (an order over more
# literals than the proof allows) shows as "refused".
set -euo pipefail
build=${1:-build}
quick=0
check=1
for arg in "${@:2}"; do
  case $arg in
    --quick) quick=1 ;;
    --no-check) check=0 ;;
    *) echo "usage: bench/proof.sh [BUILD_DIR] [--quick] [--no-check]" >&2; exit 2 ;;
  esac
done
repeat=${REPEAT:-10}
here="$(cd "$(dirname "$0")/.." && pwd)"
gencnf=$build/gencnf
symbreak=$build/symbreak
limit=600
work=$(mktemp -d /tmp/proof-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
have_veripb=0
[[ $check == 1 ]] && command -v veripb >/dev/null && have_veripb=1

source "$(dirname "$0")/timing.sh"

least() {  # current-best new -> the smaller ("fail" wins)
  if [[ $1 == fail || $2 == fail ]]; then echo fail; elif [[ -z $1 ]] || (($(echo "$2 < $1" | bc))); then echo "$2"; else echo "$1"; fi
}

echo "| formula | variables | symbreak | with --proof | ratio | proof lines | proof bytes | VeriPB | certify |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---|"
row() {  # name unsat(0/1) gencnf-args... [| renumber SEED via NAME.rSEED]
  local name=$1 unsat=$2
  shift 2
  local f=$work/$name.cnf
  if [[ $1 == renumber ]]; then
    "$gencnf" "${@:3}" | "$gencnf" renumber "$2" >"$f"
  else
    "$gencnf" "$@" >"$f"
  fi
  local vars without with ratio lines bytes checker certify stats
  vars=$(sed -n 's/^p cnf \([0-9]*\) .*/\1/p' "$f" | head -1)
  without="" with=""
  for ((i = 0; i < repeat; ++i)); do
    without=$(least "$without" "$(seconds "$limit" "$symbreak" -q -o "$f.sym" "$f")")
    with=$(least "$with" "$(seconds "$limit" "$symbreak" -q -o "$f.sym" --proof "$f.pbp" "$f")")
  done
  if [[ $with == fail ]]; then
    echo "| $name | $vars | $without | refused | | | | | |"
    return
  fi
  ratio=$(printf '%.2f' "$(echo "$with / $without" | bc -l)")
  stats=$("$symbreak" -o "$f.sym" --proof "$f.pbp" "$f" 2>&1)
  lines=$(sed -n 's/^c proof lines: //p' <<<"$stats")
  bytes=$(sed -n 's/^c proof bytes: //p' <<<"$stats")
  checker="-"
  certify="-"
  if [[ $have_veripb == 1 ]]; then
    checker=$(seconds "$limit" timeout "$limit" veripb --cnf "$f" "$f.pbp")
    if [[ $unsat == 1 ]]; then
      local start end out
      start=$(date +%s.%N)
      out=$(SYMBREAK=$symbreak timeout "$limit" "$here/scripts/certify" "$f" 2>&1 | head -1) || true
      end=$(date +%s.%N)
      certify="$(sed 's/ (.*//' <<<"$out") $(printf '%.1f s' "$(echo "$end - $start" | bc)")"
    fi
  fi
  echo "| $name | $vars | $without | $with | $ratio | $lines | $bytes | $checker | $certify |"
}

if [[ $quick == 1 ]]; then
  holes=(6 8 10 12) colours=(6 8 10) tseitin=(20 40 60) nets=(10 20 30) scale=(50000)
else
  holes=(6 8 10 12 14 16 18 20) colours=(6 8 10 12 14 16 18 20) tseitin=(20 40 60 80 100)
  nets=(10 20 30 40) scale=(50000 200000 1000000)
fi
for n in "${holes[@]}"; do
  row "ph-$n" 1 pigeonhole "$n"
  row "ph-$n-r7" 1 renumber 7 pigeonhole "$n"
done
for n in "${colours[@]}"; do
  row "cc-$n" 1 clique-colouring "$n"
  row "cc-$n-r7" 1 renumber 7 clique-colouring "$n"
done
for v in "${tseitin[@]}"; do row "ts-$v" 1 tseitin "$v" 1; done
for n in "${nets[@]}"; do
  row "cr-$n" 1 channel-routing "$n" 1
  row "cr-$n-r7" 1 renumber 7 channel-routing "$n" 1
done
for family in random3sat block-b block-v; do
  for v in "${scale[@]}"; do row "$family-$v" 0 "$family" "$v" $((v * 425 / 100)) 1; done
done
