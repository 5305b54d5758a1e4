#!/usr/bin/env bash
# One-time set-up on a fresh Debian 12 machine, as root: system packages, npm packages, build.
# Idempotent: a second run only rebuilds what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${QETA_BUILD_DIR:-build/release}

# The test tools need Node.js 20 or newer (they use import.meta.dirname); Debian 12's own is 18.
QETA_NODE_MIN_MAJOR=20
# The Node.js taken from the npm registry when Debian offers none new enough.
QETA_NODE_VERSION=20.20.2
QETA_NODE_PREFIX=/opt/qeta-node

node_major() {
  local version
  version=$(node --version 2>/dev/null) || return 1
  version=${version#v}
  echo "${version%%.*}"
}

node_is_recent() {
  local major
  major=$(node_major) && [ "$major" -ge "$QETA_NODE_MIN_MAJOR" ]
}

# Debian's nodejs when its candidate is recent enough (Debian 13 has 20); else Debian's npm (which
# runs on Debian's older node) fetches the official Node.js build of the pinned version from the npm
# registry, published there as the package node-linux-<arch>, and a link in /usr/local/bin puts it
# first on the PATH. Debian's npm then runs on that Node.js too.
install_recent_node() {
  local candidate major arch
  candidate=$(apt-cache policy nodejs 2>/dev/null | awk '/Candidate:/ { print $2 }')
  candidate=${candidate#*:}  # an epoch, if any
  major=${candidate%%.*}
  if [[ "$major" =~ ^[0-9]+$ ]] && [ "$major" -ge "$QETA_NODE_MIN_MAJOR" ]; then
    echo "setup: installing Debian's nodejs $candidate"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq nodejs
    return
  fi
  case "$(dpkg --print-architecture)" in
    amd64) arch=x64 ;;
    arm64) arch=arm64 ;;
    *) echo "setup: no Node.js $QETA_NODE_MIN_MAJOR+ for this architecture; install one by hand" >&2
       return 1 ;;
  esac
  echo "setup: Debian offers nodejs ${candidate:-none}; installing Node.js $QETA_NODE_VERSION from the npm registry"
  command -v npm >/dev/null 2>&1 || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq nodejs npm
  mkdir -p "$QETA_NODE_PREFIX"
  npm install --prefix "$QETA_NODE_PREFIX" --no-save --no-package-lock --no-audit --no-fund \
    --loglevel=error "node-linux-$arch@$QETA_NODE_VERSION"
  ln -sf "$QETA_NODE_PREFIX/node_modules/node-linux-$arch/bin/node" /usr/local/bin/node
  hash -r
}

if [ "${QETA_SKIP_APT:-0}" != 1 ]; then
  mapfile -t pkgs < <(sed 's/#.*//' scripts/apt-packages.txt | awk 'NF { print $1 }')
  missing=()
  for p in "${pkgs[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
  # Debian's npm (which brings Debian's nodejs) only when there is no npm at all: a Node.js from
  # elsewhere carries its own npm, and Debian's packages would conflict with it.
  command -v npm >/dev/null 2>&1 || missing+=(npm)
  if [ ${#missing[@]} -gt 0 ] || ! node_is_recent; then apt-get update -qq; fi
  if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  fi
  node_is_recent || install_recent_node
fi
if ! node_is_recent; then
  echo "setup: Node.js $QETA_NODE_MIN_MAJOR or newer is needed; found: $(node --version 2>/dev/null || echo none)" >&2
  exit 1
fi
command -v npm >/dev/null 2>&1 || { echo "setup: npm is missing" >&2; exit 1; }

npm ci --no-audit --no-fund --loglevel=error

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$BUILD_DIR" -j "$(nproc)"
