// The diphone concatenation synthesizer: start and stop, chunking, unit play with the stress
// state, the fallback chain, letter sounds, silences, noise, the smoothing of joins and the
// wave buffer.
#include "synth/diphone_synth.h"

#include <cmath>
#include <cstring>

#include "base/cp1252.h"
#include "base/little_endian.h"
#include "base/text.h"
#include "base/wave_file.h"
#include "platform/file_system.h"

namespace oralix {

namespace {

constexpr const char* kDefaultLetters = "c:\\oxhome\\som\\letras";
constexpr const char* kDefaultDiphones = "c:\\oxhome\\som\\difones";

bool isUnitVowel(char c) { return c != '\0' && std::string_view("AEIOUaeiouwy").find(c) != std::string_view::npos; }
bool isUnitConsonant(char c) { return c != '\0' && std::string_view("bcdfgjklmnpqrstvxz").find(c) != std::string_view::npos; }
bool isSemivowel(char c) { return c == 'w' || c == 'y'; }
bool isQualityMark(char c) { return c == '^' || c == '~'; }
// The nearest whole number (halves away from zero), without the library call.
int rounded(double v) { return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5); }

// Mean square of 8-bit unsigned samples around their silence level.
double meanSquare(const char* samples, size_t n) {
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        int v = static_cast<unsigned char>(samples[i]) - 128;
        sum += v * v;
    }
    return sum / static_cast<double>(n);
}

bool isStressedVowel(char c) { return c != '\0' && std::string_view("AEIOU").find(c) != std::string_view::npos; }

bool endsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

std::string withBackslash(std::string s) {
    if (!s.empty() && s.back() != '\\' && s.back() != '/') s += '\\';
    return s;
}

}  // namespace

DiphoneSynth::DiphoneSynth(Files& files, WaveSink& sink, SynthEnvironment env)
    : files_(files), sink_(sink), env_(std::move(env)) {}

void DiphoneSynth::setSynthTiming(int cut, int keep, int wordPause) {
    cut_ = std::max(cut, 0);
    keep_ = std::max(keep, 0);
    wordPause_ = std::max(wordPause, 0);
}

bool DiphoneSynth::parseIndex(std::string_view bytes, std::vector<IndexEntry>& out) {
    out.clear();
    if (bytes.size() % kIndexRecord != 0) return false;
    out.reserve(bytes.size() / kIndexRecord);
    for (size_t at = 0; at < bytes.size(); at += kIndexRecord) {
        const char* r = bytes.data() + at;
        auto n = static_cast<unsigned char>(r[0]);
        if (n > 8) return false;
        IndexEntry e;
        e.name.assign(r + 1, n);
        e.length = readLe16(r + 9);
        e.offset = static_cast<int32_t>(readLe32(r + 11));
        out.push_back(std::move(e));
    }
    // Kept in byte order for the binary search even if the file was not.
    if (!std::is_sorted(out.begin(), out.end(), [](const IndexEntry& a, const IndexEntry& b) { return a.name < b.name; }))
        std::stable_sort(out.begin(), out.end(), [](const IndexEntry& a, const IndexEntry& b) { return a.name < b.name; });
    return true;
}

const DiphoneSynth::IndexEntry* DiphoneSynth::findUnit(std::string_view upperName) const {
    size_t lo = 0, hi = index_.size();
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        int c = std::string_view(index_[mid].name).compare(upperName);
        if (c == 0) return &index_[mid];
        if (c < 0) lo = mid + 1;
        else hi = mid;
    }
    return nullptr;
}

SynthEnvironment synthEnvironmentOf(const SettingsReader& settings, const DriveMap& drives) {
    return {[&settings](std::string_view section, std::string_view key) { return settings.read(section, key); },
            [&drives](std::string_view name) { return drives.settingPath(name); }};
}

