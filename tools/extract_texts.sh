#!/bin/sh
# Writes every French display text of the game's code to a gettext template.
#
#   tools/extract_texts.sh OUT.pot [SOURCE_DIR]
#
# The texts are the literal first arguments of T::t, T::f, the two keys of
# T::n (written as one gettext plural entry: msgid and msgid_plural are both
# keys of their own), the model's text_pair, and texts marked with KV_TR.
# xgettext matches the last name of a call, so a function of another class
# named t, f or n with a literal argument is extracted too: give such functions
# another name. Of a choice `a ? "x" : "y"` inside a call only "x" is seen:
# mark both with KV_TR. Display texts of the packaged tables (skin and recruit
# names) are not code: the catalogue check adds them (DATA_TEXTS in
# tests/services/catalog_check_test.cpp).
# Add a folder to FOLDERS when it starts holding display texts, and a keyword
# to KEYWORDS when a new function takes one (name:argument position).
set -eu

out=${1:?usage: extract_texts.sh OUT.pot [SOURCE_DIR]}
src=${2:-$(dirname "$0")/..}

FOLDERS="core services rendering ui match screens app"
KEYWORDS="t:1 f:1 n:2,3 text_pair:1 KV_TR:1"

dirs=""
for d in $FOLDERS; do
    [ -d "$src/$d" ] && dirs="$dirs $d"
done
keys=""
for k in $KEYWORDS; do keys="$keys --keyword=$k"; done

cd "$src"
# shellcheck disable=SC2086
find $dirs -type f \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort > "$out.files"
# The header stays: it declares UTF-8, without which xgettext drops every accent.
# shellcheck disable=SC2086
xgettext --language=C++ --from-code=UTF-8 --no-wrap --sort-output --keyword $keys \
    --package-name=korvane --files-from="$out.files" --output="$out" 2>"$out.log" || {
    cat "$out.log" >&2
    rm -f "$out.files"
    exit 1
}
rm -f "$out.files" "$out.log"
