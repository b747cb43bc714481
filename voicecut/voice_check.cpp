#include "voicecut/voice_check.h"

#include <cmath>

#include "voicecut/signal_level.h"

namespace oralix {

namespace {

// The level the half of a phone must reach: vowels are loud; glides, nasals, liquids and
// fricatives quieter (espeak-ng's v and a coda r before a stop are weak); a stop's, an
// affricate's or the tap's half may be its closure, which is silent.
double soundingLevel(const VoicePhone& p) {
    static constexpr std::string_view closures[] = {"p", "b", "t", "d", "k", "g", "tx", "dj", "r", "_"};
    for (std::string_view q : closures)
        if (p.name == q) return 0;
    return p.kind == PhoneKind::Vowel ? 400 : 25;
}

// A vowel fades over a few milliseconds after espeak-ng ends it: the silence half of X-_ may
// hold that tail, far below the sound (-50 dB from full scale).
constexpr double kSilentRms = 100;

}  // namespace

VoiceCheck checkVoice(const std::vector<PhonePair>& pairs, const BuiltVoice& voice) {
    VoiceCheck check;
    for (size_t i = 0; i < pairs.size() && i < voice.diphones.size(); ++i) {
        const DiphoneRecord& d = voice.diphones[i];
        const size_t middle = d.middle;
        const double first = rmsLevel(d.samples, 0, middle), second = rmsLevel(d.samples, middle, d.samples.size());
        const std::string levels = " (RMS " + std::to_string(std::lround(first)) + " and " + std::to_string(std::lround(second)) + ")";
        if (first < soundingLevel(*pairs[i].first) || second < soundingLevel(*pairs[i].second))
            check.silent.push_back(d.name + levels);
        if ((pairs[i].first->kind == PhoneKind::Silence && first > kSilentRms) ||
            (pairs[i].second->kind == PhoneKind::Silence && second > kSilentRms))
            check.noisy.push_back(d.name + levels);
        for (size_t m = 1; m < d.marks.size(); ++m) {
            if (!d.marks[m - 1].voiced || !d.marks[m].voiced) continue;
            ++check.voicedPeriods;
            const double length = d.marks[m].position - d.marks[m - 1].position;
            if (std::abs(length - voice.period) > check.pitchTolerance * voice.period) ++check.periodsOffPitch;
        }
    }
    return check;
}

}  // namespace oralix