int DiphoneSynth::start() {
    stop();
    auto folder = [this](std::string_view key, const char* fallback) {
        std::string name = env_.readSetting("TRADUTOR", key);
        return name.empty() ? std::string(fallback) : name;
    };
    // Without the letters folder only the units of single characters are silent: the voice
    // still speaks, and the speech core tells the user the folder is missing.
    lettersFolder_ = withBackslash(folder("dirLetras", kDefaultLetters));
    std::string diphones = folder("DIRDIFONES", kDefaultDiphones);
    diphoneFolder_ = withBackslash(diphones);
    startFailure_.clear();
    // The failure names the host's own path, which the user can look up.
    auto fail = [this](int result, std::string_view what, const std::string& name) {
        std::string path = env_.hostPath(name);
        stop();
        startFailure_ = std::string(what) + ": " + cp1252FromEither(path);
        return result;
    };
    if (!isDirectory(env_.hostPath(diphones))) return fail(kDatabaseError, "pasta de difones n\xE3o encontrada", diphones);
    std::string base = diphoneFolder_ + databaseName_;
    std::string bytes, error;
    data_ = openRandomAccess(env_.hostPath(base + ".DIF"));
    if (!data_) return fail(kDatabaseError, "arquivo de difones n\xE3o encontrado ou ileg\xEDvel", base + ".DIF");
    if (!files_.readFile(env_.hostPath(base + ".IND"), bytes, error))
        return fail(kDatabaseError, "\xEDndice de difones n\xE3o encontrado ou ileg\xEDvel", base + ".IND");
    bool ok = parseIndex(bytes, index_);
    // A unit that lies outside the data file means the pair does not belong together.
    for (const auto& e : index_) {
        if (e.offset < 0 || static_cast<uint64_t>(e.offset) + e.length > data_->size()) ok = false;
    }
    if (!ok) return fail(kDatabaseError, "\xEDndice de difones inv\xE1lido ou de outro arquivo", base + ".IND");
    if (!files_.readFile(env_.hostPath(diphoneFolder_ + "regras.rgr"), bytes, error))
        return fail(kRulesError, "regras de pron\xFAncia n\xE3o encontradas ou ileg\xEDveis", diphoneFolder_ + "regras.rgr");
    translator_.loadRulesText(bytes);
    if (!files_.readFile(env_.hostPath(diphoneFolder_ + "portug.exc"), bytes, error))
        return fail(kRulesError, "exce\xE7\xF5" "es de pron\xFAncia n\xE3o encontradas ou ileg\xEDveis", diphoneFolder_ + "portug.exc");
    translator_.loadExceptionsText(bytes);
    buffer_.assign(kBufferSize, '\0');
    fill_ = kHeaderSize;
    return kReady;
}

void DiphoneSynth::stop() {
    std::vector<char>().swap(buffer_);
    translator_.freeRules();
    translator_.clearExceptions();
    data_.reset();
    std::vector<IndexEntry>().swap(index_);
    fill_ = kHeaderSize;
}

void DiphoneSynth::speakPhonemes(std::string_view s) {
    if (!ready()) return;
    fill_ = kHeaderSize;
    stress_ = 1;
    cutShort_ = false;
    last_ = 0;
    played_ = 0;
    segment_ = 0;
    tailSize_ = 0;
    size_t pos = 0;
    while (pos < s.size() && !cutShort_) {
        std::string chunk = nextChunk(s, pos);
        playChunk(chunk, 1.0);
        if (pos < s.size() && pos >= 1 && s[pos - 1] != ' ') appendSilence(wordPause_);
    }
    fadeOutEnd();
    flush();
}

std::string DiphoneSynth::nextChunk(std::string_view s, size_t& pos) {
    if (s[pos] == '[') {
        stress_ = 1;
        ++pos;
    }
    std::string chunk;
    while (pos < s.size()) {
        char c = s[pos];
        if (c == ' ' || c == ']') break;
        if (c == '/') {
            if (chunk.size() <= 8) {
                ++pos;
                continue;
            }
            break;
        }
        if (c == '_') {
            if (chunk.size() + 2 > kMaxChunk) break;
            chunk += '_';
            ++pos;
            if (pos < s.size()) chunk += s[pos++];
            continue;
        }
        if (chunk.size() >= kMaxChunk) break;
        chunk += c;
        ++pos;
    }
    if (pos < s.size() && (s[pos] == ' ' || s[pos] == ']' || s[pos] == '/')) ++pos;
    if (chunk.size() == 2 && chunk[0] == '_') {
        switch (chunk[1]) {
        case ',': appendSilence(4000); return {};
        case '.': appendSilence(8000); return {};
        case ';': appendSilence(6000); return {};
        case ':': appendSilence(8000); return {};
        default: break;
        }
    }
    return chunk;
}

