# Shared by scripts/run, scripts/test and scripts/fuzz: install what is missing, then build.
set -euo pipefail

JX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

jx_sudo() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the packages of scripts/packages.txt that are not installed yet.
jx_install_packages() {
  local wanted missing=()
  wanted=$(grep -v '^\s*#' "$JX_ROOT/scripts/packages.txt" | awk 'NF {print $1}')
  for pkg in $wanted; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    jx_sudo apt-get update
    jx_sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

# How many processes build (and test) side by side: one a core unless
# JX_JOBS says fewer.
JX_JOBS=${JX_JOBS:-$(nproc)}

# The program's own build: scripts/run builds the program in it, scripts/test
# builds everything in it, with the same options, so a test run proves the run.
JX_BUILD="$JX_ROOT/build"

# jx_build <build dir> [cmake options...] [-- targets...]
jx_build() {
  local dir=$1; shift
  local options=() targets=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
  if [ $# -gt 0 ]; then shift; targets=("$@"); fi
  cmake -S "$JX_ROOT" -B "$dir" -G Ninja "${options[@]}"
  if [ ${#targets[@]} -gt 0 ]; then
    cmake --build "$dir" --parallel "$JX_JOBS" --target "${targets[@]}"
  else
    cmake --build "$dir" --parallel "$JX_JOBS"
  fi
}

# Sets JX_CPU to the processor time, in whole seconds, of this shell's finished
# children so far. `times` runs in this shell, not in a subshell, so that it counts them.
jx_child_cpu() {
  local file
  file=$(mktemp)
  times >"$file"
  JX_CPU=$(tail -n 1 "$file" | awk '{
    t = 0
    for (i = 1; i <= 2; i++) { split($i, p, "m"); sub("s", "", p[2]); t += p[1] * 60 + p[2] }
    printf "%d", t }')
  rm -f "$file"
}

# jx_stage <name> <command...>: runs one step and says how long it took, in
# wall time and in processor time (which tells what a machine with fewer cores
# would need).
jx_stage() {
  local name=$1; shift
  local start=$SECONDS cpu_start
  jx_child_cpu; cpu_start=$JX_CPU
  echo "== stage $name"
  "$@"
  jx_child_cpu
  echo "== stage $name: $((SECONDS - start)) s, processor $((JX_CPU - cpu_start)) s"
}

# The checked build: clang with address and undefined-behaviour checks, the
# fuzz targets and every test (whose project headers are not precompiled).
JX_ASAN_BUILD="$JX_ROOT/build/asan"
jx_build_checked() {
  CC=clang CXX=clang++ jx_build "$JX_ASAN_BUILD" -DJX_FUZZ=ON -DJX_SANITIZE=address -DJX_TESTS=ON -DJX_BENCH=OFF -DJX_PCH=OFF \
    -DJX_OUTSIDE_PCH=ON -DJX_LIBRARY_PCH=ON
}
