// The natural voice as a speaker of whole sentences for voice_joins --natural.
#include "natural_voice_sentences.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "base/cp1252.h"
#include "frontend/front_end.h"
#include "frontend/letter_rules.h"
#include "frontend/lines_only.h"
#include "psola/synthesis_check.h"
#include "psola/voice_file.h"

namespace oralix {

namespace {

// Holds everything the speaker needs in one object that the speaker's lambda owns. The front end
// refers to linesOnly and output, so they must live as long as it does.
struct NaturalVoiceRig {
    frontend::FrontEndRules rules;
    frontend::LinesOnlyEngine linesOnly;  // the front end makes the lines, the engine below speaks them
    frontend::NoOutput output;
    std::string message;  // the front end's last message (a data file it could not use)
    std::string missing;  // the first data file that could not be read
    std::unique_ptr<frontend::FrontEnd> frontEnd;
    std::optional<VoiceFile> voice;
    std::unique_ptr<PsolaEngine> engine;
};

// Converts milliseconds to the nearest sample index: ms × kPsolaSampleRate / 1000, rounded.
size_t sampleAtMs(double ms) { return static_cast<size_t>(std::llround(ms * kPsolaSampleRate / 1000.0)); }

// Where two diphones meet (each phone's centre), both edges of each silence, and the edges of
// the utterance, in order and once each.
std::vector<size_t> joinsOf(const std::vector<PlacedPhone>& phones, size_t length) {
    // The utterance's two edges are always present. A silence adds both of its edges. Any other
    // phone adds a point only when it has a split, at startMs + intoMs. Sorting and removing
    // duplicates keeps each point once, since a silence edge can fall on 0, on length, or on
    // another point.
    std::vector<size_t> joins{0, length};
    for (const PlacedPhone& p : phones) {
        if (p.phone.name == "_") {
            joins.push_back(sampleAtMs(p.startMs));
            joins.push_back(sampleAtMs(p.startMs + p.phone.durationMs));
        } else if (p.split) {
            joins.push_back(sampleAtMs(p.startMs + p.split->intoMs));
        }
    }
    std::sort(joins.begin(), joins.end());
    joins.erase(std::unique(joins.begin(), joins.end()), joins.end());
    return joins;
}

}  // namespace

bool openNaturalVoiceSentences(Files& files, const std::string& folder, NaturalSpeaker& speaker, std::string& failure) {
    auto rig = std::make_shared<NaturalVoiceRig>();
    std::string bytes, error;
    const std::string voicePath = folder + "/br4";
    if (!files.readFile(voicePath, bytes, error)) {
        failure = "cannot read the natural voice " + voicePath + ": " + error;
        return false;
    }
    // parse gives an empty result on failure, and error holds the reason.
    rig->voice = VoiceFile::parse(bytes, error);
    if (!rig->voice) {
        failure = "the natural voice " + voicePath + " cannot be used: " + error;
        return false;
    }
    rig->engine = std::make_unique<PsolaEngine>(*rig->voice);
    // A negative init result is reported as a voice with no default pitch.
    if (rig->engine->init() < 0) {
        failure = "the natural voice " + voicePath + " has no default pitch";
        return false;
    }
    rig->engine->setNoError(true);

    // The hooks are stored inside the front end, which the rig owns. Capturing the shared pointer
    // there would make the rig own itself and never be freed, so a raw pointer is captured
    // instead.
    NaturalVoiceRig* r = rig.get();
    frontend::FrontEndHooks hooks = frontend::fileHooks(r->rules, [&files, r](const std::string& path) -> std::optional<std::string> {
        std::string text, readError;
        if (files.readFile(path, text, readError)) return text;
        // Only the first unreadable file is kept, so a later failure does not hide the one that
        // started the trouble.
        if (r->missing.empty()) r->missing = path + " (" + readError + ")";
        return std::nullopt;
    });
    hooks.showMessage = [r](const std::string& message) { r->message = message; };
    r->frontEnd = std::make_unique<frontend::FrontEnd>(r->linesOnly, r->output, hooks);
    const std::string base = folder + "/portug";
    frontend::FrontEndPaths paths{voicePath, base + ".nrl", base + ".exc", base + ".abr", base + ".pro", base + ".dfn"};
    if (!r->frontEnd->open(paths, 0, 0)) {
        failure = "cannot open the natural voice's front end in " + folder + ": " +
                  (!r->missing.empty() ? "cannot read " + r->missing : r->message);
        return false;
    }

    speaker = [rig](const std::string& sentence, NaturalSentence& spoken, std::string& speakError) {
        // Cleared before each sentence because any message counts as a failure, even when speak
        // returns true. A message left from the previous sentence would otherwise fail this one.
        rig->message.clear();
        if (!rig->frontEnd->speak(utf8ToCp1252(sentence)) || !rig->message.empty()) {
            speakError = "the front end failed" + (rig->message.empty() ? std::string() : ": " + rig->message);
            return false;
        }
        std::string input;
        // The front end's lines are joined with \r\n into one input for the engine.
        for (const std::string& line : rig->frontEnd->lastLines()) input += line + "\r\n";
        PsolaEngine& engine = *rig->engine;
        // Reset before each sentence so that nothing from the previous sentence carries into this
        // one.
        engine.reset();
        std::vector<int16_t> samples = synthesizeAll(engine, input);
        if (engine.lastError() != 0) {
            speakError = "the engine refused a line: " + engine.lastErrorText();
            return false;
        }
        SynthesisCheck check = checkSynthesis(engine, *rig->voice, samples);
        spoken.sound.rate = kPsolaSampleRate;
        spoken.sound.samples.clear();
        // Scales by 1/32768, so -32768 becomes -1.0 and 32767 becomes just under 1.0.
        for (int16_t s : samples) spoken.sound.samples.push_back(s / 32768.0);
        spoken.joins = joinsOf(engine.phones(), samples.size());
        spoken.phones = check.phones.size();
        spoken.phonesOutside = check.phonesOutside;
        spoken.targets = check.targets.size();
        spoken.targetsOutside = check.targetsOutside;
        spoken.targetsUnmeasured = check.targetsUnmeasured;
        spoken.worstDurationMs = check.worstDurationMs;
        spoken.worstPitchHz = check.worstPitchHz;
        spoken.clippedSamples = check.clippedSamples;
        // Silences count as silent only if the length also matches.
        spoken.silencesSilent = check.silencesSilent && check.lengthMatches;
        return true;
    };
    return true;
}

}  // namespace oralix