void DiphoneSynth::playChunk(const std::string& c, double x) {
    size_t L = c.size();
    if (L == 0 || cutShort_) return;
    if (L == 1) return playUnit(c, x);
    // 1-based view of the chunk, as the splitting rules are written.
    auto at = [&c](size_t i) { return c[i - 1]; };
    if (L > 2) {
        std::string_view first2 = std::string_view(c).substr(0, 2);
        if (isUnitConsonant(at(1)) && isUnitConsonant(at(2)) && first2 != "dj" && first2 != "nh" && first2 != "rr" &&
            first2 != "ks" && std::string_view(c).substr(0, 3) != "tch") {
            playUnit(c.substr(0, 1), 1.0);
            return playChunk(c.substr(1), x);
        }
        if (endsWith(c, "rr")) {
            playChunk(c.substr(0, L - 2), x);
            return playUnit("rr", x);
        }
        if (isUnitConsonant(at(L))) {
            playChunk(c.substr(0, L - 1), x);
            return playChunk(c.substr(L - 1), x);
        }
    }
    if (isSemivowel(at(L))) {
        if (L > 2 && isUnitVowel(at(L - 1))) {
            playChunk(c.substr(0, L - 1), 0.6);
            return playUnit(c.substr(L - 2), x);
        }
        if (isQualityMark(at(L - 1))) {
            if (L > 3) {
                std::string head = at(L - 1) == '~' ? c.substr(0, L - 2) + "^" : c.substr(0, L - 1);
                playChunk(head, 0.6);
                return playUnit(std::string{at(L - 2), at(L), at(L - 1)}, x);
            }
            if (L == 3) return playUnit(std::string{at(1), at(3), at(2)}, x);
            // A mark and a semivowel alone: the semivowel with its mark.
            return playUnit(std::string{at(2), at(1)}, x);
        }
    }
    if (c != "_s" && at(L) == 's') {
        playChunk(c.substr(0, L - 1), 0.7);
        return playUnit("s", x);
    }
    playUnit(c, x);
}

void DiphoneSynth::playUnit(const std::string& u, double x) {
    if (u.empty() || cutShort_) return;
    if (u[0] == '_') {
        if (u.size() < 2) return;
        std::string name = "_";
        appendDecimal(name, static_cast<unsigned char>(u[1]));
        playName(name, stress_, x);
        return;
    }
    std::string name = "$";
    bool stressed = false;
    for (char ch : u) {
        if (isStressedVowel(ch)) {
            stress_ = 2;
            stressed = true;
        }
        if (ch == '^' || ch == '~') {
            playName(name + (ch == '^' ? "CIRC" : "TIL"), stress_, x);
            name = "$";
        } else if (name.size() < kMaxUnitName) {
            name += ch;
        }
    }
    if (name != "$") playName(name, stress_, x);
    if (stressed) stress_ = 0;
}

bool DiphoneSynth::playName(const std::string& name, int t, double x) {
    if (name.empty() || cutShort_) return false;
    bool found = name[0] == '_' ? playLetterSound(name) : playDatabaseUnit(name, t, x);
    if (found) return true;
    if (name.size() <= 2) {
        if (missingUnitObserver) missingUnitObserver(name);
        appendNoise();
        return false;
    }
    char last = name.back();
    // A unit the database lacks is played through its parts when it has them.
    auto playedByParts = [&] {
        if (fallbackUnitObserver) fallbackUnitObserver(name);
    };
    if (isUnitVowel(last)) {
        playedByParts();
        playName(name.substr(0, name.size() - 1), t, 0.9 * x);
        playName(std::string("$") + last, t, x);
    } else if (endsWith(name, "CIRC") && name.size() >= 7) {
        playedByParts();
        playName(name.substr(0, name.size() - 5), t, 0.9 * x);
        playName("$" + name.substr(name.size() - 5), t, x);
    } else if (endsWith(name, "TIL")) {
        playedByParts();
        std::string b = name.substr(0, name.size() - 3);
        char bl = b.empty() ? '\0' : asciiUpperChar(b.back());
        if (bl == 'I' || bl == 'U') playName(b, t, 0.9 * x);
        else playName(b + "CIRC", 2, 0.9 * x);
        playName("$nn", 1, 0.9);
    } else if (!playByParts(name, t, x)) {
        if (missingUnitObserver) missingUnitObserver(name);
        // A database unit of which nothing could be played: a noise, so that the gap is heard
        // (a missing letter recording is told by the speech core).
        if (name[0] == '$') appendNoise();
    }
    return false;
}

bool DiphoneSynth::playByParts(const std::string& name, int t, double x) {
    if (name[0] != '$') return false;
    // The longest unit the database has from the start of the name, then the rest the same
    // way; a closing CIRC or TIL stays with its vowel.
    size_t last = name.size() - (endsWith(name, "CIRC") ? 5 : endsWith(name, "TIL") ? 4 : 1);
    for (size_t n = last; n >= 2; --n) {
        std::string head = name.substr(0, n);
        if (!unitNamed(head)) continue;
        if (fallbackUnitObserver) fallbackUnitObserver(name);
        if (lastResortUnitObserver) lastResortUnitObserver(name);
        playDatabaseUnit(head, t, 0.9 * x);
        playName("$" + name.substr(n), t, x);
        return true;
    }
    return false;
}

