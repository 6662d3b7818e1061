#!/usr/bin/env bash
# Breaking strength: cadical's time on the Sym formulas of the families with
# a group on pairs, tilings and Latin squares (and of the families symbreak
# leads on, as a check that nothing got slower), tidy and under SEEDS random
# renumberings (gencnf renumber SEED), for several symbreak programs or
# option sets side by side in one run; and how much the number of added
# clauses and the solving time vary over the renumberings.
#
#   bench/strength.sh [options] NAME=COMMAND...
#     NAME=COMMAND  a variant: COMMAND is a symbreak program with options,
#                   e.g. new=build/symbreak old="/tmp/symbreak --order natural"
#     --build DIR   gencnf from DIR (default build)
#     --seeds N     renumberings per formula (default 5)
#     --limit S     cadical's limit (default 60)
#     --jobs N      runs at a time (default 6)
#     --only REGEX  the formulas whose names match
#     --own         also cadical on SEEDS renumberings of one and the same
#                   Sym formula (the first variant's of the tidy formula), as
#                   the variant "own": the spread that is cadical's own
#     --suite       the benchmark's symmetric suite instead of the list below
#                   (bench/suite/instances full: each formula tidy, with the
#                   renumbered copies, the random and block families and
#                   repeated arguments left out)
#     --out FILE    the summary (default: standard output); the records go
#                   to FILE.tsv
#
# A record: formula, numbering (tidy or rSEED), variant, clauses added,
# symbreak seconds, cadical seconds (the limit on a timeout), result.
set -euo pipefail
build=build seeds=5 limit=60 jobs=6 only=. out= suite=0 own=0
variants=()
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --seeds) seeds=$2; shift 2 ;;
    --limit) limit=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --suite) suite=1; shift ;;
    --own) own=1; shift ;;
    *=*) variants+=("$1"); shift ;;
    *) echo "strength.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ ${#variants[@]} -gt 0 ] || { echo "strength.sh: no variant (NAME=COMMAND)" >&2; exit 2; }
gencnf=$(realpath "$build/gencnf")
here=$(realpath "$(dirname "$0")")
work=$(mktemp -d /tmp/strength-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

# name <tab> gencnf arguments
formulas() {
  if [ "$suite" = 1 ]; then
    "$here/suite/instances" full |
      awk -F'\t' '$2 !~ /^(random3sat|block-)/ && $4 !~ /[|]/ && !seen[$4]++ { print $1 "\t" $4 }'
    return
  fi
  cat <<'LIST'
ramsey-3-5-13	ramsey 3 5 13
ramsey-3-5-14	ramsey 3 5 14
ramsey-4-4-17	ramsey 4 4 17
ramsey-4-4-18	ramsey 4 4 18
complete-12-11	colouring complete 12 11
kneser-7-2-4	colouring kneser 7 2 4
kneser-8-3-3	colouring kneser 8 3 3
queen-6-6	colouring queen 6 6
queen-7-7	colouring queen 7 7
chessboard-08	chessboard 8
chessboard-10	chessboard 10
chessboard-12	chessboard 12
chessboard-14	chessboard 14
chessboard-16	chessboard 16
mols-2-5	mols 2 5
mols-2-6	mols 2 6
mols-3-4	mols 3 4
mols-3-6	mols 3 6
latin-12-30	latin 12 30 1
latin-15-40	latin 15 40 2
rphp-8-10	relativized-pigeonhole 8 10
rphp-10-12	relativized-pigeonhole 10 12
php-12	pigeonhole 12
php-20	pigeonhole 20
cc-12	clique-colouring 12
cr-40	channel-routing 40 1
ts-60	tseitin 60 1
LIST
}

# One job: formula file, variant -> one record.
cat >"$work/job" <<'JOB'
#!/usr/bin/env bash
set -uo pipefail
name=$1 numbering=$2 variant=$3 command=$4 file=$5 limit=$6 here=$7 keep=$8
sym=$file.$variant.Sym.cnf
err=$file.$variant.err
read -r ts _ tstatus < <("$here/suite/measure" 600 "$err" $command -o "$sym" "$file")
clauses=$(sed -n 's/^c clauses added: //p' "$err")
if [ "$tstatus" != 0 ] || [ ! -s "$sym" ]; then
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$numbering" "$variant" "${clauses:--}" "$ts" - error
  exit 0
fi
read -r cs _ cstatus < <("$here/suite/measure" "$limit" /dev/null cadical -q "$sym")
case $cstatus in 10) r=sat ;; 20) r=unsat ;; 124 | 137) r=timeout; cs=$limit ;; *) r=error ;; esac
printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$numbering" "$variant" "${clauses:--}" "$ts" "$cs" "$r"
if [ "$keep" = 1 ]; then mv "$sym" "$(dirname "$file")/own/$name.cnf"; else rm -f "$sym"; fi
JOB
chmod +x "$work/job"

