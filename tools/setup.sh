#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the content scripts need.
# Idempotent: quiet when everything is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libicu-dev
  libsdl2-dev libsdl2-image-dev libepoxy-dev libfreetype-dev libharfbuzz-dev
  libgl1-mesa-dri libegl-mesa0 libegl-dev libgles-dev mesa-utils-bin
  libcurl4-openssl-dev libssl-dev libboost1.81-dev libzip-dev zipcmp zip unzip
  libmpg123-dev libsqlite3-dev
  gettext sox lame woff2
  librsvg2-common
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Node.js and npm come with the machine (a Debian npm would conflict with it).
command -v npm >/dev/null || { DEBIAN_FRONTEND=noninteractive ${SUDO:-} apt-get install -y -qq nodejs npm >/dev/null || true; }

# Fonts are fetched from the npm registry, not committed.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ -x "$here/tools/fetch_fonts.sh" ]; then
  "$here/tools/fetch_fonts.sh"
fi