const DiphoneSynth::IndexEntry* DiphoneSynth::unitNamed(const std::string& name) const {
    std::string upper = name;
    for (char& c : upper) c = asciiUpperChar(c);
    return findUnit(upper);
}

bool DiphoneSynth::playDatabaseUnit(const std::string& name, int t, double x) {
    const IndexEntry* e = unitNamed(name);
    if (!e) return false;
    long n = e->length;
    if (t < 2 && name.size() > 2) {
        n = static_cast<long>(e->length) - cut_;
        if (n < keep_) n = std::min<long>(e->length, keep_);
    }
    auto count = static_cast<size_t>(std::max(0.0, static_cast<double>(n) * x + 1e-9));  // 0.6 and 0.9 are not exact
    if (count == 0 || cutShort_) return true;
    // A unit played short is read on a little further: the next piece of sound is cross-faded
    // from how it would have gone on.
    size_t want = std::min<size_t>(e->length, count + kCrossFadeSamples);
    unit_.resize(want);
    long got = data_ ? data_->readAt(static_cast<uint64_t>(e->offset), unit_.data(), want) : -1;
    if (got <= 0) return true;  // the data file ends early: the rest of the unit is missing
    auto have = static_cast<size_t>(got);
    size_t play = std::min(have, count);
    appendSegment(unit_.data(), play);
    for (size_t i = play; i < have; ++i) tail_[i - play] = static_cast<unsigned char>(unit_[i]) - 128;
    tailSize_ = have - play;
    return true;
}

bool DiphoneSynth::playLetterSound(const std::string& name) {
    std::string path = env_.hostPath(lettersFolder_ + name + ".wav");
    std::string bytes, error;
    // A missing recording is the fallback chain's business; one that is there and cannot be
    // read is told.
    if (!files_.readFile(path, bytes, error)) {
        if (files_.fileExists(path) && unreadableLetter) unreadableLetter(path, error);
        return false;
    }
    WaveView recording;
    if (!parseSpeechRecording(bytes, recording, error)) {
        if (unreadableLetter) unreadableLetter(path, error);
        return false;
    }
    if (!recording.complete && unreadableLetter) unreadableLetter(path, kWaveDataCutShort);
    size_t count = recording.samples.size() % 65536;  // the length is taken as a 16-bit value
    if (count == 0) return false;
    appendSegment(recording.samples.data(), count);
    return true;
}

void DiphoneSynth::appendSilence(int n) {
    char block[100];
    std::memset(block, 128, sizeof block);
    for (int i = 0; i < n / 100 && !cutShort_; ++i) {
        if (i == 0) appendSegment(block, sizeof block);
        else appendBytes(block, sizeof block);
    }
}

void DiphoneSynth::appendNoise() {
    std::uniform_int_distribution<int> value(88, 167);
    char samples[kNoiseSamples];
    for (char& s : samples) s = static_cast<char>(value(noise_));
    appendSegment(samples, sizeof samples);
}

void DiphoneSynth::appendBytes(const char* bytes, size_t count, std::string_view head) {
    const size_t capacity = kBufferSize - kHeaderSize - 1;
    size_t done = 0;
    while (done < count && !cutShort_) {
        makeRoom(std::min(count - done, capacity));
        if (cutShort_) return;
        size_t piece = std::min(count - done, kBufferSize - 1 - fill_);
        char* to = buffer_.data() + fill_;
        // The smoothed head stands for the first bytes.
        size_t fromHead = done < head.size() ? std::min(piece, head.size() - done) : 0;
        if (fromHead > 0) std::memcpy(to, head.data() + done, fromHead);
        std::memcpy(to + fromHead, bytes + done + fromHead, piece - fromHead);
        fill_ += piece;
        played_ += piece;
        segment_ += piece;
        done += piece;
        last_ = static_cast<unsigned char>(buffer_[fill_ - 1]) - 128;
    }
}

