/*
 * Records every requested diphone from espeak-ng and cuts it into a voice. buildVoice applies the
 * voice, rate, pitch and a range of 0 to the synthesizer, builds one resampler to the target rate,
 * and measures the flat period and the peak polarity on a reference vowel before any carrier is
 * recorded. Each pair's carrier is then recorded, pitch-marked with its voiceless spans excluded,
 * and cut at phone centres around a boundary. Pairs with no carrier phones get an all-zero
 * diphone. Failures are collected rather than stopping the loop, so one call names every bad pair.
 * diphoneListText is independent of the build and only formats pair names.
 */
#include "voicecut/voice_builder.h"

#include <algorithm>
#include <cmath>

#include "psola/pitch_estimate.h"
#include "voicecut/carrier_recording.h"
#include "voicecut/pitch_marks.h"

namespace oralix {

namespace {

// The flat pitch and the side its periods peak on, measured on a long stressed vowel of the
// same settings.
constexpr const char* kPitchReference = "[[t'a:ta]]";

// The outputs period and polarity are written before the strength test, so they hold the measured
// values even when this returns false.
bool measurePitch(EspeakSynthesis& espeak, const Resampler& resampler, double& period, int& polarity, std::string& reason) {
    std::vector<int16_t> raw;
    std::vector<EspeakEvent> events;
    if (!speakPhonemes(espeak, kPitchReference, raw, events, reason)) return false;
    // The reference passes through the same resampler as the carriers, so the period is in output
    // samples.
    const std::vector<int16_t> samples = resampler.convert(raw);
    // The middle third: the stressed vowel, away from the consonants.
    const std::vector<int16_t> middle(samples.begin() + static_cast<long>(samples.size() / 3),
                                      samples.begin() + static_cast<long>(2 * samples.size() / 3));
    const PitchEstimate pitch = estimatePitch(middle, resampler.outputRate(), 60, 400);
    // For example, 115 Hz at 16000 samples a second gives a period of about 139.1 samples; a zero
    // estimate gives a period of 0.
    period = pitch.hertz > 0 ? resampler.outputRate() / pitch.hertz : 0;
    polarity = peakPolarity(middle);
    if (pitch.strength < 0.3) {
        reason = "no pitch found in espeak-ng's " + std::string(kPitchReference);
        return false;
    }
    return true;
}

// The buffer is twice the pause long and cut at the pause, so each half is one pause. For example,
// 480 gives 960 zeros with the boundary at 480. Marks every kUnvoicedMarkStep samples are all
// unvoiced.
DiphoneRecord silenceDiphone(const PhonePair& pair, size_t pauseSamples) {
    const std::vector<int16_t> silence(2 * pauseSamples, 0);
    std::vector<PitchMark> marks;
    for (size_t p = 0; p < silence.size(); p += kUnvoicedMarkStep) marks.push_back({static_cast<uint32_t>(p), false});
    return cutDiphone(pair.name(), silence, marks, 0, pauseSamples, silence.size());
}

}  // namespace

bool buildVoice(EspeakSynthesis& espeak, const std::vector<PhonePair>& pairs, const VoiceBuildSettings& settings,
                BuiltVoice& voice, std::string& reason) {
    // The settings are applied before measuring the pitch, so the reference vowel is spoken with
    // the same voice, rate and pitch as the carriers.
    if (!espeak.setVoice(settings.espeakVoice)) {
        reason = "espeak-ng has no voice " + settings.espeakVoice;
        return false;
    }
    espeak.setRate(settings.rate);
    espeak.setPitch(settings.pitch);
    espeak.setRange(0);
    // Passband to 7.2 kHz; nothing from 8 kHz up survives to fold back.
    const Resampler resampler(espeak.sampleRate(), static_cast<int>(settings.sampleRate), settings.sampleRate * 0.45);

    // Clears any earlier result. On success every pair has pushed exactly one diphone, so
    // voice.diphones lines up with pairs, as checkVoice needs.
    voice = {};
    voice.sampleRate = settings.sampleRate;
    if (!measurePitch(espeak, resampler, voice.period, voice.polarity, reason)) return false;
    // The rounded pitch in hertz, derived from the fractional period: 16000 / 139.1 gives 115.
    voice.pitchHz = static_cast<uint32_t>(std::lround(settings.sampleRate / voice.period));

    std::string failures;
    for (const PhonePair& pair : pairs) {
        const Carrier carrier = carrierFor(pair);
        // No phones means nothing is spoken, and the diphone is synthetic silence.
        if (carrier.phones.empty()) {
            voice.diphones.push_back(silenceDiphone(pair, settings.pauseSamples));
            continue;
        }
        CarrierRecording recording;
        std::string why;
        if (!recordCarrier(espeak, resampler, carrier, settings.pauseSamples, recording, why)) {
            // One line per failing pair, with no leading newline before the first; the loop goes
            // on so that later pairs are still tried and named.
            failures += (failures.empty() ? "" : "\n") + pair.name() + ": " + why;
            continue;
        }
        VoicingSearch voicing;
        voicing.polarity = voice.polarity;
        // Phones and spans are walked together, bounded by both sizes. The span of each voiceless
        // phone becomes an unvoiced range for markPitch.
        for (size_t i = 0; i < carrier.phones.size() && i < recording.spans.size(); ++i)
            if (isVoiceless(*carrier.phones[i])) voicing.unvoiced.emplace_back(recording.spans[i].start, recording.spans[i].end);
        const std::vector<PitchMark> marks = markPitch(recording.samples, voice.period, voicing);
        size_t from, boundary, to;
        // Silence before: from one pause before the first spoken phone (clamped at 0), the
        // boundary at that phone's start, up to its centre. For example, a start of 1200 and a
        // pause of 480 give 720, 1200 and the centre.
        if (carrier.startsWithPause) {
            const PhoneSpan& second = recording.spans.front();
            boundary = second.start;
            from = boundary >= settings.pauseSamples ? boundary - settings.pauseSamples : 0;
            to = second.centre();
        } else if (carrier.endsWithPause) {
            const PhoneSpan& first = recording.spans.back();
            from = first.centre();
            boundary = first.end;
            to = std::min(recording.samples.size(), boundary + settings.pauseSamples);
        } else {
            const PhoneSpan& first = recording.spans[carrier.firstIndex];
            const PhoneSpan& second = recording.spans[carrier.firstIndex + 1];
            from = first.centre();
            boundary = first.end;
            to = second.centre();
        }
        voice.diphones.push_back(cutDiphone(pair.name(), recording.samples, marks, from, boundary, to));
    }
    // On failure the voice keeps the diphones that did succeed, but it is incomplete and out of
    // step with pairs.
    if (!failures.empty()) {
        reason = failures;
        return false;
    }
    return true;
}

// Pairs are taken by value, so the sort reorders a copy. Lines are sorted by the pair's name but
// written as the two phone names.
std::string diphoneListText(std::vector<PhonePair> pairs) {
    std::sort(pairs.begin(), pairs.end(), [](const PhonePair& a, const PhonePair& b) { return a.name() < b.name(); });
    std::string text;
    for (const PhonePair& pair : pairs) text += std::string(pair.first->name) + " " + std::string(pair.second->name) + "\r\n";
    return text;
}

}  // namespace oralix
