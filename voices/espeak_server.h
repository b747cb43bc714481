// The espeak-ng speech server (server types 5, 54 and every type but 3 and 4): voice n of the
// synthesizer's list, a rate from the speed setting, a pitch, and texts spoken asynchronously.
//
// A worker thread synthesises each text and hands its 16-bit blocks (at most a wave-queue block
// each, at most as many in flight as the wave queue allows) to a sound stream of the server's
// own: the program gives it its own device, or its own feed of the --audio recorder. The
// server's sound so goes on while the program waits for a key, as an external voice's would;
// and a key still silences it within a block: being silent resets the stream and stops the
// synthesis at its next block, under the lock the worker writes under, so no block reaches the
// stream after the reset.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/audio_output.h"
#include "speech/failure_report.h"
#include "speech/speech_server.h"
#include "voices/block_synthesis.h"

namespace oralix {

class EspeakServer : public SpeechServer {
public:
    // `output` is used from the worker thread, always under the server's lock.
    EspeakServer(std::unique_ptr<BlockSynthesis> synthesis, AudioOutput& output, FailureReport& failures);
    ~EspeakServer() override;
    EspeakServer(const EspeakServer&) = delete;
    EspeakServer& operator=(const EspeakServer&) = delete;

    // Voice n (1-based) of the list; n < 1 or beyond the list gives voice 1 at rate 0. False,
    // said once, when there is no voice at all or the sound stream cannot open.
    bool start(int voice, int rate, int pitch, int type) override;
    // Closes: silent, and nothing more is spoken until the next start.
    void stop() override;
    // Queues a Windows-1252 text for the worker and returns at once.
    void speak(std::string_view text) override;
    // True while texts wait, one is being synthesised or blocks are still playing.
    bool speaking() override;
    void silence() override;
    std::string startNotice() override { return failure_; }

    // The voice and rate the last start chose (after the fallback for a voice out of range).
    int voice() const { return voice_; }
    int rate() const { return rate_; }

    // The speed setting (-10 … 10, 0 normal) in words per minute: 175 at 0, three times faster
    // at 10 and slower at -10, within espeak-ng's 80 … 450.
    static int wordsPerMinute(int rate);
    // The pitch setting (-10 … 10, 0 normal) on espeak-ng's 0 … 100 scale (50 normal).
    static int pitchOf(int pitch);

private:
    struct Text {
        uint64_t generation;
        std::string utf8;
    };
    // Tells why the start failed and keeps the sentence for startNotice; false.
    bool failed(std::string_view subject, std::string sentence);
    void work();
    // Hands one block to the stream (waiting for room); false when silenced meanwhile.
    bool play(std::unique_lock<std::mutex>& hold, uint64_t generation, const int16_t* samples, size_t count);

    std::unique_ptr<BlockSynthesis> synthesis_;
    FailureReport& failures_;
    std::string failure_;  // why the last start failed
    int voice_ = 0, rate_ = 0;
    bool open_ = false;

    // Shared with the worker, under lock_.
    std::mutex lock_;
    std::condition_variable changed_;
    AudioOutput& output_;
    std::deque<Text> texts_;
    uint64_t generation_ = 0;  // moves on at each silence: older texts and blocks are void
    bool synthesising_ = false;
    bool refused_ = false;  // the synthesizer refused a text (told on the interface thread)
    bool quit_ = false;
    std::string block_;  // the block being handed over, 16-bit little-endian
    std::thread worker_;
};

}  // namespace oralix
