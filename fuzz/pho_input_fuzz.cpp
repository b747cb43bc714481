// The engine's phone input: any bytes are parsed into lines the same way whole or cut in two,
// every phone taken keeps the bounds the engine relies on, and the engine (in no-error mode, on
// a small made-up voice) makes exactly as many samples as the durations it took, the same
// whether the input came whole or in two pieces, with its silences silent.
#include <cmath>

#include "fuzz/fuzz_check.h"
#include "psola/engine.h"
#include "psola/synthesis_check.h"
#include "tests/psola/made_up_voice.h"

using namespace oralix;

namespace {

// Longer inputs are parsed but not synthesized, to keep each run short.
constexpr double kLongestSynthesisMs = 3000;

const VoiceFile& phoFuzzVoice() {
    static const VoiceFile voice = [] {
        std::string reason;
        return VoiceFile::parse(madeUpVoiceBytes(madeUpPhones()), reason).value();
    }();
    return voice;
}

std::vector<int16_t> phoFuzzSamples(std::string_view first, std::string_view second) {
    PsolaEngine engine(phoFuzzVoice());
    fuzz::check(engine.init() == 0, "the made-up voice starts");
    engine.setNoError(true);
    std::vector<int16_t> samples(997);
    std::vector<int16_t> out;
    for (std::string_view piece : {first, second}) {
        engine.write(piece);
        while (size_t n = engine.read(samples.data(), samples.size())) out.insert(out.end(), samples.begin(), samples.begin() + n);
    }
    engine.flush();
    while (size_t n = engine.read(samples.data(), samples.size())) out.insert(out.end(), samples.begin(), samples.begin() + n);
    double endMs = engine.pitch().endMs();
    fuzz::check(out.size() == static_cast<size_t>(std::llround(endMs * 16)), "as many samples as the durations make");
    fuzz::check(checkSynthesis(engine, phoFuzzVoice(), out).silencesSilent, "silences are silent");
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = fuzz::asText(data, size);
    size_t cut = size == 0 ? 0 : data[0] % (size + 1);

    std::vector<NumberedPhoLine> whole, pieces;
    PhoParser a, b;
    a.write(text, whole);
    a.endLine(whole);
    b.write(text.substr(0, cut), pieces);
    b.write(text.substr(cut), pieces);
    b.endLine(pieces);
    fuzz::check(whole == pieces, "the same lines whole or in two pieces");

    double totalMs = 0;
    for (const NumberedPhoLine& line : whole) {
        if (line.line.kind == PhoLine::Kind::Error) fuzz::check(!line.line.reason.empty(), "a refused line has a reason");
        if (line.line.kind != PhoLine::Kind::Phone) continue;
        const Phone& phone = line.line.phone;
        fuzz::check(!phone.name.empty() && phone.name.size() <= kMaxPhoneName, "a phone has a name of bounded length");
        fuzz::check(phone.durationMs > 0 && phone.durationMs <= kMaxPhoneMs, "a duration within bounds");
        for (size_t i = 0; i < phone.targets.size(); ++i) {
            const PitchTarget& t = phone.targets[i];
            fuzz::check(t.position >= 0 && t.position <= 100 && t.hertz > 0 && t.hertz < kMaxPitchHz, "a target within bounds");
            fuzz::check(i == 0 || t.position >= phone.targets[i - 1].position, "targets in order");
        }
        totalMs += phone.durationMs;
    }
    if (totalMs > kLongestSynthesisMs) return 0;
    fuzz::check(phoFuzzSamples(text, {}) == phoFuzzSamples(text.substr(0, cut), text.substr(cut)),
                "the same samples whole or in two pieces");
    return 0;
}
