// espeak-ng's voices in the users' numbering, and its synthesis as blocks.
#include "voices/espeak_voices.h"

#include "base/cp1252.h"
#include "voices/espeak_server.h"

namespace oralix {

// One pass per rank keeps the library's order within each rank. For example, en, pt, pt-br becomes
// pt-br, pt, en. Identifiers are returned, as setVoice takes them.
std::vector<std::string> voicesPortugueseFirst(const std::vector<EspeakVoiceInfo>& voices) {
    // Rank 0: Brazilian Portuguese; 1: any other Portuguese; 2: the rest. Stable within a rank.
    auto rank = [](const EspeakVoiceInfo& v) {
        if (v.language == "pt-br") return 0;
        return v.language == "pt" || v.language.starts_with("pt-") ? 1 : 2;
    };
    std::vector<std::string> ordered;
    for (int r = 0; r < 3; ++r)
        for (const EspeakVoiceInfo& v : voices)
            if (rank(v) == r) ordered.push_back(v.identifier);
    return ordered;
}

// The events are dropped. Only Result::Failed counts as a refusal; every other result is treated
// as spoken.
bool EspeakVoices::speak(std::string_view utf8, const Sink& sink) {
    auto result = espeak_.speak(utf8, [&](const int16_t* samples, size_t count, const std::vector<EspeakEvent>&) {
        return sink(samples, count);
    });
    return result != EspeakSynthesis::Result::Failed;
}

// On failure the error text is converted from UTF-8 for the Windows-1252 report, and the caller
// gets nullptr.
std::unique_ptr<SpeechServer> makeEspeakServer(AudioOutput& output, FailureReport& failures) {
    std::string error;
    EspeakSynthesis* espeak = EspeakSynthesis::instance(error);
    if (!espeak) {
        failures.report("espeak-ng", "O espeak-ng n\xE3o p\xF4" "de come\xE7" "ar (" + utf8ToCp1252(error) + "); a fala segue com a voz interna.");
        return nullptr;
    }
    return std::make_unique<EspeakServer>(std::make_unique<EspeakVoices>(*espeak), output, failures);
}

}  // namespace oralix
