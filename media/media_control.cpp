// The media command interpreter and its sound stream.
#include "media/media_control.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/text.h"
#include "platform/path_case.h"

namespace oralix {

namespace {

// The most frames pump hands the output in one write. In 16-bit stereo that is 4096 × 2 × 2 =
// 16384 bytes.
constexpr size_t kBlockFrames = 4096;
// Checked against the raw command, before trimming, so surrounding blanks count toward the limit.
constexpr size_t kMaxCommand = 1024;

// Words of a command string: blanks separate, double quotes group.
std::vector<std::string> words(std::string_view s) {
    // A quote groups everything up to the next quote, or to the end if it is unclosed. `open "a
    // b.wav" alias x` gives the words a b.wav, alias and x; a pair of quotes with nothing between
    // gives an empty word.
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isTrimmable(s[i])) ++i;
        if (i >= s.size()) break;
        std::string w;
        if (s[i] == '"') {
            size_t end = s.find('"', i + 1);
            if (end == std::string_view::npos) end = s.size();
            w.assign(s.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            while (i < s.size() && !isTrimmable(s[i])) w += s[i++];
        }
        out.push_back(std::move(w));
    }
    return out;
}

std::string asciiUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = asciiUpperChar(c);
    return out;
}

// Any code not listed falls through to the generic text.
std::string_view errorText(int code) {
    switch (code) {
        case MediaControl::kUnknownCommand: return "O comando especificado n\xE3o \xE9 reconhecido.";
        case MediaControl::kUnknownDevice: return "O dispositivo especificado n\xE3o est\xE1 aberto ou n\xE3o \xE9 reconhecido.";
        case MediaControl::kMissingParameter: return "Falta um par\xE2metro ao comando especificado.";
        case MediaControl::kBadParameter: return "O par\xE2metro especificado n\xE3o \xE9 v\xE1lido para este comando.";
        case MediaControl::kFileNotFound: return "O arquivo especificado n\xE3o foi encontrado.";
        case MediaControl::kCannotPlay: return "O arquivo n\xE3o pode ser tocado: o formato n\xE3o \xE9 reconhecido.";
        case MediaControl::kDuplicateAlias: return "O apelido especificado j\xE1 est\xE1 em uso.";
        case MediaControl::kTooLong: return "O comando especificado \xE9 longo demais.";
    }
    return "Erro desconhecido.";
}

}  // namespace

MediaControl::MediaControl(Console& console, const DriveMap& drives)
    : console_(console), drives_(drives), silent_(makeSilentOutput()), output_(silent_.get()) {}

MediaControl::~MediaControl() { stopStream(); }

// The old output is closed only if open_ says it was opened, and open_ is cleared so the next play
// or tone reopens on the new output.
void MediaControl::setOutput(AudioOutput* output) {
    stopStream();
    if (open_.rate) output_->close();
    open_ = {};
    output_ = output ? output : silent_.get();
}

int MediaControl::fail(int code, std::string& answer) {
    answer.assign(errorText(code));
    return code;
}

MediaControl::Device* MediaControl::find(std::string_view alias) {
    std::string key = asciiUpper(alias);
    for (auto& d : devices_)
        if (d->alias == key) return d.get();
    return nullptr;
}

// Busy while frames remain to be fed, or while the output still holds queued blocks.
bool MediaControl::streamBusy() { return playing_ && (fed_ < playing_->endFrame || output_->blocksInFlight() > 0); }

// Estimated from the clock rather than the output. At 22050 Hz, starting at frame 1000, 500 ms
// elapsed gives 1000 + 11025 = 12025. The result is capped at endFrame, and a clock that went
// backwards counts as 0 ms.
size_t MediaControl::playedFrame() {
    if (!playing_) return 0;
    int64_t elapsed = std::max<int64_t>(0, console_.clock().monotonicMs() - startMs_);
    size_t frame = streamStart_ + static_cast<size_t>(elapsed * playing_->sound.rate / 1000);
    return std::min(frame, playing_->endFrame);
}

