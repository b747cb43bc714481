// The join check: the sentences, the click and level measures, espeak-ng through the process
// starter, and the voice_joins command around them.
#include "synth/voice_joins.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <optional>

#include "base/cp1252.h"
#include "base/text.h"
#include "base/wave_file.h"
#include "platform/files.h"
#include "synth/diphone_synth.h"
#include "synth/tool_synth.h"

namespace oralix {

namespace {

// Margin, on the -1..1 scale, by which a join's step must exceed every nearby step to count as a
// click: 2/128 is about 0.0156.
constexpr double kClickFloor = 2.0 / 128;   // two 8-bit levels: steps of the dither noise
// Level difference between two consecutive sounding frames that counts as a jump: frames at -20 dB
// and then -35 dB differ by 15, which is a jump.
constexpr double kJumpDb = 12;
// Cut-off used by bringToBand, which filters only rates above 2 * 5000 + 1025 = 11025. Sound at
// 11025 Hz passes untouched, while 16000 or 22050 Hz is low-passed.
constexpr int kBandHz = 5000;               // the built-in voice's band (11,025 Hz samples)

// Keeps every sample the synthesizer plays, in order.
struct VoiceJoinsSink : WaveSink {
    // Skips the first DiphoneSynth::kHeaderSize bytes of each wave and maps every unsigned 8-bit
    // byte b to (b - 128) / 128: 0 gives -1, 128 gives 0 and 255 gives 0.9921875. Always returns
    // true.
    bool playWave(std::string_view wave) override {
        for (size_t i = DiphoneSynth::kHeaderSize; i < wave.size(); ++i)
            samples.push_back((static_cast<unsigned char>(wave[i]) - 128) / 128.0);
        return true;
    }
    // Grows across playWave calls until the speaker lambda clears it at the start of each
    // sentence.
    std::vector<double> samples;
};

// Two decimals for the report: 3.14159 gives "3.14".
std::string fixed2(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// A low-pass windowed-sinc filter (Hamming, 63 taps) at the cut-off frequency.
std::vector<double> lowPass(const std::vector<double>& in, int rate, int cutoff) {
    // The taps are centred on index 31. fc is the cut-off as a fraction of the sample rate, so
    // 5000 Hz at 22050 Hz gives about 0.227.
    constexpr int kTaps = 63;
    const double fc = static_cast<double>(cutoff) / rate;
    std::vector<double> h(kTaps);
    double sum = 0;
    for (int i = 0; i < kTaps; ++i) {
        int m = i - kTaps / 2;
        // At the centre tap the sinc takes its limit 2 * fc. Elsewhere it is sin(2π fc m) / (π m).
        double sinc = m == 0 ? 2 * fc : std::sin(2 * std::numbers::pi * fc * m) / (std::numbers::pi * m);
        // The Hamming weight 0.54 - 0.46 cos(2πi / 62) tapers the ends of the sinc toward 0.08.
        h[static_cast<size_t>(i)] = sinc * (0.54 - 0.46 * std::cos(2 * std::numbers::pi * i / (kTaps - 1)));
        sum += h[static_cast<size_t>(i)];
    }
    // Scaling the taps to sum to 1 gives unit gain at zero frequency, so a constant input comes
    // out unchanged away from the edges.
    for (double& v : h) v /= sum;
    std::vector<double> out(in.size());
    auto n = static_cast<long>(in.size());
    // Each tap is placed around its own output sample, so the output is not delayed against the
    // input. Samples past either end count as zero, so the first and last 31 outputs lean toward
    // zero.
    for (long k = 0; k < n; ++k) {
        double acc = 0;
        for (int i = 0; i < kTaps; ++i) {
            long j = k + i - kTaps / 2;
            if (j >= 0 && j < n) acc += h[static_cast<size_t>(i)] * in[static_cast<size_t>(j)];
        }
        out[static_cast<size_t>(k)] = acc;
    }
    return out;
}

// Sounds sampled faster than the built-in voice are brought to its band before their levels are
// measured, so that every voice is measured alike.
void bringToBand(MeasuredSound& sound) {
    // 11025-rate sound (2 * 5000 + 1025) stays as it is. Anything faster is filtered in place.
    if (sound.rate > 2 * kBandHz + 1025) sound.samples = lowPass(sound.samples, sound.rate, kBandHz);
}

}  // namespace

// Built once on first call as a function-local static, so the returned reference stays valid for
// the whole program.
const std::vector<std::string>& joinCheckSentences() {
    static const std::vector<std::string> sentences = {
        "Bom dia, tudo bem com voc\xC3\xAA?",
        "Eu vou ao mercado comprar p\xC3\xA3o e leite.",
        "A reuni\xC3\xA3o foi adiada para amanh\xC3\xA3 \xC3\xA0s tr\xC3\xAAs horas.",
        "Por favor, feche a porta quando sair.",
        "O \xC3\xB4nibus chegou atrasado hoje de manh\xC3\xA3.",
        "Voc\xC3\xAA pode me ajudar a encontrar o arquivo?",
        "Minha irm\xC3\xA3 trabalha num hospital perto de casa.",
        "Est\xC3\xA1 chovendo muito e eu esqueci o guarda-chuva.",
        "Quanto custa este livro de receitas?",
        "N\xC3\xB3s vamos viajar para a praia no fim de semana.",
        "O computador n\xC3\xA3o liga desde ontem \xC3\xA0 noite.",
        "Preciso pagar a conta de luz at\xC3\xA9 sexta-feira.",
        "As crian\xC3\xA7" "as brincam no parque depois da escola.",
        "Obrigado pela ajuda, foi muito gentil da sua parte.",
        "O m\xC3\xA9" "dico disse que eu preciso descansar mais.",
        "Pode repetir o n\xC3\xBAmero do telefone, por favor?",
        "A comida do restaurante estava deliciosa.",
        "Vamos tomar um caf\xC3\xA9 na padaria da esquina.",
        "Meu pai gosta de ler o jornal todas as manh\xC3\xA3s.",
        "Desligue o computador antes de sair do escrit\xC3\xB3rio.",
    };
    return sentences;
}

size_t countClicks(const MeasuredSound& sound, const std::vector<size_t>& joins) {
    const auto& x = sound.samples;
    const size_t n = x.size();
    // Three milliseconds in whole samples, using integer division: 33 at 11025 Hz and 48 at 16000
    // Hz.
    const size_t window = static_cast<size_t>(sound.rate) * 3 / 1000;
    // The step into sample i (silence before the first and after the last).
    auto stepInto = [&](size_t i) {
        // The bounds checks make i == n read the step from the last sample down to silence, and i
        // == 0 read the step up from silence.
        double before = i > 0 && i - 1 < n ? x[i - 1] : 0.0;
        double at = i < n ? x[i] : 0.0;
        return std::fabs(at - before);
    };
    size_t clicks = 0;
    for (size_t p : joins) {
        // Joins past the end are skipped. p == n is kept, because it measures the fall into
        // silence after the last sample.
        if (p > n) continue;
        double around = 0;
        size_t from = p > window ? p - window : 0;
        // Scans window samples on each side of the join, clamped to 0..n and leaving out p itself.
        // With p = 100 and window = 33, that is 67..133.
        for (size_t i = from; i <= std::min(n, p + window); ++i)
            if (i != p) around = std::max(around, stepInto(i));
        // If the largest nearby step is 0.05, a join step of 0.08 exceeds 0.0656 and counts as a
        // click, while 0.06 does not.
        if (stepInto(p) > around + kClickFloor) ++clicks;
    }
    return clicks;
}

LevelJumps measureLevelJumps(const MeasuredSound& sound, double rangeDb) {
    LevelJumps r;
    // Ten milliseconds in whole samples: 110 at 11025 Hz and 160 at 16000 Hz. A rate below 100
    // gives 0 and an empty result.
    const auto frame = static_cast<size_t>(sound.rate / 100);
    if (frame == 0) return r;
    std::vector<double> levels;
    // Only whole frames are measured. A trailing partial frame is dropped.
    for (size_t at = 0; at + frame <= sound.samples.size(); at += frame) {
        double energy = 0;
        for (size_t i = at; i < at + frame; ++i) energy += sound.samples[i] * sound.samples[i];
        energy /= static_cast<double>(frame);
        // Mean square becomes decibels. An all-zero frame gets -1000 rather than the log of zero.
        levels.push_back(energy > 0 ? 10 * std::log10(energy) : -1000);
    }
    if (levels.empty()) return r;
    // Sounding is judged against the loudest frame, so that the measure does not depend on how
    // loud a voice is.
    const double floor = *std::max_element(levels.begin(), levels.end()) - rangeDb;
    // With the loudest frame at -10 dB and rangeDb 30, the floor is -40. A frame at -45 is neither
    // timed nor compared.
    for (size_t k = 0; k < levels.size(); ++k) {
        if (levels[k] < floor) continue;
        r.soundingSeconds += 0.01;
        // A jump needs both frames at or above the floor, so a rise out of quiet frames never
        // counts. -30 then -15 differ by 15 > 12, which is one jump.
        if (k > 0 && levels[k - 1] >= floor && std::fabs(levels[k] - levels[k - 1]) > kJumpDb) ++r.jumps;
    }
    return r;
}

bool measuredSoundOfWave(std::string_view waveBytes, MeasuredSound& out, std::string& reason) {
    WaveView wave;
    if (!parseWave(waveBytes, wave, reason)) return false;
    const auto& layout = wave.layout;
    // Only 8- and 16-bit samples are converted. The reason text is in Portuguese, like the other
    // user-facing text.
    if (layout.bits != 8 && layout.bits != 16) {
        reason = "amostras de " + decimal(layout.bits) + " bits";
        return false;
    }
    const size_t bytes = static_cast<size_t>(layout.bits / 8);
    // stride spans one sample of every channel. Reading only s[0..bytes) at each stride keeps the
    // first channel: 16-bit stereo has stride 4.
    const size_t stride = bytes * static_cast<size_t>(layout.channels);
    out.rate = layout.rate;
    out.samples.clear();
    for (size_t at = 0; at + stride <= wave.samples.size(); at += stride) {
        const char* s = wave.samples.data() + at;
        // 8-bit samples are unsigned around 128. 16-bit ones are signed little-endian divided by
        // 32768, so -32768 maps to -1.
        if (bytes == 1) out.samples.push_back((static_cast<unsigned char>(s[0]) - 128) / 128.0);
        else out.samples.push_back(static_cast<int16_t>(static_cast<unsigned char>(s[0]) | (static_cast<unsigned char>(s[1]) << 8)) / 32768.0);
    }
    // Filtered here so that espeak-ng's levels are taken in the same band as those of the built-in
    // voice.
    bringToBand(out);
    return true;
}

EspeakSpeaker systemEspeakSpeaker() {
    // The sentence on its input, the wave (of unknown length: a streamed header) on its output.
    return [](const std::string& sentence, std::string& wave, std::string& error) {
        // Asks for the pt-br voice with the wave written to standard output. runEspeakNg's success
        // and error pass straight through.
        return runEspeakNg({"-v", "pt-br", "--stdout"}, sentence, wave, error);
    };
}

namespace {

// Our sound as a wave to listen to: 8 bits for the built-in voice, 16 for the natural one.
std::string waveOfSound(const MeasuredSound& sound, int bits) {
    // Callers pass 8 or 16 only.
    const size_t bytes = static_cast<size_t>(bits / 8);
    // The data size in the header is sample count times bytes per sample, since the wave is mono.
    std::string wave = pcmWaveHeader(sound.rate, bits, 1, static_cast<uint32_t>(sound.samples.size() * bytes));
    for (double v : sound.samples) {
        if (bits == 8) {
            // This inverts playWave's mapping. 1.0 rounds to 128, is clamped to 127 and stored as
            // 255, while -1.0 is stored as 0.
            wave += static_cast<char>(std::clamp(static_cast<int>(std::lround(v * 128)), -128, 127) + 128);
        } else {
            // Clamped to the 16-bit range and written low byte first, as little-endian wave data
            // requires.
            auto s = static_cast<int16_t>(std::clamp(std::lround(v * 32768), -32768L, 32767L));
            wave += static_cast<char>(s & 0xFF);
            wave += static_cast<char>((s >> 8) & 0xFF);
        }
    }
    return wave;
}

// The engine's figures for one sentence, or for all of them.
void addNatural(NaturalSentence& total, const NaturalSentence& one) {
    // Counts add up and the worst figures take the maximum. silencesSilent is ANDed, so a single
    // sentence that is not silent makes the total not silent.
    total.phones += one.phones;
    total.phonesOutside += one.phonesOutside;
    total.targets += one.targets;
    total.targetsOutside += one.targetsOutside;
    total.targetsUnmeasured += one.targetsUnmeasured;
    total.worstDurationMs = std::max(total.worstDurationMs, one.worstDurationMs);
    total.worstPitchHz = std::max(total.worstPitchHz, one.worstPitchHz);
    total.clippedSamples += one.clippedSamples;
    total.silencesSilent = total.silencesSilent && one.silencesSilent;
}

std::string naturalFigures(const NaturalSentence& n) {
    return "phones outside " + decimal(n.phonesOutside) + "/" + decimal(n.phones) + " (worst " +
           fixed2(n.worstDurationMs) + " ms); targets outside " + decimal(n.targetsOutside) + "/" +
           decimal(n.targets) + ", " + decimal(n.targetsUnmeasured) + " unmeasured (worst " +
           fixed2(n.worstPitchHz) + " Hz); clipped samples " + decimal(n.clippedSamples) + "; silences " +
           (n.silencesSilent ? "silent" : "NOT silent");
}

}  // namespace

int runVoiceJoinsTool(const std::vector<std::string>& args, Files& files, std::string_view defaultSoundFolder,
                      const EspeakSpeaker& espeak, std::ostream& out, std::ostream& err,
                      const NaturalVoiceChoice& natural) {
    // Left unset when --data is absent, so each voice falls back to its own default folder.
    std::optional<std::string> data;
    std::string espeakWaves, ourWaves;
    bool naturalVoice = false;
    // Defaults to every sentence. --first can only lower it.
    size_t first = joinCheckSentences().size();
    double range = kSoundingRangeDb;
    auto usage = [&err] {
        err << "usage: voice_joins [--natural] [--data FOLDER] [--espeak-wav DIR] [--our-wav DIR] [--first N] "
               "[--range DB]\n";
        return 2;
    };
    // --natural takes no value. Every other option needs one after it, so a trailing option
    // without a value returns the usage error 2.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--natural") {
            naturalVoice = true;
            continue;
        }
        if (i + 1 >= args.size()) return usage();
        if (args[i] == "--data") {
            data = args[++i];
        } else if (args[i] == "--espeak-wav") {
            espeakWaves = args[++i];
        } else if (args[i] == "--our-wav") {
            ourWaves = args[++i];
        } else if (args[i] == "--range") {
            auto n = toInteger(args[++i]);
            // --range must be a whole number from 1 to 90 dB.
            if (!n || *n < 1 || *n > 90) return usage();
            range = *n;
        } else if (args[i] == "--first") {
            auto n = toInteger(args[++i]);
            // --first must lie between 1 and the number of sentences.
            if (!n || *n < 1 || static_cast<size_t>(*n) > first) return usage();
            first = static_cast<size_t>(*n);
        } else {
            return usage();
        }
    }
    // Our voice speaks a sentence into `spoken`: its samples and joins (and, for the natural
    // voice, the engine's figures).
    NaturalSpeaker speak;
    // The sink and the join vector live in this function, so the references captured below stay
    // valid for the whole sentence loop.
    VoiceJoinsSink sink;
    std::unique_ptr<ToolSynth> builtIn;
    std::vector<size_t> builtInJoins;
    std::string failure;
    if (naturalVoice) {
        // An empty opener means no natural voice is available, and the tool exits with 2.
        if (!natural.open) {
            err << "voice_joins: the natural voice is not part of this program\n";
            return 2;
        }
        if (!natural.open(files, data.value_or(natural.defaultFolder), speak, failure)) {
            err << "voice_joins: " << failure << '\n';
            return 2;
        }
    } else {
        // The ToolSynth plays into sink. It must start before its synth is used.
        builtIn = std::make_unique<ToolSynth>(files, data.value_or(std::string(defaultSoundFolder)), sink);
        if (!builtIn->start(failure)) {
            err << "voice_joins: " << failure << '\n';
            return 2;
        }
        DiphoneSynth& synth = builtIn->synth();
        // Collects each join position the synth reports while it speaks, in the same order as the
        // samples it plays.
        synth.joinObserver = [&builtInJoins](size_t position) { builtInJoins.push_back(position); };
        // Clears both buffers before each sentence, converts the UTF-8 text to CP1252 for the
        // translator, then moves the samples and joins out. This speaker never reports failure.
        speak = [&synth, &sink, &builtInJoins](const std::string& sentence, NaturalSentence& spoken, std::string&) {
            sink.samples.clear();
            builtInJoins.clear();
            synth.speakPhonemes(synth.translator().translateText(utf8ToCp1252(sentence)));
            spoken.sound = MeasuredSound{std::move(sink.samples), kSpeechRate};
            spoken.joins = std::move(builtInJoins);
            return true;
        };
    }
    // Totals over every sentence spoken.
    size_t clicks = 0, joinCount = 0;
    LevelJumps ours, theirs;
    NaturalSentence engineTotal;
    // Starts true. The first failure of live espeak-ng turns it off for the remaining sentences.
    bool espeakMeasured = true;
    std::string espeakProblem;
    for (size_t k = 0; k < first; ++k) {
        const std::string& sentence = joinCheckSentences()[k];
        NaturalSentence spoken;
        std::string error;
        if (!speak(sentence, spoken, error)) {
            err << "voice_joins: cannot speak sentence " << (k + 1) << ": " << error << '\n';
            return 2;
        }
        char name[32];
        // Two-digit names, so sentence 1 is "/01.wav" and sentence 20 is "/20.wav".
        std::snprintf(name, sizeof name, "/%02zu.wav", k + 1);
        // Written only with --our-wav, and before any filtering, so the file holds the voice's own
        // samples.
        if (!ourWaves.empty() && !files.writeFileAtomic(ourWaves + name, waveOfSound(spoken.sound, naturalVoice ? 16 : 8), error)) {
            err << "voice_joins: cannot write " << ourWaves << name << ": " << error << '\n';
            return 2;
        }
        // Clicks are counted on the unfiltered samples, where the join positions apply. Levels are
        // measured only after bringToBand, just as espeak-ng's wave is filtered in
        // measuredSoundOfWave.
        size_t c = countClicks(spoken.sound, spoken.joins);
        bringToBand(spoken.sound);
        LevelJumps l = measureLevelJumps(spoken.sound, range);
        clicks += c;
        joinCount += spoken.joins.size();
        ours.add(l);
        out << (k + 1) << ". " << sentence << "\n   ours: " << spoken.joins.size() << " joins, " << c << " clicks, "
            << l.jumps << " level jumps in " << fixed2(l.soundingSeconds) << " s";
        if (naturalVoice) {
            addNatural(engineTotal, spoken);
            out << "\n   engine: " << naturalFigures(spoken);
        }
        if (espeakMeasured) {
            std::string wave;
            // With --espeak-wav the wave of the same number is read. Otherwise espeak-ng is run on
            // the sentence.
            bool got = espeakWaves.empty() ? espeak(sentence, wave, error) : files.readFile(espeakWaves + name, wave, error);
            MeasuredSound theirSound;
            if (got && measuredSoundOfWave(wave, theirSound, error)) {
                LevelJumps t = measureLevelJumps(theirSound, range);
                theirs.add(t);
                out << (naturalVoice ? "\n   " : "; ") << "espeak-ng: " << t.jumps << " level jumps in "
                    << fixed2(t.soundingSeconds) << " s";
            } else if (!espeakWaves.empty()) {
                out << '\n';
                err << "voice_joins: cannot read " << espeakWaves << name << ": " << error << '\n';
                return 2;
            } else {
                // A live espeak-ng failure is not fatal. Its error is kept for the summary, and
                // espeak-ng is not asked again.
                espeakMeasured = false;
                espeakProblem = error;
            }
        }
        out << '\n';
    }
    // The summary lines follow the per-sentence lines. clicks is printed on the last line in both
    // branches below.
    out << "ours: " << joinCount << " joins, " << ours.jumps << " level jumps in " << fixed2(ours.soundingSeconds)
        << " s of sound\n";
    if (naturalVoice) out << "engine: " << naturalFigures(engineTotal) << '\n';
    if (espeakMeasured) {
        out << "espeak-ng: " << theirs.jumps << " level jumps in " << fixed2(theirs.soundingSeconds) << " s of sound\n";
        // This last line is the figure the header describes, with per-second rates from
        // LevelJumps::perSecond.
        out << "clicks: " << clicks << "; level jumps per second: ours " << fixed2(ours.perSecond()) << ", espeak-ng "
            << fixed2(theirs.perSecond()) << '\n';
    } else {
        // When espeak-ng could not be measured, the last line carries only our rate.
        out << "espeak-ng not measured: " << espeakProblem << '\n';
        out << "clicks: " << clicks << "; level jumps per second: ours " << fixed2(ours.perSecond()) << '\n';
    }
    return 0;
}

}  // namespace oralix
