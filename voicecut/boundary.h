// Moving a phone boundary that espeak-ng reported (in whole milliseconds, from its own frame
// timing) onto the audio: to the sharpest change of level within a few milliseconds when
// there is a clear one (a stop's burst, a fricative's onset, a vowel's start after a
// closure), then to the nearest rising zero crossing, so that a cut there does not click.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace oralix {

struct BoundarySearch {
    size_t reach = 96;        // how far the level change is looked for (6 ms at 16 kHz)
    size_t window = 64;       // the level is measured over 4 ms on either side
    double minChangeDb = 6;   // smaller changes (vowel to vowel, glides) leave the boundary alone
    size_t zeroReach = 16;    // the zero crossing is looked for within 1 ms
};

size_t correctBoundary(const std::vector<int16_t>& samples, size_t position, const BoundarySearch& search = {});

// espeak-ng reports a voiceless stop (p, t, k, the t of tx) where its burst is, after the
// silence of its closure, and the end of an utterance after the sound has died away: the
// silence just before `position` belongs to what follows. Where that silence starts, going
// back no further than `limit`; `position` itself when the stretch before it sounds.
size_t silenceStart(const std::vector<int16_t>& samples, size_t position, size_t limit);

}  // namespace oralix