// Drops the queued blocks. The device's position is left as it was, so callers that need it
// (pause, stop) set it themselves.
void MediaControl::stopStream() {
    if (!playing_) return;
    output_->reset();
    playing_ = nullptr;
}

// The stream is stopped first so that playing_ never points at a destroyed device.
void MediaControl::closeDevice(Device* d) {
    if (playing_ == d) stopStream();
    devices_.erase(std::remove_if(devices_.begin(), devices_.end(), [d](const auto& p) { return p.get() == d; }),
                   devices_.end());
}

// Writes blocks until the output refuses one. fed_ advances only on accepted writes, so a refused
// block is retried on the next pump.
void MediaControl::pump() {
    if (!playing_) return;
    Device& d = *playing_;
    while (fed_ < d.endFrame) {
        size_t frames = std::min(kBlockFrames, d.endFrame - fed_);
        // The offset counts samples (frames × channels), and the byte count uses 2 bytes per
        // 16-bit sample.
        auto* bytes = reinterpret_cast<const uint8_t*>(d.sound.samples.data() + fed_ * static_cast<size_t>(d.sound.channels));
        if (!output_->write(bytes, frames * static_cast<size_t>(d.sound.channels) * 2)) break;
        fed_ += frames;
    }
    // Once everything is fed and drained, the device is left at its end frame. closeDevice
    // destroys d, so nothing uses d after it.
    if (!streamBusy()) {
        d.position = d.endFrame;
        playing_ = nullptr;
        // A device opened by "play FILE" closes itself when it has played.
        if (d.autoOpened) closeDevice(&d);
    }
}

int MediaControl::send(std::string_view command, std::string& answer) {
    answer.clear();
    // Pumping first brings a finished sound's state up to date, including closing an auto-opened
    // device, before the command looks at devices.
    pump();
    if (command.size() > kMaxCommand) return fail(kTooLong, answer);
    command = trim(command);
    size_t end = 0;
    while (end < command.size() && !isTrimmable(command[end])) ++end;
    std::string verb = asciiUpper(command.substr(0, end));
    std::string_view rest = trim(command.substr(end));
    if (verb.empty()) return fail(kUnknownCommand, answer);
    std::vector<std::string> w = words(rest);
    // The verb is checked before the words, so an unknown verb with no words reports an unknown
    // command rather than a missing parameter.
    if (verb != "OPEN" && verb != "CLOSE" && verb != "PLAY" && verb != "STOP" && verb != "PAUSE" && verb != "RESUME" &&
        verb != "STATUS" && verb != "SEEK" && verb != "SET")
        return fail(kUnknownCommand, answer);
    if (w.empty()) return fail(kMissingParameter, answer);
    // What follows the device name.
    std::string_view options = rest;
    // Skips the device name. For `play "a b.wav" from 0` the options are "from 0"; an unclosed
    // quote leaves no options.
    if (!options.empty() && options[0] == '"') {
        size_t q = options.find('"', 1);
        options = q == std::string_view::npos ? std::string_view() : options.substr(q + 1);
    } else {
        size_t blank = 0;
        while (blank < options.size() && !isTrimmable(options[blank])) ++blank;
        options = options.substr(blank);
    }
    options = trim(options);

    if (verb == "OPEN") return open(w[0], options, false, answer);
    if (verb == "CLOSE" && asciiUpper(w[0]) == "ALL") {
        stopStream();
        devices_.clear();
        return 0;
    }
    Device* d = find(w[0]);
    // An unknown name given to play is taken as a file. Because it is opened with no options, its
    // alias is the name itself, which is why find(w[0]) then succeeds.
    if (!d && verb == "PLAY") {
        // "play FILE" opens the file for the time it plays.
        int rc = open(w[0], "", true, answer);
        if (rc != 0) return rc;
        d = find(w[0]);
    }
    if (!d) return fail(kUnknownDevice, answer);
    if (verb == "CLOSE") {
        closeDevice(d);
        return 0;
    }
    if (verb == "PLAY") return play(*d, options, answer);
    if (verb == "STATUS") return status(*d, options, answer);
    // Pause keeps the estimated played frame as the resume point; stop then rewinds to 0.
    if (verb == "STOP" || verb == "PAUSE") {
        if (playing_ == d) {
            d->position = playedFrame();
            stopStream();
        }
        if (verb == "STOP") d->position = 0;
        return 0;
    }
    // A device already on the stream is left alone; otherwise it plays from its stored position.
    if (verb == "RESUME") return playing_ == d ? 0 : play(*d, "", answer);
    if (verb == "SEEK") {
        std::vector<std::string> o = words(options);
        if (o.size() < 2 || asciiUpper(o[0]) != "TO") return fail(kMissingParameter, answer);
        if (playing_ == d) stopStream();
        // Milliseconds become frames capped at the length: 1500 at 22050 Hz gives 33075.
        std::string where = asciiUpper(o[1]);
        if (where == "START") d->position = 0;
        else if (where == "END") d->position = d->sound.frames();
        else if (auto ms = toInteger(where); ms && *ms >= 0)
            d->position = std::min(d->sound.frames(), static_cast<size_t>(static_cast<int64_t>(*ms) * d->sound.rate / 1000));
        else return fail(kBadParameter, answer);
        return 0;
    }
    // SET: times are always milliseconds; the other settings change nothing here.
    return 0;
}

