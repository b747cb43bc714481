/*
 * Runs the whole check: reads and parses the voice, reads the phone input from a file or standard
 * input, synthesizes it with a PsolaEngine, writes the samples as a wave when asked, then prints
 * checkSynthesis's tables and totals. Any failure to read, parse, start, synthesize or write goes
 * to io.err and returns 2 before the report is printed; otherwise the report decides between 0 and
 * 1.
 */
#include "psola/check_tool.h"

#include <cstdio>
#include <iostream>
#include <iterator>
#include <optional>

#include "base/little_endian.h"
#include "base/wave_file.h"
#include "psola/synthesis_check.h"
#include "psola/voice_file.h"

namespace oralix {

namespace {

// Formats with a fixed number of decimals, as fixed(12.345, 1) gives "12.3"; snprintf cuts the
// text to the buffer instead of overrunning it.
std::string fixed(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// A complete wave file: the header for 16 kHz 16-bit mono with a data size of two bytes per sample
// (1000 samples give 2000), then each sample little-endian.
std::string waveOf(const std::vector<int16_t>& samples) {
    std::string bytes = pcmWaveHeader(kPsolaSampleRate, 16, 1, static_cast<uint32_t>(samples.size() * 2));
    for (int16_t s : samples) appendLe16(bytes, static_cast<uint16_t>(s));
    return bytes;
}

}  // namespace

int runPsolaCheck(const std::vector<std::string>& args, const CheckToolIo& io) {
    std::vector<std::string> paths;
    std::string wavePath;
    bool noError = false;
    // "--wav" takes the next argument as its file; as the last argument it has none and falls to
    // the usage error, as do any other option and a third path. The first path is the voice, the
    // second the input.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--wav" && i + 1 < args.size())
            wavePath = args[++i];
        else if (args[i] == "--no-error")
            noError = true;
        else if (args[i].rfind("--", 0) == 0 || paths.size() == 2) {
            io.err << "usage: psola_check VOICE [INPUT|-] [--wav FILE] [--no-error]\n";
            return 2;
        } else
            paths.push_back(args[i]);
    }
    if (paths.empty()) {
        io.err << "usage: psola_check VOICE [INPUT|-] [--wav FILE] [--no-error]\n";
        return 2;
    }
    std::string bytes, error;
    if (!io.readFile(paths[0], bytes, error)) {
        io.err << "psola_check: " << paths[0] << ": " << error << "\n";
        return 2;
    }
    std::optional<VoiceFile> voice = VoiceFile::parse(bytes, error);
    if (!voice) {
        io.err << "psola_check: " << paths[0] << ": " << error << "\n";
        return 2;
    }
    std::string input;
    // Without an input path, or with "-", all of standard input up to its end is the input.
    if (paths.size() < 2 || paths[1] == "-")
        input.assign(std::istreambuf_iterator<char>(io.in), std::istreambuf_iterator<char>());
    else if (!io.readFile(paths[1], input, error)) {
        io.err << "psola_check: " << paths[1] << ": " << error << "\n";
        return 2;
    }

    PsolaEngine engine(*voice);
    // init refuses a voice whose default pitch is not positive and below the engine's maximum.
    if (engine.init() != 0) {
        io.err << "psola_check: the voice cannot be used\n";
        return 2;
    }
    // As the front end runs it: a diphone the voice lacks is silence instead of an error.
    engine.setNoError(noError);
    std::vector<int16_t> samples = synthesizeAll(engine, input);
    // Checked once, after the whole input: each refused line overwrites the error before it, so
    // the last one is reported.
    if (engine.lastError() != 0) {
        io.err << "psola_check: " << engine.lastErrorText() << "\n";
        return 2;
    }
    // The wave is written before the check, so it is there to listen to even when the check fails.
    if (!wavePath.empty() && !io.writeFile(wavePath, waveOf(samples), error)) {
        io.err << "psola_check: " << wavePath << ": " << error << "\n";
        return 2;
    }

    SynthesisCheck check = checkSynthesis(engine, *voice, samples);
    io.out << "phone  requested ms  produced ms\n";
    for (const PhoneCheck& p : check.phones)
        io.out << p.name << "  " << fixed(p.requestedMs, 1) << "  " << fixed(p.producedMs, 1) << (p.outside ? "  OUTSIDE" : "")
               << "\n";
    io.out << "target  at ms  requested Hz  expected Hz  measured Hz\n";
    for (const TargetCheck& t : check.targets)
        io.out << check.phones[t.phone].name << "  " << fixed(t.ms, 1) << "  " << fixed(t.requestedHz, 1) << "  "
               << fixed(t.expectedHz, 1) << "  " << (t.measured ? fixed(t.measuredHz, 1) : "too short") << (t.glide ? "  glide" : "") << (t.outside ? "  OUTSIDE" : "") << "\n";
    io.out << "samples: " << samples.size() << (check.lengthMatches ? " (as the durations make)" : " (NOT as the durations make)")
           << "\n";
    io.out << "phones outside max(15 ms, 10 %): " << check.phonesOutside << " of " << check.phones.size()
           << "; worst " << fixed(check.worstDurationMs, 2) << " ms\n";
    io.out << "targets outside max(3 Hz, 2 %) (5 % on glides): " << check.targetsOutside << " of " << check.targets.size()
           << "; worst " << fixed(check.worstPitchHz, 2) << " Hz; too short to measure: " << check.targetsUnmeasured << "\n";
    io.out << "clipped samples: " << check.clippedSamples << "\n";
    io.out << "silences silent: " << (check.silencesSilent ? "yes" : "no") << "\n";
    // Targets too short to measure are reported but do not fail the check; every other count must
    // be zero and both flags true.
    bool good = check.lengthMatches && check.phonesOutside == 0 && check.targetsOutside == 0 && check.clippedSamples == 0 &&
                check.silencesSilent;
    return good ? 0 : 1;
}

}  // namespace oralix
