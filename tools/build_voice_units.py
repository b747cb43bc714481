#!/usr/bin/env python3
"""Builds the built-in voice's unit database (DIFONES2.IND / DIFONES2.DIF).

Every unit the letter-to-sound rules and the synthesizer's chunking can ask for is
synthesized with espeak-ng's Brazilian Portuguese voice from phoneme input, resampled by sox
to 11,025 Hz (16 bits), then:
  - trimmed of leading and trailing silence, its ends moved out to zero crossings and faded
    in and out over 2 ms, so that no unit starts or ends with a step;
  - brought to one level: the loud part of the unit (its 10 ms frames within 10 dB of the
    loudest) gets one RMS level; a consonant cut from its syllable keeps the syllable's gain,
    so consonants stay as much below the vowels as espeak-ng makes them;
  - reduced to 8-bit unsigned by sox with its dither (the same on every run);
  - given a closure before a plosive (p t k tch kw, b d g dj gw): digital silence of 30 ms
    (voiceless) or 20 ms (voiced) in front of the burst, in the unit itself, so that every
    path of the synthesizer that plays the unit (whole, cut short, or as a fallback's part)
    has it;
and stored:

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
Needs espeak-ng and sox. The result is the same on every run with the same espeak-ng and sox.
"""

import array
import math
import os
import struct
import subprocess
import sys
import tempfile

RATE = 11025
SPEED = "220"  # words per minute for espeak-ng
FULL = 32768.0
SILENCE = 0.005 * FULL          # below this a unit's ends are silence (0.5 % of full scale)
EDGE_FADE = RATE * 2 // 1000    # 2 ms of fade in at the start of a unit
END_FADE = RATE * 2 // 1000     # 2 ms of fade out at its end
TARGET_RMS = 0.22 * FULL        # the RMS of every unit's loud part
PEAK = 0.97 * FULL              # no sample beyond this after the gain
VOICELESS_CLOSURE = RATE * 30 // 1000
VOICED_CLOSURE = RATE * 20 // 1000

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
    "kw": ("kw", ["a", "a~", "e", "e^", "e~", "i", "i~", "o^"]),
    "gw": ("gw", ["a", "a~", "e", "e^", "e~", "i", "i~", "o^"]),
}

DIPHTHONGS = {
    "AW": "aU", "AY": "aI", "EW": "EU", "EY": "EI", "IW": "iU", "OW": "OU", "OY": "OI",
    "UY": "uI", "EWCIRC": "eU", "EYCIRC": "eI", "OWCIRC": "oU", "OYCIRC": "oI",
    "UW": "uU",
    "AWTIL": "&U~", "AYTIL": "&~y", "EYTIL": "e~j", "OYTIL": "o~j", "UYTIL": "u~j",
}


