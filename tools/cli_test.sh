#!/usr/bin/env bash
# Checks korvane-cli from the outside: a played match's record replays to the same
# end, the computer plays a whole match, and bad input gets one line and exit 1.
# Usage: cli_test.sh PATH_TO_KORVANE_CLI
set -uo pipefail
cli="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
passed=0
failed=0
check() { # name, condition result
    if [ "$2" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $1"; fi
}

"$cli" play --seed 3 >"$dir/play.txt"
check "play exits 0" $?
tail -n 1 "$dir/play.txt" >"$dir/rec.json"
winner="$(grep '^winner ' "$dir/play.txt" | cut -d' ' -f2)"
"$cli" replay "$dir/rec.json" >"$dir/replay.txt"
check "replay exits 0" $?
grep -q "over yes, winner $winner\$" "$dir/replay.txt"
check "the record replays to the same winner" $?
head -n 11 "$dir/play.txt" | tail -n 10 | grep -qvx '[.#br]\{15\}'
check "the board prints as ten rows of fifteen cells" $((1 - $?))

"$cli" ai --seed 2 --blue easy --red medium --slip 30 --bonus 1 >"$dir/ai.txt"
check "ai exits 0" $?
grep -q '^replay matches$' "$dir/ai.txt"
check "the computer's match replays" $?

printf '{bad' >"$dir/bad.json"
printf '[1, 2]' >"$dir/list.json"
mkdir "$dir/folder"
head -c 16777217 /dev/zero | tr '\0' ' ' >"$dir/big.json"
while IFS='|' read -r name args want; do
    # shellcheck disable=SC2086
    timeout 20 "$cli" $args >/dev/null 2>"$dir/err.txt"
    rc=$?
    [ "$rc" -eq 1 ] && [ "$(wc -l <"$dir/err.txt")" -eq 1 ] && grep -qx "$want" "$dir/err.txt"
    ok=$?
    check "$name (exit $rc: $(head -c 200 "$dir/err.txt"))" $ok
done <<CASES
missing file|replay $dir/none.json|korvane-cli: cannot read $dir/none.json
bad JSON|replay $dir/bad.json|korvane-cli: $dir/bad.json is not a JSON object
not an object|replay $dir/list.json|korvane-cli: $dir/list.json is not a JSON object
a folder|replay $dir/folder|korvane-cli: cannot read $dir/folder
a file past the size bound|replay $dir/big.json|korvane-cli: $dir/big.json is larger than 16777216 bytes
a device that never ends|replay /dev/zero|korvane-cli: /dev/zero is larger than 16777216 bytes
CASES

"$cli" play --seed x >/dev/null 2>&1
check "a seed that is not a number exits 2" $(($? == 2 ? 0 : 1))

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
