#!/bin/sh
# Builds the recorded character sounds, prompts, number words and touch tones of the letters
# folder (data/oxhome/som/letras) with espeak-ng's Brazilian Portuguese voice and sox:
# 11,025 Hz, 8-bit unsigned, mono WAV files with a plain 44-byte header, silence trimmed.
# Rerunnable: every file is written again. Usage: tools/make_letters.sh [OUTPUT_FOLDER]
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../data/oxhome/som/letras}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for tool in espeak-ng sox; do
    command -v "$tool" >/dev/null || { echo "$tool is needed (apt-get install $tool)" >&2; exit 1; }
done

# say NAME TEXT: NAME.wav says TEXT (UTF-8).
say() {
    espeak-ng -v pt-br -s 190 -w "$tmp/raw.wav" -- "$2"
    sox -q "$tmp/raw.wav" -r 11025 -b 8 -c 1 -e unsigned-integer "$out/$1.wav" \
        silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse
}

# same NAME OTHER: NAME.wav is a link to OTHER.wav (lower-case letters share the capitals').
same() { ln -sf "$2.wav" "$out/$1.wav"; }

# tone NAME LOW HIGH: a touch tone of 150 ms.
tone() {
    sox -q -n -r 11025 -b 8 -c 1 -e unsigned-integer "$out/$1.wav" synth 0.15 sine "$2" sine "$3" remix - vol 0.45
}

# The table of sounds: NAME|TEXT per line.
while IFS='|' read -r name text; do
    case "$name" in ''|'#'*) continue ;; esac
    say "$name" "$text"
done < "$here/letters.txt"

# Lower-case letters sound like the capitals; so do their phonetic names.
for code in $(seq 97 122); do
    same "_$code" "_$((code - 32))"
    same "_FON$code" "_FON$((code - 32))"
done
# Accented lower-case letters (224-254 except 247) sound like their capitals.
for code in 224 225 226 227 228 231 232 233 234 235 236 237 238 239 241 242 243 244 245 246 249 250 251 252; do
    same "_$code" "_$((code - 32))"
done

# Touch tones: rows 697 770 852 941 Hz, columns 1209 1336 1477 Hz; "*" is written X.
tone dtmf_1 697 1209; tone dtmf_2 697 1336; tone dtmf_3 697 1477
tone dtmf_4 770 1209; tone dtmf_5 770 1336; tone dtmf_6 770 1477
tone dtmf_7 852 1209; tone dtmf_8 852 1336; tone dtmf_9 852 1477
tone dtmf_X 941 1209; tone dtmf_0 941 1336; tone "dtmf_#" 941 1477

echo "written to $out"
