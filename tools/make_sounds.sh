#!/usr/bin/env bash
# Synthesises the game's sounds into assets/sfx with sox and lame.
#
# Effects are short mono WAV files (one per effect name that has no fallback),
# "win" has two MP3 variants, and the two ambiance loops are MP3. Every sound is
# peak-normalised to -3 dBFS and faded at both ends; a loop is cross-faded from
# its own tail into its head so it joins without a click. sox runs with -R, so
# the noise sources, and the files, come out the same on every run.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$here/assets/sfx"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

RATE=44100
SOX=(sox -R -q)
FMT=(-r "$RATE" -c 1 -b 16)

# tone FILE SECONDS SYNTH... : one synthesised layer with short fades.
tone() {
  local file=$1 len=$2
  shift 2
  "${SOX[@]}" -n "${FMT[@]}" "$work/$file" synth "$len" "$@" fade q 0.004 "$len" 0.03
}

# finish NAME FILE [EFFECTS...] : effects, fades, peak at -3 dBFS, into NAME.wav.
finish() {
  local name=$1 file=$2
  shift 2
  "${SOX[@]}" "$work/$file" "${FMT[@]}" "$out/$name.wav" "$@" fade q 0.003 0 0.02 gain -n -3
}

# notes FILE SECONDS_EACH WAVE NOTE... : a quick arpeggio, each note ringing into the next.
notes() {
  local file=$1 each=$2 wave=$3
  shift 3
  local parts=() i=0
  for n in "$@"; do
    local pad
    pad=$(awk -v i="$i" -v e="$each" 'BEGIN { printf "%.3f", i * e }')
    "${SOX[@]}" -n "${FMT[@]}" "$work/n$i.wav" synth 0.5 "$wave" "$n" fade q 0.004 0.5 0.42 pad "$pad"
    parts+=("$work/n$i.wav")
    i=$((i + 1))
  done
  if [ ${#parts[@]} -eq 1 ]; then cp "${parts[0]}" "$work/$file"; else "${SOX[@]}" -m "${parts[@]}" "$work/$file"; fi
}

# Board and figures -----------------------------------------------------------
tone shift.wav 0.20 sine 260:640 sine 520:1280 vol 0.25
finish shift shift.wav lowpass 3000 fade q 0.01 0.2 0.12

tone step.wav 0.07 sine 210:150
finish step step.wav lowpass 1800

tone fall.wav 0.28 sine 720:240
finish fall fall.wav lowpass 2500 fade q 0.005 0.28 0.15

notes exit.wav 0.07 sine E5 B5
finish exit exit.wav

tone land.wav 0.14 sine 110:55
finish land land.wav lowpass 900

tone bump.wav 0.10 triangle 240:150
finish bump bump.wav lowpass 1500

tone push.wav 0.18 brownnoise
finish push push.wav lowpass 900 highpass 120 fade q 0.05 0.18 0.1

notes cheer.wav 0.06 triangle C5 E5 G5 C6
finish cheer cheer.wav tremolo 18 30

tone squeak.wav 0.13 sine 1500:2300
finish squeak squeak.wav tremolo 30 40 lowpass 4000

notes double.wav 0.09 sine A5 E6
finish double double.wav

notes glouton.wav 0.09 sine 300 200
finish glouton glouton.wav tremolo 24 50 lowpass 1200

# Rules, clock and menus -------------------------------------------------------
tone lock.wav 0.12 square 110 square 165 vol 0.5
finish lock lock.wav lowpass 700 fade q 0.003 0.12 0.08

tone sabot.wav 0.09 pluck A2
finish sabot sabot.wav lowpass 2200 highpass 150

tone tick.wav 0.035 sine 1100
finish tick tick.wav highpass 300 fade q 0.001 0 0.03

tone tap.wav 0.045 sine 880:660
finish tap tap.wav fade q 0.001 0 0.04

notes unlock.wav 0.06 sine C6 E6 G6 C7
finish unlock unlock.wav lowpass 6000

notes lose.wav 0.16 triangle E4 C4 A3
finish lose lose.wav lowpass 1800

"${SOX[@]}" -n "${FMT[@]}" "$work/boss.wav" synth 1.1 sawtooth A2 sawtooth E3 sawtooth A3 fade q 0.15 1.1 0.5
finish boss_in boss.wav lowpass 800 tremolo 5 20

# Match end: two variants of "win", as MP3 ------------------------------------
mp3() {
  lame --quiet --noreplaygain -b "$3" -m m "$1" "$out/$2.mp3"
}
notes win1.wav 0.09 triangle C5 E5 G5 C6
"${SOX[@]}" "$work/win1.wav" "$work/win-1.wav" fade q 0.003 0 0.1 gain -n -3
mp3 "$work/win-1.wav" win-1 128
notes win2.wav 0.08 sine G4 B4 D5 G5 B5
"${SOX[@]}" "$work/win2.wav" "$work/win-2.wav" tremolo 9 15 fade q 0.003 0 0.1 gain -n -3
mp3 "$work/win-2.wav" win-2 128

# Ambiance loops ---------------------------------------------------------------
# loop NAME SECONDS FILE : FILE is SECONDS + 2 s long; its last 2 s are faded into its first 2 s.
loop() {
  local name=$1 len=$2 src=$3 x=2
  "${SOX[@]}" "$src" "$work/head.wav" trim 0 "$x"
  "${SOX[@]}" "$src" "$work/body.wav" trim "$x" "$((len - x))"
  "${SOX[@]}" "$src" "$work/tail.wav" trim "$len" "$x"
  # Equal-power cross-fade: the tail goes on from the body's end, the head leads into the body.
  "${SOX[@]}" "$work/tail.wav" "$work/tail_out.wav" reverse fade h "$x" reverse
  "${SOX[@]}" "$work/head.wav" "$work/head_in.wav" fade h "$x"
  "${SOX[@]}" -m -v 1 "$work/tail_out.wav" -v 1 "$work/head_in.wav" "$work/join.wav"
  "${SOX[@]}" "$work/join.wav" "$work/body.wav" "$work/$name-loop.wav" gain -n -3
  mp3 "$work/$name-loop.wav" "$name" 96
}

# The quay: a distant harbour rumble under a slow, warm chord.
"${SOX[@]}" -n "${FMT[@]}" "$work/quai_noise.wav" synth 18 brownnoise lowpass 400 tremolo 0.25 40 vol 0.6
"${SOX[@]}" -n "${FMT[@]}" "$work/quai_pad.wav" synth 18 sine A2 sine E3 sine C#4 tremolo 0.125 60 vol 0.3
"${SOX[@]}" -m "$work/quai_noise.wav" "$work/quai_pad.wav" "$work/quai.wav"
loop ambiance-1 16 "$work/quai.wav"

# The cold: wind in a bandpass that breathes, over a faint high shimmer.
"${SOX[@]}" -n "${FMT[@]}" "$work/froid_wind.wav" synth 18 pinknoise band 700 500 tremolo 0.2 70 vol 0.7
"${SOX[@]}" -n "${FMT[@]}" "$work/froid_pad.wav" synth 18 sine E5 sine B5 tremolo 0.5 50 vol 0.08
"${SOX[@]}" -m "$work/froid_wind.wav" "$work/froid_pad.wav" "$work/froid.wav"
loop ambiance-2 16 "$work/froid.wav"

echo "make_sounds: $(ls "$out" | wc -l) files in $out"