# One job of --own: a renumbering of a kept Sym formula -> one record.
cat >"$work/ownjob" <<'JOB'
#!/usr/bin/env bash
set -uo pipefail
name=$1 numbering=$2 file=$3 limit=$4 here=$5 clauses=$6
read -r cs _ cstatus < <("$here/suite/measure" "$limit" /dev/null cadical -q "$file")
case $cstatus in 10) r=sat ;; 20) r=unsat ;; 124 | 137) r=timeout; cs=$limit ;; *) r=error ;; esac
printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$numbering" own "$clauses" 0 "$cs" "$r"
rm -f "$file"
JOB
chmod +x "$work/ownjob"
mkdir -p "$work/own"

formulas | grep -E "^($only)" | while IFS=$'\t' read -r name args; do
  # shellcheck disable=SC2086
  "$gencnf" $args >"$work/$name.tidy.cnf"
  for s in $(seq 1 "$seeds"); do
    "$gencnf" renumber "$s" <"$work/$name.tidy.cnf" >"$work/$name.r$s.cnf"
  done
done

for f in "$work"/*.cnf; do
  base=$(basename "$f" .cnf)
  name=${base%.*} numbering=${base##*.}
  for v in "${variants[@]}"; do
    keep=0  # the first variant's tidy Sym formula, for --own
    if [ "$own" = 1 ] && [ "$numbering" = tidy ] && [ "$v" = "${variants[0]}" ]; then keep=1; fi
    printf '%s\0%s\0%s\0%s\0%s\0%s\0%s\0%s\0' "$name" "$numbering" "${v%%=*}" "${v#*=}" "$f" "$limit" \
      "$here" "$keep"
  done
done | xargs -0 -n 8 -P "$jobs" "$work/job" >"$work/records.tsv"

if [ "$own" = 1 ]; then
  first=${variants[0]%%=*}
  for kept in "$work"/own/*.cnf; do
    [ -e "$kept" ] || continue
    name=$(basename "$kept" .cnf)
    clauses=$(awk -F'\t' -v n="$name" -v v="$first" '$1 == n && $2 == "tidy" && $3 == v { print $4 }' \
      "$work/records.tsv")
    for s in $(seq 1 "$seeds"); do
      "$gencnf" renumber "$s" <"$kept" >"$work/own/$name.r$s.sym"
      printf '%s\0%s\0%s\0%s\0%s\0%s\0' "$name" "r$s" "$work/own/$name.r$s.sym" "$limit" "$here" \
        "${clauses:--}"
    done
  done | xargs -0 -n 6 -P "$jobs" "$work/ownjob" >>"$work/records.tsv"
fi

records=${out:+$out.tsv}
records=${records:-$work/records.out.tsv}
sort "$work/records.tsv" >"$records"
summary=$(/usr/bin/python3 "$here/strength_report.py" "$records" "$limit")
if [ -n "$out" ]; then printf '%s\n' "$summary" >"$out"; else printf '%s\n' "$summary"; fi
