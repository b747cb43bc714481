#include "psola/overlap_add.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "psola/voice_file.h"

namespace oralix {

namespace {

constexpr double kUnvoicedStep = kUnvoicedMarkStep;
// The pitch is held between these bounds, so that a period stays between 16 and 400 samples.
constexpr double kLowestHz = 40;
constexpr double kHighestHz = 1000;
// The fade on each side of a silence, in samples (3 ms).
constexpr double kFade = 48;
// How far on each side of a phone's centre the two diphones are cross-faded, at most.
constexpr double kJoinMs = 20;
// Below this many source samples per output sample, noise is stretched at random offsets.
constexpr double kStretched = 0.9;
constexpr uint32_t kSeed = 0x5EED0017;
// Consumed samples are dropped from the front of the sums once this many have gathered.
constexpr uint64_t kDropAfter = 1 << 15;

// Half a Hann window, 0.5 (1 + cos(pi x)) for x from 0 to 1, in steps fine enough that taking
// the nearest step is well below the samples' own precision.
constexpr size_t kHannSteps = 8192;
const std::array<float, kHannSteps + 1>& hannTable() {
    static const std::array<float, kHannSteps + 1> table = [] {
        std::array<float, kHannSteps + 1> t{};
        for (size_t i = 0; i <= kHannSteps; ++i)
            t[i] = static_cast<float>(0.5 * (1 + std::cos(std::numbers::pi * double(i) / kHannSteps)));
        return t;
    }();
    return table;
}

// A sum of grains as a sample: rounded, and held within the 16-bit range instead of wrapping.
int16_t toSample(double v) {
    v = std::clamp(v, -32767.0, 32767.0);
    return static_cast<int16_t>(static_cast<int>(v + (v >= 0 ? 0.5 : -0.5)));
}

// The index of the mark nearest to `at`.
size_t nearestMark(std::span<const PitchMark> marks, double at) {
    auto it = std::lower_bound(marks.begin(), marks.end(), at, [](const PitchMark& m, double t) { return m.position < t; });
    if (it == marks.end()) return marks.size() - 1;
    size_t i = static_cast<size_t>(it - marks.begin());
    if (i > 0 && at - marks[i - 1].position < it->position - at) return i - 1;
    return i;
}

bool isSilencePhone(const PlacedPhone& p) { return p.phone.name == "_"; }

}  // namespace

void OverlapAdd::reset() {
    acc_.clear();
    accBase_ = 0;
    final_ = 0;
    phone_ = 0;
    utterance_ = 0;
    silences_.clear();
    silencePhones_ = 0;
    silenceUtterances_ = 0;
    silenceCursor_ = 0;
    startUtterance(0);
}

void OverlapAdd::startUtterance(double atSample) {
    epoch_ = atSample;
    lastPeriod_ = 0;
    grainCount_ = 0;
    random_.seed(kSeed);
}

void OverlapAdd::advance(const OverlapAddInput& in, uint64_t wanted) {
    while (final_ < wanted && step(in)) {
    }
    noteSilences(in);
}

void OverlapAdd::grow(uint64_t end) {
    if (end > accBase_ + acc_.size()) acc_.resize(static_cast<size_t>(end - accBase_), 0.0f);
}

bool OverlapAdd::step(const OverlapAddInput& in) {
    bool flushed = utterance_ < in.utteranceEnds.size();
    double endMs = flushed ? in.utteranceEnds[utterance_].ms : 0;
    if (flushed && epoch_ >= endMs * kPsolaSamplesPerMs) {
        // The utterance is over: what its grains put past its end is dropped.
        uint64_t end = static_cast<uint64_t>(std::llround(endMs * kPsolaSamplesPerMs));
        for (uint64_t n = std::max(end, accBase_); n < accBase_ + acc_.size(); ++n) acc_[static_cast<size_t>(n - accBase_)] = 0;
        final_ = std::max(final_, end);
        ++utterance_;
        startUtterance(endMs * kPsolaSamplesPerMs);
        return true;
    }
    double limit = flushed ? endMs * kPsolaSamplesPerMs : in.fixedUntilMs * kPsolaSamplesPerMs;
    if (!flushed && epoch_ + kUnvoicedStep > limit) return false;
    const std::vector<PlacedPhone>& phones = in.phones;
    while (phone_ < phones.size() && epoch_ >= (phones[phone_].startMs + phones[phone_].phone.durationMs) * kPsolaSamplesPerMs)
        ++phone_;
    if (phone_ >= phones.size() || !phones[phone_].split) {
        if (!flushed) return false;
        epoch_ = endMs * kPsolaSamplesPerMs;  // past the phones of a finished utterance: its end
        return true;
    }
    const PlacedPhone& p = phones[phone_];
    double start = p.startMs * kPsolaSamplesPerMs;
    double centre = (p.startMs + p.split->intoMs) * kPsolaSamplesPerMs;
    double end = (p.startMs + p.phone.durationMs) * kPsolaSamplesPerMs;
    bool into = epoch_ < centre;

    // The diphone at the epoch and the point of it that the epoch maps to.
    auto soundOf = [&](bool intoSide) -> std::optional<DiphoneSound> {
        if (isSilencePhone(p) || (intoSide ? p.silentInto : p.silentOutOf)) return std::nullopt;
        return in.voice.diphoneSound(intoSide ? p.intoDiphone : p.outOfDiphone);
    };
    auto sourceAt = [&](bool intoSide, const DiphoneSound& s) {
        double at = intoSide ? s.middle + (epoch_ - start) / (centre - start) * (double(s.samples.size()) - s.middle)
                             : (epoch_ - centre) / (end - centre) * s.middle;
        return std::clamp(at, 0.0, double(s.samples.size()) - 1);
    };
    std::optional<DiphoneSound> main = soundOf(into);
    double mainAt = main ? sourceAt(into, *main) : 0;
    // Source samples per output sample here: below 1 the source is stretched.
    double rate = !main ? 1
                  : into ? (double(main->samples.size()) - main->middle) / (centre - start)
                         : main->middle / (end - centre);
    bool stretched = rate < kStretched;
    bool voiced = main && main->marks[nearestMark(main->marks, mainAt)].voiced;

    double period = kUnvoicedStep;
    if (voiced) {
        auto periodAt = [&](double sample) {
            // Up to the utterance's end, as the curve stood before the flush: the pitch after
            // the end belongs to what follows, and a grain is the same whenever it is made.
            double ms = sample / kPsolaSamplesPerMs;
            double hz = flushed ? in.curve.pitchAt(std::min(ms, endMs), in.utteranceEnds[utterance_].curvePoints) : in.curve.pitchAt(ms);
            return kPsolaSampleRate / std::clamp(hz, kLowestHz, kHighestHz);
        };
        double first = periodAt(epoch_);
        if (!flushed && epoch_ + first / 2 > limit) return false;
        period = periodAt(epoch_ + first / 2);
    }

    if (main) {
        double otherWeight = 0;
        std::optional<DiphoneSound> other;
        double reach = std::min({kJoinMs * kPsolaSamplesPerMs, (centre - start) / 2, (end - centre) / 2});
        double distance = std::abs(epoch_ - centre);
        if (reach > 0 && distance < reach) {
            other = soundOf(!into);
            if (other) otherWeight = 0.5 - distance / (2 * reach);
        }
        addGrain(*main, mainAt, epoch_, lastPeriod_, period, 1 - otherWeight, stretched);
        if (other && otherWeight > 0) addGrain(*other, sourceAt(!into, *other), epoch_, lastPeriod_, period, otherWeight, stretched);
    }
    // No later grain reaches back before this epoch.
    final_ = std::max<uint64_t>(final_, static_cast<uint64_t>(std::llround(epoch_)));
    epoch_ += period;
    lastPeriod_ = period;
    return true;
}

void OverlapAdd::addGrain(const DiphoneSound& sound, double sourceAt, double epoch, double left, double right, double weight,
                          bool stretched) {
    std::span<const PitchMark> marks = sound.marks;
    size_t k = nearestMark(marks, sourceAt);
    int64_t centre = 0;
    bool reversed = false;
    int64_t length = static_cast<int64_t>(sound.samples.size());
    if (marks[k].voiced) {
        // A mark too near the diphone's edge for a whole period gives way to its neighbour.
        if (marks[k].position < left && k + 1 < marks.size() && marks[k + 1].voiced && marks[k + 1].position + right <= length)
            ++k;
        else if (marks[k].position + right > length && k > 0 && marks[k - 1].voiced && marks[k - 1].position >= left)
            --k;
        // A period of the source around its epoch, no wider than the source's own periods.
        centre = marks[k].position;
        if (k > 0 && marks[k - 1].voiced) left = std::min(left, double(marks[k].position - marks[k - 1].position));
        if (k + 1 < marks.size() && marks[k + 1].voiced) right = std::min(right, double(marks[k + 1].position - marks[k].position));
    } else {
        // Noise played as it is where it is not stretched (so that a burst stays one burst);
        // stretched, from a random point near the mapped one, every other grain backwards.
        centre = std::llround(sourceAt);
        if (stretched) {
            centre += static_cast<int64_t>(random_() % (2 * (kUnvoicedMarkStep / 2) + 1)) - static_cast<int64_t>(kUnvoicedMarkStep / 2);
            reversed = grainCount_++ % 2 == 1;
        }
        if (length > static_cast<int64_t>(left + right))
            centre = std::clamp<int64_t>(centre, static_cast<int64_t>(left), length - static_cast<int64_t>(right));
    }
    // The window never reaches past the source: it narrows to fit instead of being cut.
    double before = static_cast<double>(reversed ? length - centre : centre + 1);
    double after = static_cast<double>(reversed ? centre + 1 : length - centre);
    left = std::min(left, before);
    right = std::min(right, after);
    int64_t l = static_cast<int64_t>(left), r = static_cast<int64_t>(right);
    int64_t at = std::llround(epoch);
    int64_t first = std::max<int64_t>(-l + 1, static_cast<int64_t>(accBase_) - at);
    if (at + r <= first + at) return;
    grow(static_cast<uint64_t>(at + r));
    float* out = acc_.data() + (at - static_cast<int64_t>(accBase_));
    const int16_t* source = sound.samples.data();
    int64_t direction = reversed ? -1 : 1;
    // The samples of the grain that lie inside the source (all of them, unless the centre of a
    // noise grain had no room).
    int64_t lowest = reversed ? centre - length + 1 : -centre;
    int64_t highest = reversed ? centre + 1 : length - centre;
    const std::array<float, kHannSteps + 1>& hann = hannTable();
    auto addHalf = [&](int64_t from, int64_t to, int64_t half) {
        from = std::max(from, lowest);
        to = std::min(to, highest);
        if (from >= to) return;
        const double scale = kHannSteps / double(half);
        const float gain = static_cast<float>(weight);
        // The window's index runs down to the centre on the left half and up from it on the
        // right; the source is walked with a pointer either way.
        const int16_t* s = source + centre + direction * from;
        for (int64_t j = from; j < to; ++j, s += direction) {
            const float w = hann[static_cast<size_t>(double(j < 0 ? -j : j) * scale + 0.5)];
            out[j] += gain * w * static_cast<float>(*s);
        }
    };
    addHalf(first, 0, l);
    addHalf(std::max<int64_t>(first, 0), r, r);
}

void OverlapAdd::noteSilences(const OverlapAddInput& in) {
    const std::vector<PlacedPhone>& phones = in.phones;
    auto noteEnds = [&](double uptoMs) {
        while (silenceUtterances_ < in.utteranceEnds.size() && in.utteranceEnds[silenceUtterances_].ms <= uptoMs) {
            double e = std::round(in.utteranceEnds[silenceUtterances_++].ms * kPsolaSamplesPerMs);
            silences_.push_back({e, e});
        }
    };
    for (; silencePhones_ < phones.size() && phones[silencePhones_].split; ++silencePhones_) {
        const PlacedPhone& p = phones[silencePhones_];
        // On whole samples, as the samples of a phone are counted.
        double start = std::round(p.startMs * kPsolaSamplesPerMs), centre = std::round((p.startMs + p.split->intoMs) * kPsolaSamplesPerMs);
        double end = std::round((p.startMs + p.phone.durationMs) * kPsolaSamplesPerMs);
        noteEnds(p.startMs);
        if (isSilencePhone(p))
            silences_.push_back({start, end});
        else {
            if (p.silentInto) silences_.push_back({start, centre});
            if (p.silentOutOf) silences_.push_back({centre, end});
        }
    }
    // The ends of the utterances before the first phone not yet noted are known already.
    noteEnds(silencePhones_ < phones.size() ? phones[silencePhones_].startMs : std::numeric_limits<double>::infinity());
}

double OverlapAdd::gainAt(uint64_t n) {
    double x = static_cast<double>(n);
    while (silenceCursor_ < silences_.size() && silences_[silenceCursor_].to + kFade <= x) ++silenceCursor_;
    double gain = 1;
    for (size_t k = silenceCursor_; k < silences_.size() && silences_[k].from - kFade < x; ++k) {
        const Silence& s = silences_[k];
        if (x >= s.from && x < s.to) return 0;
        if (x < s.from)
            gain = std::min(gain, (s.from - x) / kFade);
        else if (s.to > s.from)  // an utterance's end fades what comes before it only
            gain = std::min(gain, (x - s.to) / kFade);
    }
    return gain;
}

size_t OverlapAdd::take(uint64_t from, int16_t* out, size_t count) {
    if (from >= final_) return 0;
    size_t n = static_cast<size_t>(std::min<uint64_t>(count, final_ - from));
    if (from > accBase_ + kDropAfter || (from >= accBase_ + acc_.size() && from > accBase_)) {
        size_t drop = static_cast<size_t>(std::min<uint64_t>(from - accBase_, acc_.size()));
        acc_.erase(acc_.begin(), acc_.begin() + static_cast<std::ptrdiff_t>(drop));
        accBase_ = from;
    }
    auto value = [&](uint64_t at) -> double {
        return at >= accBase_ && at - accBase_ < acc_.size() ? acc_[static_cast<size_t>(at - accBase_)] : 0.0;
    };
    for (size_t i = 0; i < n;) {
        uint64_t at = from + i;
        // Up to the fade before the next silence, the samples are taken as they are.
        while (silenceCursor_ < silences_.size() && silences_[silenceCursor_].to + kFade <= double(at)) ++silenceCursor_;
        uint64_t plainEnd = from + n;
        if (silenceCursor_ < silences_.size()) {
            double edge = silences_[silenceCursor_].from - kFade;
            plainEnd = double(at) <= edge ? std::min(plainEnd, static_cast<uint64_t>(std::floor(edge)) + 1) : at;
        }
        if (plainEnd == at) {
            double v = value(at);
            out[i++] = toSample(v == 0 ? 0 : v * gainAt(at));
            continue;
        }
        uint64_t summed = std::clamp(accBase_ + acc_.size(), at, plainEnd);
        if (at < accBase_) summed = at;  // (never: the sums start at the first sample not taken)
        const float* sums = acc_.data() + (at - std::min(at, accBase_));
        for (; at < summed; ++at) out[i++] = toSample(*sums++);
        for (; at < plainEnd; ++at) out[i++] = 0;
    }
    return n;
}

}  // namespace oralix
