/*
 * Turns phone lines into placed phones and a pitch curve for OverlapAdd. write hands chunks to the
 * parser and each whole line to take; a phone is joined to the one before by the diphone
 * "previous-next" ("_" at an utterance's start), whose length fixes how the previous phone's
 * duration is shared. A flush closes the last phone against "name-_" and records where the
 * utterance ends. read and readableSamples synthesize only up to the time the input already fixes,
 * and an error stays until reset.
 */
#include "psola/engine.h"

#include <algorithm>
#include <cmath>

#include "base/text.h"
#include "psola/overlap_add.h"

namespace oralix {

// For example 100 ms with a diphone into it of 300 samples and one out of it of 100 gives 75 ms
// and 25 ms; with either length missing, 50 and 50.
PhoneSplit splitPhone(double durationMs, std::optional<size_t> intoLength, std::optional<size_t> outOfLength) {
    if (!intoLength || !outOfLength || *intoLength + *outOfLength == 0) return {durationMs / 2, durationMs / 2};
    double into = durationMs * static_cast<double>(*intoLength) / static_cast<double>(*intoLength + *outOfLength);
    return {into, durationMs - into};
}

PsolaEngine::PsolaEngine(const PsolaVoice& voice)
    : voice_(voice), curve_(voice.defaultPitchHz()), synthesis_(std::make_unique<OverlapAdd>()) {}

PsolaEngine::~PsolaEngine() = default;

// Written as a negation so that a NaN pitch is refused too.
int PsolaEngine::init() {
    double hz = voice_.defaultPitchHz();
    if (!(hz > 0 && hz < kMaxPitchHz)) return -1;
    curve_ = PitchCurve(hz);
    ready_ = true;
    reset();
    return 0;
}

// ready_ and no-error mode are kept.
void PsolaEngine::reset() {
    error_ = PsolaError::None;
    errorText_.clear();
    parser_.reset();
    curve_.reset();
    phones_.clear();
    lastIntoLength_.reset();
    atUtteranceStart_ = true;
    samplesRead_ = 0;
    utteranceEnds_.clear();
    synthesis_->reset();
}

void PsolaEngine::close() {
    reset();
    ready_ = false;
}

void PsolaEngine::fail(PsolaError code, std::string text) {
    error_ = code;
    errorText_ = std::move(text);
}

// A refused line does not stop the lines after it; the whole chunk is taken, and only the count
// returned is held to the int range.
int PsolaEngine::write(std::string_view chunk) {
    if (!ready_) {
        fail(PsolaError::NotReady, "o sintetizador n\xE3o foi iniciado");
        return -1;
    }
    std::vector<NumberedPhoLine> lines;
    parser_.write(chunk, lines);
    for (const NumberedPhoLine& line : lines) take(line);
    return static_cast<int>(std::min<size_t>(chunk.size(), INT32_MAX));
}

void PsolaEngine::flush() {
    if (!ready_) {
        fail(PsolaError::NotReady, "o sintetizador n\xE3o foi iniciado");
        return;
    }
    std::vector<NumberedPhoLine> lines;
    parser_.endLine(lines);
    for (const NumberedPhoLine& line : lines) take(line);
    endUtterance();
}

void PsolaEngine::take(const NumberedPhoLine& line) {
    switch (line.line.kind) {
    case PhoLine::Kind::Blank: break;
    case PhoLine::Kind::Flush: endUtterance(); break;
    case PhoLine::Kind::Phone: addPhone(line.line.phone, line.number); break;
    case PhoLine::Kind::Error:
        fail(PsolaError::BadLine, "linha " + decimal(static_cast<int64_t>(line.number)) + ": " + line.line.reason);
        break;
    }
}

// Outside no-error mode a missing diphone refuses the phone before anything changes, so the
// previous phone stays open for the next line. In no-error mode the missing length makes the
// shares on both sides of the join silent and both splits it touches even.
void PsolaEngine::addPhone(const Phone& phone, size_t lineNumber) {
    std::string_view previous = atUtteranceStart_ ? std::string_view("_") : std::string_view(phones_.back().phone.name);
    std::optional<size_t> length = voice_.diphoneLength(std::string(previous) + "-" + phone.name);
    if (!length && !noError_) {
        fail(PsolaError::UnknownDiphone, "linha " + decimal(static_cast<int64_t>(lineNumber)) +
                                             ": difone desconhecido \"" + std::string(previous) + "-" + phone.name + "\"");
        return;
    }
    // The previous phone is closed first, as its split needs the length of the diphone out of it.
    if (!atUtteranceStart_) closeLastPhone(length, !length, std::string(previous) + "-" + phone.name);
    PlacedPhone placed;
    placed.phone = phone;
    placed.intoDiphone = std::string(previous) + "-" + phone.name;
    // The phone starts where the curve's time line ends before the phone is added to it.
    placed.startMs = curve_.endMs();
    placed.silentInto = !length;
    phones_.push_back(std::move(placed));
    curve_.addPhone(phone);
    lastIntoLength_ = length;
    atUtteranceStart_ = false;
}

void PsolaEngine::closeLastPhone(std::optional<size_t> outOfLength, bool silent, std::string outOf) {
    PlacedPhone& last = phones_.back();
    last.outOfDiphone = std::move(outOf);
    last.split = splitPhone(last.phone.durationMs, lastIntoLength_, outOfLength);
    last.silentOutOf = silent;
}

// Without a phone since the last end, as on a second flush in a row, there is nothing to end.
void PsolaEngine::endUtterance() {
    if (atUtteranceStart_) return;
    const std::string& lastName = phones_.back().phone.name;
    std::optional<size_t> length = voice_.diphoneLength(lastName + "-_");
    // The utterance ends whatever the voice lacks; outside no-error mode the lack is reported.
    if (!length && !noError_) fail(PsolaError::UnknownDiphone, "difone desconhecido \"" + lastName + "-_\"");
    closeLastPhone(length, !length, lastName + "-_");
    // Recorded before the curve is flushed, so that the point count is the curve as it stood
    // within the utterance.
    utteranceEnds_.push_back({curve_.endMs(), curve_.points().size()});
    curve_.flush();
    atUtteranceStart_ = true;
}

void PsolaEngine::synthesize(uint64_t wanted) {
    // Past the last flush, phones are placed up to the start of the last one and the pitch is
    // fixed up to the curve's last point.
    double fixedUntil = curve_.endMs();
    if (!atUtteranceStart_) fixedUntil = std::min(curve_.completeUntilMs(), phones_.back().startMs);
    synthesis_->advance({voice_, phones_, curve_, utteranceEnds_, fixedUntil}, wanted);
}

uint64_t PsolaEngine::readableSamples() {
    // Synthesizes as far as the input allows, with no limit on the count.
    if (ready_) synthesize(UINT64_MAX);
    return synthesis_->finalSamples();
}

// Synthesizes only up to the samples the caller can take; the copy starts at the first sample not
// yet read, and that position moves on by the count copied.
size_t PsolaEngine::read(int16_t* out, size_t capacity) {
    if (!ready_ || out == nullptr) return 0;
    synthesize(samplesRead_ + capacity);
    size_t n = synthesis_->take(samplesRead_, out, capacity);
    samplesRead_ += n;
    return n;
}

}  // namespace oralix
