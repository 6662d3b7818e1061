# Shared by the benchmark scripts (sourced): the wall time of one command.
#   seconds LIMIT COMMAND... -> the seconds the command took, ">LIMIT" when
#   it exited 124 (timeout's sign), "fail" on any other non-zero status but
#   a solver's answers 10 (satisfiable) and 20 (unsatisfiable).
seconds() {
  local limit=$1 start end status
  shift
  start=$(date +%s.%N)
  set +e
  "$@" >/dev/null 2>&1
  status=$?
  set -e
  end=$(date +%s.%N)
  case $status in
    0 | 10 | 20) printf '%.3f' "$(echo "$end - $start" | bc)" ;;
    124) echo ">$limit" ;;
    *) echo fail ;;
  esac
}
