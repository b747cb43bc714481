// The espeak-ng speech server: settings, the worker and its sound stream.
#include "voices/espeak_server.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "base/cp1252.h"
#include "base/little_endian.h"
#include "speech/wave_queue.h"

namespace oralix {

// The rate is exponential around 175. For example, 5 gives 175 × √3 ≈ 303. 10 gives 525, clamped
// to 450, and -10 gives about 58, raised to 80.
int EspeakServer::wordsPerMinute(int rate) {
    rate = std::clamp(rate, -10, 10);
    long wpm = std::lround(175.0 * std::pow(3.0, rate / 10.0));
    return static_cast<int>(std::clamp(wpm, 80L, 450L));
}

// Maps -10 to 0, 0 to 50 and 10 to 100.
int EspeakServer::pitchOf(int pitch) { return 50 + 5 * std::clamp(pitch, -10, 10); }

EspeakServer::EspeakServer(std::unique_ptr<BlockSynthesis> synthesis, AudioOutput& output, FailureReport& failures)
    : synthesis_(std::move(synthesis)), failures_(failures), output_(output) {
    // The worker runs from construction until the destructor sets quit_.
    worker_ = std::thread([this] { work(); });
}

// quit_ and the generation change under the lock, so both the worker's wait for texts and play's
// wait for room see them. Notifying before join wakes the worker so that join can return.
EspeakServer::~EspeakServer() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        quit_ = true;
        ++generation_;
    }
    changed_.notify_all();
    worker_.join();
}

bool EspeakServer::failed(std::string_view subject, std::string sentence) {
    failures_.report(subject, sentence);
    failure_ = std::move(sentence);
    return false;
}

// silence bumps the generation, so the text in progress stops at its next block; the wait then
// lets it finish before the synthesizer is touched.
bool EspeakServer::start(int voice, int rate, int pitch, int) {
    failure_.clear();
    silence();
    std::unique_lock<std::mutex> hold(lock_);
    // The synthesizer is set up only between texts: wait for the one being cut short.
    changed_.wait(hold, [this] { return !synthesising_; });
    std::vector<std::string> voices = synthesis_->voices();
    if (voices.empty()) {
        hold.unlock();
        return failed("espeak-ng voices", "O espeak-ng n\xE3o tem vozes instaladas; a fala segue com a voz interna.");
    }
    // An out-of-range voice also resets the rate to 0.
    if (voice < 1 || voice > static_cast<int>(voices.size())) voice = 1, rate = 0;
    voice_ = voice;
    rate_ = rate;
    bool chosen = synthesis_->setVoice(voices[voice - 1]);
    synthesis_->setRate(wordsPerMinute(rate));
    synthesis_->setPitch(pitchOf(pitch));
    // The stream is opened under the lock because the worker writes to it under the same lock.
    int error = output_.open({synthesis_->sampleRate(), 16, 1});
    hold.unlock();
    if (!chosen) {
        return failed("espeak-ng voice",
                      "O espeak-ng n\xE3o p\xF4" "de escolher a voz " + voices[voice - 1] + "; a fala segue com a voz interna.");
    }
    if (error != 0) {
        return failed("espeak-ng sound", "O som do espeak-ng n\xE3o p\xF4" "de abrir (erro " + std::to_string(error) +
                                             "); a fala segue com a voz interna.");
    }
    // Set only after every step has succeeded; speak drops texts while this is false.
    open_ = true;
    return true;
}

void EspeakServer::stop() {
    silence();
    open_ = false;
}

// Each text carries the current generation, so a later silence voids it even after the worker has
// taken it.
void EspeakServer::speak(std::string_view text) {
    if (!open_) return;
    {
        std::lock_guard<std::mutex> hold(lock_);
        texts_.push_back({generation_, cp1252ToUtf8(text)});
    }
    changed_.notify_all();
}

// refused_ is read and cleared under the lock, then reported outside it, on the calling thread,
// once per refusal.
bool EspeakServer::speaking() {
    bool refused, busy;
    {
        std::lock_guard<std::mutex> hold(lock_);
        refused = refused_;
        refused_ = false;
        busy = synthesising_ || !texts_.empty() || output_.blocksInFlight() > 0;
    }
    if (refused) failures_.report("espeak-ng text", "O espeak-ng recusou um texto; ele n\xE3o foi falado.");
    return busy;
}

// The reset happens under the lock the worker writes under, so no block from before the reset can
// reach the stream afterwards.
void EspeakServer::silence() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        ++generation_;
        texts_.clear();
        output_.reset();
    }
    changed_.notify_all();
}

// perBlock counts samples: two bytes each fill a wave-queue block.
bool EspeakServer::play(std::unique_lock<std::mutex>& hold, uint64_t generation, const int16_t* samples, size_t count) {
    const size_t perBlock = WaveQueue::kBlockSize / 2;
    while (count > 0) {
        // Room in the stream: as much in flight as the wave queue allows.
        while (!quit_ && generation == generation_ && output_.blocksInFlight() >= WaveQueue::kMaxInFlight)
            changed_.wait_for(hold, std::chrono::milliseconds(10));
        if (quit_ || generation != generation_) return false;  // silenced: stop here
        size_t n = std::min(count, perBlock);
        block_.clear();
        appendLe16Samples(block_, samples, n);
        output_.write(reinterpret_cast<const uint8_t*>(block_.data()), block_.size());
        samples += n;
        count -= n;
    }
    return true;
}

// The lock is held except during synthesis, which runs unlocked so that silence and start can take
// the lock. The sink relocks it for each block.
void EspeakServer::work() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        changed_.wait(hold, [this] { return quit_ || !texts_.empty(); });
        if (quit_) return;
        Text text = std::move(texts_.front());
        texts_.pop_front();
        synthesising_ = true;
        hold.unlock();
        bool spoken = synthesis_->speak(text.utf8, [&](const int16_t* samples, size_t count) {
            std::unique_lock<std::mutex> inner(lock_);
            return play(inner, text.generation, samples, count);
        });
        hold.lock();
        // A refusal is flagged only if no silence came meanwhile; a text cut short is not
        // reported.
        if (!spoken && text.generation == generation_) refused_ = true;
        synthesising_ = false;
        // Wakes start, which waits for synthesising_ to be false.
        changed_.notify_all();
    }
}

}  // namespace oralix
