#!/usr/bin/env python3
"""Builds the built-in voice's unit database (DIFONES2.IND / DIFONES2.DIF).

Every unit the letter-to-sound rules and the synthesizer's chunking can ask for is
synthesized with espeak-ng's Brazilian Portuguese voice from phoneme input, converted by sox
to 11,025 Hz 8-bit unsigned mono, trimmed of leading and trailing silence and stored:

  index: 15-byte records sorted by name: name length, 8 name bytes, length (u16 LE),
         offset into the data file (s32 LE)
  data:  the raw samples, one unit after the other

Units (names in upper case, "$" first):
  $<C><V>      consonant-vowel syllables, the vowel written as in the rules with CIRC for
               a closed and TIL for a nasal vowel ($KA, $KECIRC, $KATIL ...)
  $<V>         vowels alone, $<V><W> diphthongs ($AW, $EYCIRC, $AWTIL ...)
  $<V><C>      a vowel and a final consonant ($AR, $IK ...), chunks too short to be split
  $<C>         consonants alone (first consonant of a cluster, final consonants), cut from
               the syllable with "a" at the rise of the vowel's energy
  $NN          the nasal murmur the synthesizer adds after a nasal vowel it lacks

Usage: tools/build_voice_units.py [OUTPUT_FOLDER]   (default data/oxhome/som/difones)
Needs espeak-ng and sox. The result is the same on every run with the same espeak-ng.
"""

import os
import struct
import subprocess
import sys
import tempfile

RATE = 11025
SPEED = "220"  # words per minute for espeak-ng

# Vowels of the rules: (unit suffix, espeak-ng phonemes)
VOWELS = {
    "a": ("A", "a"),
    "a^": ("ACIRC", "&"),
    "e": ("E", "E"),
    "e^": ("ECIRC", "e"),
    "i": ("I", "i"),
    "o": ("O", "O"),
    "o^": ("OCIRC", "o"),
    "u": ("U", "u"),
    "a~": ("ATIL", "&~"),
    "e~": ("ETIL", "e~"),
    "i~": ("ITIL", "i~"),
    "o~": ("OTIL", "o~"),
    "u~": ("UTIL", "u~"),
}

# Consonants of the rules: (unit letters, espeak-ng phonemes)
CONSONANTS = {
    "b": "b", "d": "d", "f": "f", "g": "g", "j": "Z", "k": "k", "l": "l", "m": "m",
    "n": "n", "p": "p", "r": "*", "s": "s", "t": "t", "v": "v", "x": "S", "z": "z",
    "nh": "n^", "lh": "l^", "rr": "x",
}
# Onsets that only come with some vowels.
LIMITED_ONSETS = {
    "tch": ("tS", ["i", "i~"]),
    "dj": ("dZ", ["i", "i~"]),
    "kw": ("kw", ["a", "a~", "e", "e^", "i", "o^"]),
    "gw": ("gw", ["a", "a~", "e", "e^", "i", "o^"]),
}

DIPHTHONGS = {
    "AW": "aU", "AY": "aI", "EW": "EU", "EY": "EI", "IW": "iU", "OW": "OU", "OY": "OI",
    "UY": "uI", "EWCIRC": "eU", "EYCIRC": "eI", "OWCIRC": "oU", "OYCIRC": "oI",
    "UW": "uU",
    "AWTIL": "&U~", "AYTIL": "&~y", "EYTIL": "e~j", "OYTIL": "o~j", "UYTIL": "u~j",
}


def synthesize(phonemes, workdir):
    """Samples (bytes, 8-bit unsigned) of espeak-ng phoneme input, silence trimmed."""
    wav = os.path.join(workdir, "u.wav")
    raw = os.path.join(workdir, "u.raw")
    subprocess.run(["espeak-ng", "-v", "pt-br", "-s", SPEED, "-w", wav, "[[" + phonemes + "]]"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["sox", "-D", wav, "-r", str(RATE), "-b", "8", "-e", "unsigned-integer", "-c", "1",
                    "-t", "raw", raw,
                    "silence", "1", "0.005", "0.5%", "reverse", "silence", "1", "0.005", "0.5%", "reverse"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(raw, "rb") as f:
        return f.read()


def consonant_part(samples):
    """The part of a consonant-vowel syllable before the vowel: up to the first 10 ms window
    whose energy reaches 60 % of the loudest window's."""
    window = RATE // 100
    energies = []
    for start in range(0, max(len(samples) - window, 0), window // 2):
        chunk = samples[start:start + window]
        energies.append((start, sum((s - 128) ** 2 for s in chunk) / len(chunk)))
    if not energies:
        return samples
    peak = max(e for _, e in energies)
    for start, e in energies:
        if e >= 0.6 * peak:
            return samples[:max(start, 330)]
    return samples


def units():
    """(name, espeak phonemes, how) for every unit; how is 'whole' or 'consonant'."""
    out = []
    for vname, vph in VOWELS.values():
        out.append(("$" + vname, "'" + vph, "whole"))
    for c, cph in CONSONANTS.items():
        for vname, vph in VOWELS.values():
            out.append(("$" + c.upper() + vname, cph + "'" + vph, "whole"))
        out.append(("$" + c.upper(), cph + "'a", "consonant"))
    for c, (cph, vowels) in LIMITED_ONSETS.items():
        for v in vowels:
            vname, vph = VOWELS[v]
            out.append(("$" + c.upper() + vname, cph + "'" + vph, "whole"))
        out.append(("$" + c.upper(), cph + "'i", "consonant"))
    for name, ph in DIPHTHONGS.items():
        out.append(("$" + name, "'" + ph, "whole"))
    # A vowel and a final consonant: the chunks of two characters the synthesizer does not split.
    for vname, vph in (("A", "a"), ("E", "E"), ("I", "i"), ("O", "O"), ("U", "u")):
        for c in "bdfgkprtvxz":
            out.append(("$" + vname + c.upper(), "'" + vph + CONSONANTS[c], "whole"))
    out.append(("$W", "w'u", "whole"))
    out.append(("$Y", "j'i", "whole"))
    out.append(("$NN", "n", "whole"))
    return out


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "data", "oxhome", "som", "difones")
    entries = {}
    with tempfile.TemporaryDirectory() as work:
        for name, phonemes, how in units():
            assert len(name) <= 8, name
            samples = synthesize(phonemes, work)
            if how == "consonant":
                samples = consonant_part(samples)
            if len(samples) > 65535:
                samples = samples[:65535]
            if not samples:
                print("empty unit", name, file=sys.stderr)
                continue
            entries[name] = samples
    index = b""
    data = b""
    for name in sorted(entries, key=lambda n: n.encode("ascii")):
        samples = entries[name]
        index += struct.pack("<B8sHi", len(name), name.encode("ascii"), len(samples), len(data))
        data += samples
    with open(os.path.join(folder, "DIFONES2.IND"), "wb") as f:
        f.write(index)
    with open(os.path.join(folder, "DIFONES2.DIF"), "wb") as f:
        f.write(data)
    print(f"{len(entries)} units, {len(data)} bytes of samples")


if __name__ == "__main__":
    main()