def synthesize(phonemes, workdir):
    """Samples (signed 16-bit values at RATE) of espeak-ng phoneme input."""
    wav = os.path.join(workdir, "u.wav")
    raw = os.path.join(workdir, "u.raw")
    subprocess.run(["espeak-ng", "-v", "pt-br", "-s", SPEED, "-w", wav, "[[" + phonemes + "]]"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["sox", "-R", wav, "-r", str(RATE), "-b", "16", "-e", "signed-integer", "-c", "1",
                    "-t", "raw", raw], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    samples = array.array("h")
    with open(raw, "rb") as f:
        samples.frombytes(f.read())
    if sys.byteorder != "little":
        samples.byteswap()
    return list(samples)


def to_8bit(samples, workdir):
    """8-bit unsigned samples, reduced by sox with its TPDF dither (repeatable with -R)."""
    raw16 = os.path.join(workdir, "l.raw")
    raw8 = os.path.join(workdir, "l8.raw")
    data = array.array("h", samples)
    if sys.byteorder != "little":
        data.byteswap()
    with open(raw16, "wb") as f:
        f.write(data.tobytes())
    subprocess.run(["sox", "-R", "-t", "raw", "-r", str(RATE), "-e", "signed-integer", "-b", "16", "-c", "1", raw16,
                    "-t", "raw", "-e", "unsigned-integer", "-b", "8", raw8],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(raw8, "rb") as f:
        return f.read()


def zero_crossing_before(samples, i):
    """The last index at or before i where the waveform crosses or touches zero."""
    while i > 0 and samples[i] != 0 and (samples[i] > 0) == (samples[i - 1] > 0):
        i -= 1
    return i


def zero_crossing_after(samples, i):
    """The first index at or after i where the waveform crosses or touches zero (exclusive end)."""
    n = len(samples)
    while i < n and samples[i - 1] != 0 and (samples[i] > 0) == (samples[i - 1] > 0):
        i += 1
    return min(i, n)


def trimmed(samples):
    """The samples from the first to the last beyond SILENCE, ends moved out to zero crossings."""
    loud = [i for i, v in enumerate(samples) if abs(v) > SILENCE]
    if not loud:
        return []
    start = zero_crossing_before(samples, loud[0])
    end = zero_crossing_after(samples, loud[-1] + 1)
    return samples[start:end]


def frame_energies(samples):
    window = RATE // 100
    return [(start, sum(v * v for v in samples[start:start + window]) / window)
            for start in range(0, max(len(samples) - window, 0) + 1, window // 2)]


def unit_gain(samples):
    """The gain that brings the unit's loud part (frames within 10 dB of the loudest) to
    TARGET_RMS, lowered if a sample would pass PEAK."""
    energies = frame_energies(samples)
    if not energies:
        return 1.0
    peak = max(e for _, e in energies)
    if peak <= 0:
        return 1.0
    loud = [e for _, e in energies if e >= peak / 10]
    gain = TARGET_RMS / math.sqrt(sum(loud) / len(loud))
    top = max(abs(v) for v in samples)
    return min(gain, PEAK / top) if top else gain


def consonant_part(samples):
    """The part of a consonant-vowel syllable before the vowel: up to the first 10 ms window
    whose energy reaches 60 % of the loudest window's (at least 30 ms), ended at a zero
    crossing."""
    energies = frame_energies(samples)
    if not energies:
        return samples
    peak = max(e for _, e in energies)
    for start, e in energies:
        if e >= 0.6 * peak:
            return samples[:zero_crossing_before(samples, max(start, 330))]
    return samples


def faded(samples):
    """The first EDGE_FADE samples faded in, the last END_FADE faded out (a half cosine: the
    level falls smoothly into whatever unit comes next)."""
    out = list(samples)
    n = min(EDGE_FADE, len(out) // 4)
    for i in range(n):
        out[i] = out[i] * (i + 1) / (n + 1)
    n = min(END_FADE, len(out) // 4)
    for i in range(n):
        out[-1 - i] = out[-1 - i] * 0.5 * (1 - math.cos(math.pi * (i + 1) / (n + 1)))
    return out


def closure(name):
    """Samples of silence before the burst of a plosive-initial unit."""
    body = name[1:]
    if body.startswith(("P", "T", "K")):
        return VOICELESS_CLOSURE
    if body.startswith(("B", "D", "G")):
        return VOICED_CLOSURE
    return 0


def make_unit(name, phonemes, how, workdir):
    """The unit's 8-bit samples."""
    syllable = trimmed(synthesize(phonemes, workdir))
    if not syllable:
        return b""
    # A consonant keeps its syllable's gain; the nasal murmur that of the syllable "na".
    gain = unit_gain(trimmed(synthesize("n'a", workdir)) if how == "murmur" else syllable)
    samples = consonant_part(syllable) if how == "consonant" else syllable
    samples = [max(-32768, min(32767, round(v))) for v in faded([v * gain for v in samples])]
    data = b"\x80" * closure(name) + to_8bit(samples, workdir)
    return data[:65535]


def units():
    """(name, espeak phonemes, how) for every unit; how is 'whole', 'consonant' or 'murmur'."""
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
    out.append(("$NN", "n", "murmur"))
    return out


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "data", "oxhome", "som", "difones")
    entries = {}
    with tempfile.TemporaryDirectory() as work:
        for name, phonemes, how in units():
            assert len(name) <= 8, name
            samples = make_unit(name, phonemes, how, work)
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