void DiphoneSynth::appendSegment(const char* bytes, size_t count) {
    if (count == 0 || cutShort_) return;
    if (joinObserver) joinObserver(played_);
    const size_t previous = segment_;
    segment_ = 0;
    // What is changed of each piece at its start, and at its end, is at most a quarter of it,
    // so that a short piece keeps most of its own sound.
    const size_t quarter = std::max<size_t>(count / 4, 1);
    const size_t head = std::min(kJoinSamples, quarter);
    const size_t fade = std::min({kCrossFadeSamples, quarter, tailSize_});
    // Levels on each side of the join: a step beyond 6 dB is spread over 30 ms, the louder
    // side falling (or rising) to the level of the other at the join. Silence counts as 20 dB
    // below the sound beside it, so that sound fades into and out of it.
    double tailGain = 1, riseFrom = 1;
    size_t rise = 0;
    const size_t inBuffer = std::min(previous, fill_ - kHeaderSize);
    const size_t window = std::min(kLevelWindowSamples, count);
    const size_t windowBefore = std::min(window, inBuffer);
    char* end = buffer_.data() + fill_;
    const double before = windowBefore > 0 ? meanSquare(end - windowBefore, windowBefore) : 0;
    const double after = meanSquare(bytes, window);
    const bool soundBefore = before > kSoundingMeanSquare, soundAfter = after > kSoundingMeanSquare;
    if (soundBefore || soundAfter) {
        double ratio = !soundAfter ? kSilenceRatio : !soundBefore ? 1 / kSilenceRatio : std::sqrt(after / before);
        if (ratio < kLevelStepRatio) {
            size_t n = std::min({kLevelRampSamples, previous / 4, inBuffer});
            char* ramp = end - n;
            // The gain falls by the same factor each sample (evenly in dB), to the ratio.
            const double factor = n > 0 ? std::pow(ratio, 1.0 / static_cast<double>(n)) : 1;
            double g = 1;
            for (size_t k = 0; k < n; ++k) {
                char& c = ramp[k];
                g *= factor;
                c = static_cast<char>(rounded((static_cast<unsigned char>(c) - 128) * g) + 128);
            }
            if (n > 0) last_ = static_cast<unsigned char>(end[-1]) - 128;
            tailGain = ratio;
        } else if (ratio > 1 / kLevelStepRatio) {
            rise = std::min(kLevelRampSamples, count / 4);
            riseFrom = 1 / ratio;
        }
    }
    const size_t changed = std::max({head, fade, rise});
    double smoothed[kLevelRampSamples];
    const double riseFactor = rise > 0 ? std::pow(1 / riseFrom, 1.0 / static_cast<double>(rise)) : 1;
    double g = riseFrom;
    for (size_t i = 0; i < changed; ++i) {
        smoothed[i] = static_cast<unsigned char>(bytes[i]) - 128;
        if (i < rise) {
            smoothed[i] *= g;
            g *= riseFactor;
        }
    }
    // Cross-fade from the rest of a cut unit: its waveform goes on under the new one.
    for (size_t i = 0; i < fade; ++i) {
        double w = static_cast<double>(i + 1) / static_cast<double>(fade + 1);
        smoothed[i] = tail_[i] * tailGain * (1 - w) + smoothed[i] * w;
    }
    tailSize_ = 0;
    // A decaying offset: the first sample continues the last one played, the step is spread
    // over the head.
    double step = last_ - smoothed[0];
    for (size_t i = 0; i < head; ++i) smoothed[i] += step * static_cast<double>(head - i) / static_cast<double>(head);
    char out[kLevelRampSamples];
    for (size_t i = 0; i < changed; ++i) out[i] = static_cast<char>(std::clamp(rounded(smoothed[i]), -128, 127) + 128);
    appendBytes(bytes, count, std::string_view(out, changed));
}

void DiphoneSynth::fadeOutEnd() {
    if (cutShort_ || played_ == 0) return;
    if (joinObserver) joinObserver(played_);
    // Over 30 ms of this buffer and the last quarter of the last piece, away from its head.
    size_t n = std::min({kLevelRampSamples, segment_ / 4, fill_ - kHeaderSize});
    char* end = buffer_.data() + fill_;
    auto total = static_cast<int>(n);
    for (int i = 0; i < total; ++i) {
        char& c = end[i - total];
        int v = static_cast<unsigned char>(c) - 128;
        c = static_cast<char>(v * (total - 1 - i) / total + 128);
    }
    last_ = 0;
}

void DiphoneSynth::makeRoom(size_t n) {
    if (fill_ + n >= kBufferSize) flush();
}

void DiphoneSynth::flush() {
    if (fill_ > kHeaderSize && !cutShort_) {
        std::string header = pcmWaveHeader(11025, 8, 1, static_cast<uint32_t>(fill_ - kHeaderSize));
        std::memcpy(buffer_.data(), header.data(), kHeaderSize);
        if (!sink_.playWave(std::string_view(buffer_.data(), fill_))) cutShort_ = true;
    }
    fill_ = kHeaderSize;
}

}  // namespace oralix
