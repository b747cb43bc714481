/*
 * Speaks text through libespeak-ng in synchronous mode. instance() starts the library once and
 * registers synthCallback. speak() takes the lock, points the global `current` at an Utterance on
 * its own stack, and calls espeak_Synth; the library calls synthCallback for each block of samples
 * before espeak_Synth returns. The callback turns the library's events into EspeakEvent values and
 * hands each block to the caller's Sink, and a false from the Sink stops the rest. The setters and
 * voices() take the same lock, so they never run while an utterance is being spoken.
 */
#include "platform/espeak_synthesis.h"

#include <espeak-ng/speak_lib.h>

#include <memory>

namespace oralix {

namespace {

// What the callback of the utterance in progress needs; set under the lock by speak().
struct Utterance {
    const EspeakSynthesis::Sink* sink = nullptr;
    int rate = 0;
    uint64_t samples = 0;  // samples handed over so far
    bool stopped = false;
    std::vector<EspeakEvent> events;
};
// Valid only while speak() is inside espeak_Synth; it points at that call's stack Utterance and is
// reset to nullptr before speak() returns, so a callback outside an utterance finds nothing.
Utterance* current = nullptr;

EspeakEvent::Kind kindOf(espeak_EVENT_TYPE type) {
    switch (type) {
    case espeakEVENT_WORD: return EspeakEvent::Kind::Word;
    case espeakEVENT_SENTENCE: return EspeakEvent::Kind::Sentence;
    case espeakEVENT_END: return EspeakEvent::Kind::End;
    case espeakEVENT_PHONEME: return EspeakEvent::Kind::Phoneme;
    default: return EspeakEvent::Kind::Other;
    }
}

int synthCallback(short* wav, int count, espeak_EVENT* events) {
    Utterance* u = current;
    // Returning 1 asks the library to abort the synthesis. A block arriving after the Sink said
    // stop is dropped without being shown to it.
    if (u == nullptr || u->stopped) return 1;
    // The vector is reused for each block, so the Sink sees only the events of the block it
    // receives.
    u->events.clear();
    for (espeak_EVENT* e = events; e != nullptr && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        EspeakEvent out;
        out.kind = kindOf(e->type);
        if (out.kind == EspeakEvent::Kind::Other) continue;
        if (out.kind == EspeakEvent::Kind::Phoneme) {
            size_t n = 0;
            while (n < sizeof e->id.string && e->id.string[n] != '\0') ++n;
            out.phoneme.assign(e->id.string, n);
        }
        // The event's time is in whole milliseconds from the start of the utterance; the library
        // also tells the exact sample, which is taken when it agrees with the time.
        uint64_t ms = static_cast<uint64_t>(e->audio_position < 0 ? 0 : e->audio_position);
        // The exact sample must fall within the millisecond the time names. At 22050 Hz and 100
        // ms, the window is 2205..2227: an exact 2210 is kept, and an exact 3000 is replaced by
        // 2205.
        uint64_t from = ms * static_cast<uint64_t>(u->rate) / 1000, to = (ms + 1) * static_cast<uint64_t>(u->rate) / 1000;
        auto exact = static_cast<uint64_t>(e->sample < 0 ? 0 : e->sample);
        out.sample = exact >= from && exact <= to ? exact : from;
        out.textPosition = e->text_position;
        u->events.push_back(std::move(out));
    }
    if (wav == nullptr) count = 0;
    if (count < 0) count = 0;
    // A block with neither samples nor events is not passed to the Sink.
    if (count == 0 && u->events.empty()) return 0;
    if (!(*u->sink)(reinterpret_cast<const int16_t*>(wav), static_cast<size_t>(count), u->events)) {
        u->stopped = true;
        return 1;
    }
    u->samples += static_cast<uint64_t>(count);
    return 0;
}

}  // namespace

EspeakSynthesis* EspeakSynthesis::instance(std::string& error) {
    // A function-local static is initialized only once, even when several threads call at once.
    // The reason for a failed start is kept here, so every later call gets the same nullptr and
    // the same message.
    static std::string startError;
    static std::unique_ptr<EspeakSynthesis> synthesis = [] {
        // Blocks of 50 ms; the library must not end the process when its data is missing.
        int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 50, nullptr,
                                     espeakINITIALIZE_PHONEME_EVENTS | espeakINITIALIZE_DONT_EXIT);
        // espeak_Initialize returns the output sample rate, or a negative value when it fails.
        if (rate <= 0) {
            startError = "o espeak-ng não iniciou (faltam os dados do espeak-ng?)";
            return std::unique_ptr<EspeakSynthesis>();
        }
        espeak_SetSynthCallback(synthCallback);
        return std::unique_ptr<EspeakSynthesis>(new EspeakSynthesis(rate));
    }();
    if (!synthesis) error = startError;
    return synthesis.get();
}

std::vector<EspeakVoiceInfo> EspeakSynthesis::voices() {
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<EspeakVoiceInfo> list;
    const espeak_VOICE** all = espeak_ListVoices(nullptr);
    for (size_t i = 0; all != nullptr && all[i] != nullptr; ++i) {
        EspeakVoiceInfo info;
        if (all[i]->name) info.name = all[i]->name;
        if (all[i]->identifier) info.identifier = all[i]->identifier;
        // The languages are a priority byte, a name and a zero, repeated; the first one is enough.
        if (all[i]->languages && all[i]->languages[0] != '\0') info.language = all[i]->languages + 1;
        list.push_back(std::move(info));
    }
    return list;
}

bool EspeakSynthesis::setVoice(std::string_view voice) {
    std::lock_guard<std::mutex> hold(lock_);
    std::string name(voice);
    return espeak_SetVoiceByName(name.c_str()) == EE_OK;
}

void EspeakSynthesis::setRate(int wordsPerMinute) {
    std::lock_guard<std::mutex> hold(lock_);
    espeak_SetParameter(espeakRATE, wordsPerMinute, 0);
}

void EspeakSynthesis::setPitch(int pitch) {
    std::lock_guard<std::mutex> hold(lock_);
    espeak_SetParameter(espeakPITCH, pitch, 0);
}

void EspeakSynthesis::setRange(int range) {
    std::lock_guard<std::mutex> hold(lock_);
    espeak_SetParameter(espeakRANGE, range, 0);
}

EspeakSynthesis::Result EspeakSynthesis::speak(std::string_view utf8, const Sink& sink, bool phonemeInput) {
    std::lock_guard<std::mutex> hold(lock_);
    Utterance utterance;
    utterance.sink = &sink;
    utterance.rate = rate_;
    current = &utterance;
    std::string text(utf8);
    unsigned flags = espeakCHARS_UTF8 | (phonemeInput ? espeakPHONEMES : 0u);
    // The size includes the terminating zero. Position 0 with POS_CHARACTER starts at the text's
    // first character.
    espeak_ERROR status = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, flags, nullptr, nullptr);
    current = nullptr;
    // This is checked before the status, so a stop by the Sink reports Stopped whatever status the
    // library returned.
    if (utterance.stopped) return Result::Stopped;
    return status == EE_OK ? Result::Done : Result::Failed;
}

}  // namespace oralix
