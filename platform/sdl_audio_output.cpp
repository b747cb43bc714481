// SDL2 audio: one queued-audio device, reopened when the sample format changes.
#include "platform/sdl_audio_output.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <deque>

#include "platform/unique_fd.h"

namespace oralix {

namespace {

// Sends standard error to /dev/null for as long as it lives: the sound libraries print their
// failures to probe devices there (ALSA's "cannot find card" and the like).
class QuietStandardError {
public:
    // The saved copy is duplicated at descriptor 3 or above, so it can never take 0-2. If
    // /dev/null cannot be opened, standard error is left as it was.
    QuietStandardError() : saved_(::fcntl(2, F_DUPFD_CLOEXEC, 3)) {
        UniqueFd null(::open("/dev/null", O_WRONLY | O_CLOEXEC));
        if (null.valid()) dup2(null.get(), 2);
    }
    ~QuietStandardError() {
        // Standard error is put back only when saving it succeeded.
        if (saved_.valid()) dup2(saved_.get(), 2);
    }

private:
    UniqueFd saved_;
};

// Strips spaces and tabs at both ends; a null name becomes empty.
std::string trimmed(const char* s) {
    std::string t = s ? s : "";
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    return t.substr(i);
}

// Upper-cases ASCII letters only; other bytes are left as they are.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

// Keeps the audio subsystem initialised while a device object lives.
class AudioSubsystem {
public:
    // Initialisation runs with standard error silenced. The destructor quits only when
    // initialisation succeeded, so each successful init is paired with exactly one quit.
    AudioSubsystem() {
        QuietStandardError quiet;
        ok_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    ~AudioSubsystem() {
        if (ok_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

class SdlAudioOutput : public AudioOutput {
public:
    explicit SdlAudioOutput(std::string deviceName) : name_(std::move(deviceName)) {}
    ~SdlAudioOutput() override { close(); }

    bool ready() const { return audio_.ok(); }

    // Asking again for the open format does nothing; any other format closes the device and
    // reopens it. Returns 32 for a format outside the checks (rate not positive, bits other than 8
    // or 16, channels other than 1 or 2) and 2 when SDL opens no device.
    int open(const WaveFormat& format) override {
        if (device_ != 0 && format == format_) return 0;
        close();
        if (format.rate <= 0 || (format.bits != 8 && format.bits != 16) || format.channels < 1 || format.channels > 2) return 32;
        SDL_AudioSpec want{};
        want.freq = format.rate;
        // 8-bit samples are unsigned and 16-bit ones signed little-endian.
        want.format = format.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
        want.channels = static_cast<Uint8>(format.channels);
        want.samples = 512;
        QuietStandardError quiet;
        // A null name lets SDL pick the default device. With no allowed changes, SDL converts to
        // the hardware format itself, so the spec asked for is the spec written.
        device_ = SDL_OpenAudioDevice(name_.empty() ? nullptr : name_.c_str(), 0, &want, nullptr, 0);
        if (device_ == 0) return 2;  // no device
        format_ = format;
        // Unpaused at once, so queued samples start playing as soon as they are written.
        SDL_PauseAudioDevice(device_, 0);
        return 0;
    }

    void close() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        device_ = 0;
        blocks_.clear();
        written_ = 0;
    }

    // Each write is one block, stored as the running byte total at its end. Example: writes of
    // 1000 and 500 bytes push 1000 and 1500.
    bool write(const uint8_t* samples, size_t length) override {
        if (device_ == 0) return false;
        if (SDL_QueueAudio(device_, samples, static_cast<Uint32>(length)) != 0) return false;
        written_ += length;
        blocks_.push_back(written_);
        return true;
    }

    // Continuing the example: 700 bytes still queued gives played = 800, so the block ending at
    // 1000 is still in flight and the count is 2. With 400 queued, played = 1100, the first block
    // is dropped and the count is 1.
    int blocksInFlight() override {
        if (device_ == 0) return 0;
        // A block is over when every byte of it has left SDL's queue.
        uint64_t played = written_ - SDL_GetQueuedAudioSize(device_);
        while (!blocks_.empty() && blocks_.front() <= played) blocks_.pop_front();
        return static_cast<int>(blocks_.size());
    }

    void reset() override {
        // Queued audio is discarded, but the device stays open and playing.
        if (device_ != 0) SDL_ClearQueuedAudio(device_);
        blocks_.clear();
        written_ = 0;
    }

private:
    AudioSubsystem audio_;
    std::string name_;
    SDL_AudioDeviceID device_ = 0;
    WaveFormat format_;
    std::deque<uint64_t> blocks_;  // for each block in flight: the byte count written up to its end
    uint64_t written_ = 0;
};

}  // namespace

std::vector<std::string> listOutputDevices() {
    // A local AudioSubsystem keeps audio initialised while the names are read. The 0 passed to the
    // SDL calls selects playback devices, not capture.
    AudioSubsystem audio;
    std::vector<std::string> names;
    if (!audio.ok()) return names;
    QuietStandardError quiet;
    int n = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < n; ++i) names.push_back(trimmed(SDL_GetAudioDeviceName(i, 0)));
    return names;
}

std::unique_ptr<AudioOutput> openSoundDevice(const std::string& deviceName) {
    std::string chosen;
    // A blank name, or one that matches no device, leaves `chosen` empty, and SDL then opens the
    // default. Both sides are trimmed and upper-cased before comparing.
    if (!trimmed(deviceName.c_str()).empty()) {
        std::string wanted = upper(trimmed(deviceName.c_str()));
        for (const auto& name : listOutputDevices())
            if (upper(name) == wanted) {
                chosen = name;
                break;
            }
    }
    auto device = std::make_unique<SdlAudioOutput>(chosen);
    // Opening once at 11025 Hz, 8-bit mono shows whether any device works, so failure gives null.
    // Later opens in other formats reopen the device.
    if (!device->ready() || device->open({11025, 8, 1}) != 0) return nullptr;
    return device;
}

}  // namespace oralix
