// The front end's life cycle and its output loop to the engine.
#include "frontend/front_end.h"

#include <algorithm>

#include "base/little_endian.h"
#include "base/scope_guard.h"
#include "base/text.h"
#include "base/wave_file.h"
#include "frontend/intonation.h"
#include "frontend/normaliser.h"
#include "frontend/phoneme_list.h"
#include "frontend/tokenizer.h"

namespace oralix::frontend {

// The engine and output are held by reference and must outlive the front end; the read buffer is
// sized once for 64000 samples and reused by every read.
FrontEnd::FrontEnd(SynthesisEngine& engine, WaveOutput& output, FrontEndHooks hooks)
    : engine_(engine), output_(output), hooks_(std::move(hooks)), readBuffer_(kReadSamples) {}

bool FrontEnd::open(const FrontEndPaths& paths, int speed, int pitch) {
    if (open_ || engineStarted_) release();
    // A start that fails partway may already have started the engine or loaded some files; release
    // undoes that, so open_ stays false and nothing half-loaded is kept.
    if (!start(paths)) {
        release();
        return false;
    }
    factors_ = {pitchFactorFor(pitch), durationFactorFor(speed)};
    open_ = true;
    return true;
}

FrontEndHooks fileHooks(FrontEndRules& rules, std::function<std::optional<std::string>(const std::string& path)> readFile) {
    FrontEndHooks hooks;
    hooks.readFile = std::move(readFile);
    // The lambda keeps its own copy of the file reader and a reference to rules, so rules must
    // outlive the hooks; when either file is missing, load is never called.
    hooks.loadRules = [read = hooks.readFile, &rules](const std::string& rulesPath, const std::string& exceptionsPath) {
        std::optional<std::string> ruleText = read(rulesPath);
        if (!ruleText) return false;
        std::optional<std::string> exceptionText = read(exceptionsPath);
        if (!exceptionText) return false;
        rules.load(*ruleText, *exceptionText);
        return true;
    };
    hooks.freeRules = [&rules] { rules.clear(); };
    hooks.phonemise = [&rules](const std::vector<std::string>& coded) { return buildPhonemeList(coded, rules); };
    hooks.showMessage = [](const std::string&) {};
    hooks.keyPressed = [] { return false; };
    hooks.sleepMs = [](int) {};
    return hooks;
}

bool FrontEnd::start(const FrontEndPaths& paths) {
    // A negative result is a failed start; engineStarted_ is set only after success, so release
    // closes only an engine that started.
    if (engine_.init(paths.voiceFile) < 0) return false;
    engineStarted_ = true;
    engine_.setNoError(1);
    hooks_.freeRules();
    diphones_ = DiphoneList();
    if (!hooks_.loadRules(paths.rules, paths.exceptions)) return false;
    std::optional<std::string> abbreviations = hooks_.readFile(paths.abbreviations);
    if (!abbreviations) return false;
    abbreviations_ = AbbreviationTable::read(*abbreviations);
    // The prosody reading is handed the optional as it is, and its messages are shown before the
    // check, so a missing or bad prosody file still has its messages shown.
    ProsodyReading prosody = readProsodyConfig(hooks_.readFile(paths.prosody));
    for (const std::string& message : prosody.messages) hooks_.showMessage(message);
    if (!prosody.config) return false;
    prosody_ = std::move(*prosody.config);
    std::optional<std::string> diphones = hooks_.readFile(paths.diphones);
    if (!diphones) return false;
    diphones_ = DiphoneList::read(*diphones);
    return true;
}

bool FrontEnd::speak(std::string_view text) {
    ScopeGuard notify([this] { notifyConsole(); });
    if (!open_) return false;
    if (trim(text).empty()) return true;
    std::string normalised = normaliseText(text, abbreviations_);
    std::vector<std::string> coded = codeTokens(tokenize(normalised, prosody_), prosody_.rules);
    lastLines_ = engineLines(hooks_.phonemise(coded), prosody_, diphones_, factors_);
    SpeechPlaybackModes modes = output_.speechModes();
    // The output's speech modes are cleared while the lines are written; this guard, declared
    // after notify, restores them first when speak returns, and the console is notified after
    // that.
    output_.setSpeechModes({});
    ScopeGuard restore([&] { output_.setSpeechModes(modes); });
    return writeLines(lastLines_);
}

bool FrontEnd::writeLines(const std::vector<std::string>& lines) {
    bool ok = true;
    std::string block;
    // A failed write or read resets the engine again and makes the result false, but the loop goes
    // on with the next line.
    engine_.reset();
    for (size_t i = 0; i < lines.size(); ++i) {
        bool last = i + 1 == lines.size();
        // Empty lines are skipped except the last, so the flush always follows a write of the
        // final line.
        if (lines[i].empty() && !last) continue;
        if (engine_.write(lines[i] + "\r\n") < 0 || engine_.lastError() != 0) {
            engine_.reset();
            ok = false;
        }
        if (last) engine_.flush();
        if (!readReady(block)) {
            engine_.reset();
            ok = false;
        }
    }
    if (!block.empty()) {
        // The leftover block is padded with zero bytes: 100 bytes of samples get 156 zeros to make
        // 256.
        if (block.size() < kMinBlockBytes) block.resize(kMinBlockBytes, '\0');
        queueBlock(block);
    }
    return ok;
}

// Reads every sample that is ready, queueing a block whenever the next read would fill it.
bool FrontEnd::readReady(std::string& block) {
    for (;;) {
        int n = engine_.read(readBuffer_.data(), static_cast<int>(readBuffer_.size()));
        if (n < 0) return false;
        if (n == 0) return true;
        size_t count = std::min(static_cast<size_t>(n), readBuffer_.size());
        std::string bytes;
        // Each sample becomes two little-endian bytes, so a full read of 64000 samples gives
        // 128000 bytes, appended as two 64000-byte pieces.
        appendLe16Samples(bytes, readBuffer_.data(), count);
        // A read may bring more than a block holds: it goes in block-sized pieces.
        for (size_t at = 0; at < bytes.size(); at += kBlockBytes) {
            size_t piece = std::min(kBlockBytes, bytes.size() - at);
            // The block is queued before a piece that would bring it to 64000 bytes or more: 63000
            // held plus a 2000-byte piece queues the 63000 and starts again with 2000; only a
            // piece going into an empty block can fill it whole.
            if (!block.empty() && block.size() + piece >= kBlockBytes) queueBlock(block);
            block.append(bytes, at, piece);
        }
    }
}

void FrontEnd::queueBlock(std::string& block) {
    // Each block becomes its own WAVE image, a 16 kHz, 16-bit, mono header sized for the block and
    // then its bytes; clearing lets the caller keep filling the same string.
    output_.queueWave(pcmWaveHeader(kSampleRate, 16, 1, static_cast<uint32_t>(block.size())) + block);
    block.clear();
}

bool FrontEnd::busy() {
    ScopeGuard notify([this] { notifyConsole(); });
    if (hooks_.keyPressed()) {
        output_.stop();
        return false;
    }
    return output_.playing();
}

void FrontEnd::stop() {
    output_.stop();
    notifyConsole();
}

void FrontEnd::notifyConsole() {
    if (hooks_.notifyConsole) hooks_.notifyConsole();
}

void FrontEnd::close() {
    if (!open_) return;
    while (busy()) hooks_.sleepMs(kClosePollMs);
    stop();
    release();
}

void FrontEnd::release() {
    // Works whether or not the front end opened; the engine is closed only when init succeeded,
    // and both flags are cleared so a later open starts afresh.
    hooks_.freeRules();
    diphones_ = DiphoneList();
    if (engineStarted_) engine_.close();
    engineStarted_ = false;
    open_ = false;
}

}  // namespace oralix::frontend