// ALIAS and TYPE take a value, and the TYPE value is skipped. SHAREABLE, WAIT and NOTIFY are
// accepted and do nothing; any other word is refused.
int MediaControl::open(std::string_view name, std::string_view rest, bool autoOpen, std::string& answer) {
    std::string alias(name);
    std::vector<std::string> o = words(rest);
    for (size_t i = 0; i < o.size(); ++i) {
        std::string u = asciiUpper(o[i]);
        if ((u == "ALIAS" || u == "TYPE") && i + 1 < o.size()) {
            if (u == "ALIAS") alias = o[i + 1];
            ++i;
        } else if (u != "SHAREABLE" && u != "WAIT" && u != "NOTIFY") {
            return fail(kBadParameter, answer);
        }
    }
    // find upper-cases, so aliases clash regardless of case.
    if (find(alias)) return fail(kDuplicateAlias, answer);
    // The name goes to the drive map as written: it turns the program's text into host names.
    std::string path = findPathIgnoringCase(drives_.hostPath(name));
    if (path.empty()) return fail(kFileNotFound, answer);
    auto d = std::make_unique<Device>();
    std::string error;
    // A sound with no frames is refused, so a device always has something to play.
    if (!decodeSoundFile(path, d->sound, error) || d->sound.frames() == 0) return fail(kCannotPlay, answer);
    d->alias = asciiUpper(alias);
    d->autoOpened = autoOpen;
    devices_.push_back(std::move(d));
    // Only an explicit open answers: the device count, "1" for the first.
    if (!autoOpen) answer = decimal(static_cast<int64_t>(devices_.size()));
    return 0;
}

