# Shared by the scripts: installs the Debian packages the project needs when
# they are missing (apt-get update once, then install), and builds.

SYMBREAK_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# What building and running the programs needs (scripts/run).
SYMBREAK_RUN_PACKAGES=(
  g++ cmake make pkg-config
  zlib1g-dev liblzma-dev libbz2-dev libzstd-dev
  libbliss-dev libnauty2-dev
)

# Everything, for the tests and benchmarks: GoogleTest, GAP with GRAPE (the
# reference chain and --engine gap), the solvers, the compression tools.
SYMBREAK_PACKAGES=(
  "${SYMBREAK_RUN_PACKAGES[@]}"
  clang libgtest-dev python3
  gzip xz-utils bzip2 zstd
  gap gap-grape
  cadical libcadical-dev minisat picosat
)

# For scripts/fuzz only: clang with its libFuzzer and sanitizer runtimes.
SYMBREAK_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "installing: ${missing[*]}" >&2
  $sudo apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# build DIR [cmake options...] [--target TARGET...]: configures and builds;
# the tests only when the options ask for them (-DSYMBREAK_TESTS=ON).
build() {
  local dir="$1"
  shift
  local configure=() targets=()
  while [ $# -gt 0 ]; do
    if [ "$1" = --target ]; then
      targets+=(--target "$2")
      shift 2
    else
      configure+=("$1")
      shift
    fi
  done
  cmake -S "$SYMBREAK_ROOT" -B "$SYMBREAK_ROOT/$dir" -DCMAKE_BUILD_TYPE=Release \
    -DSYMBREAK_TESTS=OFF "${configure[@]}" >/dev/null
  cmake --build "$SYMBREAK_ROOT/$dir" -j "$(nproc)" "${targets[@]}" >&2
}

# quiet_build DIR [cmake options...]: the same, printing the build's output
# only when it fails.
quiet_build() {
  local log
  log="$(mktemp)"
  if ! build "$@" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
}
