#!/usr/bin/env bash
# Runs the game as the README's first command does, from the outside: a plain
# --headless run ends by itself with status 0, writes a PNG of the window's size in
# the current folder and prints its path; bad input ends with status 2 or 1.
# Usage: headless_run_test.sh PATH_TO_KORVANE
set -uo pipefail
game="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
failed=0
check() { # name, condition result
    if [ "$2" -ne 0 ]; then failed=$((failed + 1)); echo "FAILED: $1"; fi
}
# Width and height of a PNG, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }'; }

mkdir "$dir/run"
(cd "$dir/run" && timeout 120 "$game" --headless --user-dir "$dir/user" >"$dir/out.txt" 2>"$dir/err.txt")
rc=$?
check "a plain headless run ends with status 0 (status $rc: $(tail -n 3 "$dir/err.txt"))" "$rc"
shot="$dir/run/korvane-headless.png"
[ -f "$shot" ]
check "the last frame is written to korvane-headless.png in the current folder" $?
[ -f "$shot" ] && [ "$(png_size "$shot")" = "844x390" ]
check "the picture has the window's size ($( [ -f "$shot" ] && png_size "$shot"))" $?
grep -qxF "korvane: last frame written to $(cd "$dir/run" && pwd -P)/korvane-headless.png" "$dir/out.txt" ||
    grep -qxF "korvane: last frame written to $dir/run/korvane-headless.png" "$dir/out.txt"
check "the path of the picture is printed ($(cat "$dir/out.txt"))" $?

timeout 120 "$game" --headless --frames 3 --size 400x300 --screenshot "$dir/chosen.png" \
    --user-dir "$dir/user" >/dev/null 2>&1
check "--screenshot FILE runs" $?
[ -f "$dir/chosen.png" ] && [ "$(png_size "$dir/chosen.png")" = "400x300" ]
check "--screenshot FILE chooses the file, --size its size" $?

timeout 60 "$game" --help >"$dir/help.txt" 2>&1
check "--help ends with status 0" $?
grep -q -- "--frames" "$dir/help.txt" && grep -q "korvane-headless.png" "$dir/help.txt"
check "--help tells the frame count and the default picture" $?

# Bad input: arguments | expected status
mkdir "$dir/locked"
while IFS='|' read -r args want; do
    # shellcheck disable=SC2086
    (cd "$dir" && timeout 120 "$game" $args --user-dir "$dir/user" >"$dir/bad-out.txt" 2>"$dir/bad-err.txt")
    rc=$?
    check "'$args' ends with status $want (status $rc)" $([ "$rc" -eq "$want" ]; echo $?)
    [ -s "$dir/bad-err.txt" ]
    check "'$args' says why on stderr" $?
done <<TABLE
--headless --frames 0|2
--headless --frames -5|2
--headless --screenshot $dir/missing/folder/shot.png|1
--headless --screenshot $dir/locked|1
TABLE

if [ "$failed" -ne 0 ]; then exit 1; fi
echo "headless run checks passed"