int MediaControl::play(Device& d, std::string_view rest, std::string& answer) {
    // A position at or past the end starts over at 0.
    size_t from = d.position >= d.sound.frames() ? 0 : d.position, to = d.sound.frames();
    bool wait = false;
    std::vector<std::string> o = words(rest);
    for (size_t i = 0; i < o.size(); ++i) {
        std::string u = asciiUpper(o[i]);
        if (u == "FROM" || u == "TO") {
            auto ms = i + 1 < o.size() ? toInteger(o[i + 1]) : std::nullopt;
            if (!ms || *ms < 0) return fail(kBadParameter, answer);
            // FROM 1000 at 44100 Hz gives frame 44100. Values past the end are capped at the
            // length.
            size_t frame = std::min(d.sound.frames(), static_cast<size_t>(static_cast<int64_t>(*ms) * d.sound.rate / 1000));
            (u == "FROM" ? from : to) = frame;
            ++i;
        } else if (u == "WAIT") {
            wait = true;
        } else if (u != "NOTIFY" && u != "REPEAT") {
            return fail(kBadParameter, answer);
        }
    }
    // to equal to from is accepted: nothing is fed, and the next pump ends the play.
    if (to < from) return fail(kBadParameter, answer);
    stopStream();
    // The output is reopened only when the format changes. open_ is cleared first, so a failed
    // open leaves the stream marked closed.
    WaveFormat f{d.sound.rate, 16, d.sound.channels};
    if (!(open_ == f)) {
        if (open_.rate) output_->close();
        open_ = {};
        if (output_->open(f) != 0) return fail(kCannotPlay, answer);
        open_ = f;
    }
    playing_ = &d;
    d.position = from;
    d.endFrame = to;
    // Feeding and the clock estimate both count from the start frame.
    fed_ = streamStart_ = from;
    startMs_ = console_.clock().monotonicMs();
    pump();
    // "wait" returns when the sound ends; a key cuts the wait short (the key stays queued).
    while (wait && playing_ == &d && !console_.keyWaiting()) {
        console_.delayMs(50);
        pump();
    }
    return 0;
}

// While busy the position is the clock estimate, otherwise the stored frame. LENGTH of 44100
// frames at 22050 Hz answers "2000".
int MediaControl::status(Device& d, std::string_view item, std::string& answer) {
    std::string u = asciiUpper(trim(item));
    bool busy = playing_ == &d && streamBusy();
    auto ms = [&](size_t frame) { return decimal(static_cast<int64_t>(frame) * 1000 / d.sound.rate); };
    if (u == "MODE") answer = busy ? "playing" : "stopped";
    else if (u == "LENGTH") answer = ms(d.sound.frames());
    else if (u == "POSITION") answer = ms(busy ? playedFrame() : d.position);
    else if (u == "READY") answer = "true";
    else if (u == "TIME FORMAT") answer = "milliseconds";
    else return fail(u.empty() ? kMissingParameter : kBadParameter, answer);
    return 0;
}

// Stops any media first; a non-positive duration does nothing more. The tone is not a device, so
// pump and status do not track it.
void MediaControl::playTone(int hertz, int milliseconds) {
    stopStream();
    if (milliseconds <= 0) return;
    constexpr int kRate = 22050;
    WaveFormat f{kRate, 16, 1};
    if (!(open_ == f)) {
        if (open_.rate) output_->close();
        open_ = {};
        if (output_->open(f) != 0) return;
        open_ = f;
    }
    size_t n = static_cast<size_t>(static_cast<int64_t>(milliseconds) * kRate / 1000);
    std::vector<int16_t> s(n);
    // At most 110 samples (22050/200). The n/2 bound keeps the two ramps from overlapping, and for
    // n below 2 it gives 0, so no division by fade happens.
    const size_t fade = std::min<size_t>(n / 2, kRate / 200);  // 5 ms ramps: no clicks
    for (size_t i = 0; i < n; ++i) {
        // Peak amplitude 12000; a non-positive frequency gives silence for the duration.
        double v = hertz > 0 ? std::sin(2 * std::numbers::pi * hertz * static_cast<double>(i) / kRate) * 12000 : 0;
        if (i < fade) v *= static_cast<double>(i) / fade;
        // The last fade samples scale down toward 1/fade, mirroring the opening ramp.
        if (n - i <= fade) v *= static_cast<double>(n - i) / fade;
        s[i] = static_cast<int16_t>(std::lround(v));
    }
    output_->write(reinterpret_cast<const uint8_t*>(s.data()), n * 2);
}

}  // namespace oralix
