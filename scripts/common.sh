# Shared by scripts/run and scripts/test: install what is missing, then build.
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

# jx_build <build dir> [cmake options...]
jx_build() {
  local dir=$1; shift
  cmake -S "$JX_ROOT" -B "$dir" -G Ninja "$@"
  cmake --build "$dir" --parallel "$(nproc)"
}
