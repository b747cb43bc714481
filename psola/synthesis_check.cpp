/*
 * Runs the engine over a whole input and measures the samples against the phones the engine
 * placed. `synthesizeAll` writes, flushes and then reads until a read returns nothing.
 * `checkSynthesis` walks the placed phones in order. For each phone it compares the span of
 * samples between its rounded start and end with the requested duration, and requires exact zeros
 * inside `_` phones. For each target of a phone that `phoneIsVoiced` accepts, it estimates the
 * pitch over a window inside the surrounding voiced phones and compares it with the engine's own
 * pitch curve over that window.
 */
#include "psola/synthesis_check.h"

#include <algorithm>
#include <cmath>

#include "psola/pitch_estimate.h"

namespace oralix {

namespace {

// The stretch the pitch is measured over, centred on the target, and the range searched.
constexpr double kWindowMs = 40;
constexpr double kMeasuredLowestHz = 60;
constexpr double kMeasuredHighestHz = 600;

uint64_t sampleAt(double ms) { return static_cast<uint64_t>(std::llround(ms * kPsolaSamplesPerMs)); }

}  // namespace

std::vector<int16_t> synthesizeAll(PsolaEngine& engine, std::string_view input, size_t readSize) {
    std::vector<int16_t> out;
    // A `readSize` of 0 is raised to 1, so each read has room for a sample.
    std::vector<int16_t> buffer(std::max<size_t>(readSize, 1));
    engine.write(input);
    // The flush comes before any read, so the last phones are fixed and their samples can all be
    // read.
    engine.flush();
    while (size_t n = engine.read(buffer.data(), buffer.size())) out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
    return out;
}

bool phoneIsVoiced(const PlacedPhone& phone, const PsolaVoice& voice) {
    if (phone.phone.name == "_" || phone.silentInto) return false;
    auto sound = voice.diphoneSound(phone.intoDiphone);
    if (!sound) return false;
    size_t voiced = 0, all = 0;
    for (const PitchMark& m : sound->marks)
        if (m.position >= sound->middle) {
            ++all;
            voiced += m.voiced;
        }
    // A strict majority: 3 voiced of 5 gives 6 > 5, but 2 of 4 gives 4 > 4, which is false.
    return all > 0 && 2 * voiced > all;
}

SynthesisCheck checkSynthesis(const PsolaEngine& engine, const PsolaVoice& voice, std::span<const int16_t> samples) {
    SynthesisCheck check;
    const std::vector<PlacedPhone>& phones = engine.phones();
    double endMs = phones.empty() ? 0 : phones.back().startMs + phones.back().phone.durationMs;
    check.lengthMatches = samples.size() == sampleAt(endMs);
    // Both +32767 and -32767 count, and so does -32768.
    for (int16_t s : samples) check.clippedSamples += s >= 32767 || s <= -32767;

    for (size_t i = 0; i < phones.size(); ++i) {
        const PlacedPhone& p = phones[i];
        // The bounds are clamped to the output, so a short output gives a shorter produced
        // duration instead of an out-of-range index.
        uint64_t from = std::min<uint64_t>(sampleAt(p.startMs), samples.size());
        uint64_t to = std::min<uint64_t>(sampleAt(p.startMs + p.phone.durationMs), samples.size());
        PhoneCheck phone{p.phone.name, p.phone.durationMs, static_cast<double>(to - from) / kPsolaSamplesPerMs, false};
        double error = std::abs(phone.producedMs - phone.requestedMs);
        // The tolerance is 15 ms up to 150 ms and then 10 %; e.g. a 300 ms phone may be off by 30
        // ms.
        phone.outside = error > std::max(15.0, 0.1 * phone.requestedMs);
        check.worstDurationMs = std::max(check.worstDurationMs, error);
        check.phonesOutside += phone.outside;
        check.phones.push_back(phone);
        if (p.phone.name == "_")
            for (uint64_t n = from; n < to; ++n) check.silencesSilent = check.silencesSilent && samples[n] == 0;

        if (!phoneIsVoiced(p, voice)) continue;
        for (const PitchTarget& t : p.phone.targets) {
            TargetCheck target;
            target.phone = i;
            target.ms = p.startMs + t.position * p.phone.durationMs / 100;
            target.requestedHz = t.hertz;
            double before = engine.pitch().pitchAt(std::max(target.ms - 5, p.startMs));
            // The end is pulled back by 1e-6 ms so that the probe stays inside this phone.
            double after = engine.pitch().pitchAt(std::min(target.ms + 5, p.startMs + p.phone.durationMs - 1e-6));
            target.glide = std::abs(after - before) > 1;
            // The voiced stretch around the phone, within its utterance.
            size_t first = i, last = i;
            while (first > 0 && phones[first].intoDiphone.rfind("_-", 0) != 0 && phoneIsVoiced(phones[first - 1], voice)) --first;
            // The stretch stops at a diphone that starts or ends in silence, so it never crosses
            // into another utterance.
            while (last + 1 < phones.size() && phones[last].outOfDiphone.find("-_") == std::string::npos &&
                   phoneIsVoiced(phones[last + 1], voice))
                ++last;
            double voicedFrom = phones[first].startMs, voicedTo = phones[last].startMs + phones[last].phone.durationMs;
            double from = std::max(voicedFrom, target.ms - kWindowMs / 2), to = std::min(voicedTo, target.ms + kWindowMs / 2);
            // A window cut on one side reaches further on the other.
            if (to - from < kWindowMs) {
                from = std::max(voicedFrom, to - kWindowMs);
                to = std::min(voicedTo, from + kWindowMs);
            }
            uint64_t a = std::min<uint64_t>(sampleAt(from), samples.size()), b = std::min<uint64_t>(sampleAt(to), samples.size());
            target.measuredHz = b > a ? estimatePitch(samples.subspan(a, b - a), kPsolaSampleRate, kMeasuredLowestHz, kMeasuredHighestHz).hertz : 0;
            target.measured = target.measuredHz > 0;
            double periods = 0;
            // The expected pitch is the number of samples divided by the sum of the periods; half
            // at 100 Hz and half at 200 Hz gives 133.3 Hz.
            for (uint64_t n = a; n < b; ++n) periods += 1 / engine.pitch().pitchAt(static_cast<double>(n) / kPsolaSamplesPerMs);
            target.expectedHz = b > a ? static_cast<double>(b - a) / periods : target.requestedHz;
            if (!target.measured) {
                ++check.targetsUnmeasured;
                check.targets.push_back(target);
                continue;
            }
            double error = std::abs(target.measuredHz - target.expectedHz);
            // Off the glides, the limit is 3 Hz up to 150 Hz and 2 % above that, e.g. 4 Hz at 200
            // Hz.
            target.outside = error > (target.glide ? 0.05 * target.expectedHz : std::max(3.0, 0.02 * target.expectedHz));
            check.worstPitchHz = std::max(check.worstPitchHz, error);
            check.targetsOutside += target.outside;
            check.targets.push_back(target);
        }
    }
    return check;
}

}  // namespace oralix
