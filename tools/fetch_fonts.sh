#!/usr/bin/env bash
# Brings the game's fonts into fonts/ from the npm registry: Inter Regular, SemiBold
# and Bold (static TTFs) and the variable Fredoka (its latin "wght" WOFF2 turned
# into a TTF), with the packages' OFL licence texts. Idempotent and quiet once
# done; a slow or absent registry only warns, since the game falls back to its
# built-in font.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$here/fonts"
mkdir -p "$out"

want=(Inter-Regular.ttf Inter-SemiBold.ttf Inter-Bold.ttf Fredoka.ttf Inter-OFL.txt Fredoka-OFL.txt)
done_all=1
for f in "${want[@]}"; do
  [ -s "$out/$f" ] || done_all=0
done
[ "$done_all" = 1 ] && exit 0

warn() { echo "fetch_fonts: warning: $*" >&2; }

for tool in npm tar; do
  command -v "$tool" >/dev/null || { warn "$tool is missing; fonts not fetched"; exit 0; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# npm pack with a few retries; prints the tarball path or nothing.
pack() {
  local name="$1" try
  for try in 1 2; do
    local tgz
    tgz="$(cd "$work" && timeout 90 npm pack --silent --fetch-retries=1 --fetch-retry-mintimeout=2000 \
      --fetch-retry-maxtimeout=5000 "$name" 2>/dev/null | tail -n 1)"
    if [ -n "$tgz" ] && [ -s "$work/$tgz" ]; then
      echo "$work/$tgz"
      return 0
    fi
    sleep 2
  done
  return 1
}

if tgz="$(pack @expo-google-fonts/inter)"; then
  mkdir -p "$work/inter"
  tar xzf "$tgz" -C "$work/inter"
  for pair in "400Regular/Inter_400Regular.ttf:Inter-Regular.ttf" \
              "600SemiBold/Inter_600SemiBold.ttf:Inter-SemiBold.ttf" \
              "700Bold/Inter_700Bold.ttf:Inter-Bold.ttf"; do
    src="$work/inter/package/${pair%%:*}"
    if [ -s "$src" ]; then
      cp "$src" "$out/${pair##*:}"
    else
      warn "no ${pair%%:*} in @expo-google-fonts/inter"
    fi
  done
  lic="$work/inter/package/LICENSE_FONT"
  [ -s "$lic" ] || lic="$work/inter/package/LICENSE"
  [ -s "$lic" ] && cp "$lic" "$out/Inter-OFL.txt"
else
  warn "cannot fetch @expo-google-fonts/inter"
fi

if tgz="$(pack @fontsource-variable/fredoka)"; then
  mkdir -p "$work/fredoka"
  tar xzf "$tgz" -C "$work/fredoka"
  src="$work/fredoka/package/files/fredoka-latin-wght-normal.woff2"
  if [ ! -s "$src" ]; then
    warn "no latin wght WOFF2 in @fontsource-variable/fredoka"
  elif ! command -v woff2_decompress >/dev/null; then
    warn "woff2_decompress is missing (Debian package woff2); Fredoka not converted"
  else
    cp "$src" "$work/Fredoka.woff2"
    if woff2_decompress "$work/Fredoka.woff2" >/dev/null 2>&1 && [ -s "$work/Fredoka.ttf" ]; then
      cp "$work/Fredoka.ttf" "$out/Fredoka.ttf"
    else
      warn "cannot convert the Fredoka WOFF2"
    fi
  fi
  [ -s "$work/fredoka/package/LICENSE" ] && cp "$work/fredoka/package/LICENSE" "$out/Fredoka-OFL.txt"
else
  warn "cannot fetch @fontsource-variable/fredoka"
fi
exit 0
