#include "voicecut/carrier_recording.h"

#include <algorithm>
#include <cstdint>

#include "voicecut/boundary.h"

namespace oralix {

namespace {

// Markers espeak-ng reports as phonemes that are not sounds of the carrier: pauses and the
// syllable mark.
bool isMarker(const std::string& mnemonic) { return mnemonic.empty() || mnemonic[0] == '_' || mnemonic == "-"; }

// The short palatal glide espeak-ng puts between i and a following vowel ("tia"): part of the
// i's way into the vowel, so it is counted in the i and marks no boundary.
bool isTransition(const std::string& mnemonic) { return mnemonic == ";"; }

// espeak-ng may report a variant of the phoneme asked for, written as the mnemonic with a ';'
// (the i of "tia" is reported as "i;").
bool sameMnemonic(const std::string& reported, std::string_view asked) {
    return reported == asked || (reported.size() == asked.size() + 1 && reported.back() == ';' && reported.starts_with(asked));
}

bool isVoicelessStop(const VoicePhone& p) { return p.name == "p" || p.name == "t" || p.name == "k" || p.name == "tx"; }

}  // namespace

bool speakPhonemes(EspeakSynthesis& espeak, const std::string& input, std::vector<int16_t>& samples,
                   std::vector<EspeakEvent>& events, std::string& reason) {
    samples.clear();
    events.clear();
    const auto result = espeak.speak(
        input,
        [&](const int16_t* block, size_t count, const std::vector<EspeakEvent>& blockEvents) {
            samples.insert(samples.end(), block, block + count);
            events.insert(events.end(), blockEvents.begin(), blockEvents.end());
            return true;
        },
        true);
    if (result != EspeakSynthesis::Result::Done) {
        reason = "espeak-ng refused " + input;
        return false;
    }
    if (samples.empty()) {
        reason = "espeak-ng gave no sound for " + input;
        return false;
    }
    return true;
}

bool recordCarrier(EspeakSynthesis& espeak, const Resampler& resampler, const Carrier& carrier, size_t padding,
                   CarrierRecording& out, std::string& reason) {
    std::vector<int16_t> raw;
    std::vector<EspeakEvent> events;
    if (!speakPhonemes(espeak, carrier.phonemeInput, raw, events, reason)) return false;

    // The carrier's phones and where each starts; the first pause or end reported after the
    // last of them ends it (espeak-ng reports the syllable marks of the input as nothing).
    std::vector<uint64_t> starts;
    uint64_t lastEnd = UINT64_MAX;
    std::string heard;
    for (const EspeakEvent& e : events) {
        if (e.kind == EspeakEvent::Kind::Phoneme && isTransition(e.phoneme)) continue;
        const bool phoneme = e.kind == EspeakEvent::Kind::Phoneme && !isMarker(e.phoneme);
        if (phoneme) {
            heard += (heard.empty() ? "" : " ") + e.phoneme;
            const bool expected = starts.size() < carrier.phones.size() &&
                                  sameMnemonic(e.phoneme, carrier.phones[starts.size()]->espeak) && lastEnd == UINT64_MAX;
            starts.push_back(expected ? e.sample : UINT64_MAX);  // an unexpected one is refused below
        } else if ((e.kind == EspeakEvent::Kind::Phoneme || e.kind == EspeakEvent::Kind::End) && !starts.empty() &&
                   lastEnd == UINT64_MAX && e.sample >= starts.back()) {
            lastEnd = std::min<uint64_t>(e.sample, raw.size());
        }
    }
    if (lastEnd == UINT64_MAX) lastEnd = raw.size();
    bool matches = starts.size() == carrier.phones.size();
    for (size_t i = 0; matches && i < starts.size(); ++i)
        matches = starts[i] != UINT64_MAX && (i == 0 || starts[i] > starts[i - 1]) && starts[i] < lastEnd;
    if (!matches) {
        reason = "espeak-ng spoke " + carrier.phonemeInput + " as [" + heard + "]";
        return false;
    }

    out.padding = padding;
    out.samples.assign(padding, 0);
    const std::vector<int16_t> converted = resampler.convert(raw);
    out.samples.insert(out.samples.end(), converted.begin(), converted.end());
    out.samples.insert(out.samples.end(), padding, 0);
    auto toVoice = [&](uint64_t position) {
        const uint64_t in = static_cast<uint64_t>(resampler.inputRate());
        const uint64_t outRate = static_cast<uint64_t>(resampler.outputRate());
        return padding + static_cast<size_t>((position * outRate + in / 2) / in);
    };
    std::vector<size_t> bounds;
    // The very start and end of espeak-ng's sound are exact. A boundary inside is corrected on
    // the audio, after going back over the silence before it when that silence is a voiceless
    // stop's closure or the end of the carrier's sound.
    auto place = [&](uint64_t s, bool afterSilence) {
        if (s == 0 || s >= raw.size()) return toVoice(s);
        size_t p = toVoice(s);
        if (afterSilence && !bounds.empty()) p = silenceStart(out.samples, p, bounds.back() + 16);
        return correctBoundary(out.samples, p);
    };
    for (size_t i = 0; i < starts.size(); ++i) bounds.push_back(place(starts[i], isVoicelessStop(*carrier.phones[i])));
    bounds.push_back(place(lastEnd, true));
    out.spans.clear();
    for (size_t i = 0; i + 1 < bounds.size(); ++i) {
        if (bounds[i + 1] <= bounds[i] + 1) {
            reason = "the phones of " + carrier.phonemeInput + " overlap once placed on the audio";
            return false;
        }
        out.spans.push_back({bounds[i], bounds[i + 1]});
    }
    return true;
}

}  // namespace oralix
