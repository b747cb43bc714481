// The sound device through waveOut: one device opened for one sample format (reopened when the
// format changes), every block handed over with its own prepared header and polled for
// WHDR_DONE (no callback: nothing runs on the driver's thread), waveOutReset to silence it.
#include <windows.h>
#include <mmsystem.h>

#include "base/cp1252.h"
#include "base/text.h"
#include "platform/sdl_audio_output.h"
#include "platform/win32/missing_facility.h"
#include "platform/win32/wave_block_queue.h"
#include "platform/win32/wide_text.h"

namespace oralix {

namespace {

// The device's calls on one open waveOut handle, for WaveBlockQueue.
struct WaveOutPort {
    using Header = WAVEHDR;
    HWAVEOUT device = nullptr;

    bool prepare(WAVEHDR& h, uint8_t* samples, size_t length) {
        // Zeroed first so that no flags left from an earlier use, such as WHDR_DONE, carry into
        // the new block.
        h = WAVEHDR{};
        h.lpData = reinterpret_cast<LPSTR>(samples);
        // This fits in a DWORD because WaveBlockQueue refuses blocks longer than the uint32_t
        // maximum.
        h.dwBufferLength = static_cast<DWORD>(length);
        return waveOutPrepareHeader(device, &h, sizeof h) == MMSYSERR_NOERROR;
    }
    bool write(WAVEHDR& h) { return waveOutWrite(device, &h, sizeof h) == MMSYSERR_NOERROR; }
    // The driver sets the flag from a thread of its own.
    static bool done(const WAVEHDR& h) { return (*static_cast<const volatile DWORD*>(&h.dwFlags) & WHDR_DONE) != 0; }
    void unprepare(WAVEHDR& h) { waveOutUnprepareHeader(device, &h, sizeof h); }
    void reset() { waveOutReset(device); }
};

std::string waveOutErrorText(MMRESULT code) {
    wchar_t text[MAXERRORLENGTH] = {};
    // Falls back to the numeric code when the system has no text for it.
    if (waveOutGetErrorTextW(code, text, MAXERRORLENGTH) != MMSYSERR_NOERROR || text[0] == 0)
        return "erro " + decimal(static_cast<int64_t>(code));
    return utf8FromWide(text);
}

class WaveOutOutput : public AudioOutput {
public:
    explicit WaveOutOutput(UINT deviceId) : deviceId_(deviceId) {}
    ~WaveOutOutput() override { close(); }

    int open(const WaveFormat& format) override {
        // An open device of the same format is kept as it is. Any other call closes it first,
        // which stops and frees every block still queued.
        if (port_.device && format == format_) return 0;
        close();
        // An unsupported format returns 32 with the device closed and openError_ unchanged.
        if (format.rate <= 0 || (format.bits != 8 && format.bits != 16) || format.channels < 1 || format.channels > 2) return 32;
        WAVEFORMATEX f{};
        f.wFormatTag = WAVE_FORMAT_PCM;
        f.nChannels = static_cast<WORD>(format.channels);
        f.nSamplesPerSec = static_cast<DWORD>(format.rate);
        f.wBitsPerSample = static_cast<WORD>(format.bits);
        // These are the bytes per frame: 2 channels of 16 bits give 4, and at 11025 Hz
        // nAvgBytesPerSec is then 44100.
        f.nBlockAlign = static_cast<WORD>(format.channels * format.bits / 8);
        f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
        HWAVEOUT device = nullptr;
        // No callback is set, so a finished block is seen only by polling its header's WHDR_DONE.
        MMRESULT r = waveOutOpen(&device, deviceId_, &f, 0, 0, CALLBACK_NULL);
        if (r != MMSYSERR_NOERROR) {
            openError_ = r;
            return static_cast<int>(r);
        }
        // The handle is kept only once the open has succeeded.
        port_.device = device;
        format_ = format;
        return 0;
    }

    void close() override {
        if (!port_.device) return;
        // Every header is reset and unprepared before the handle is closed.
        blocks_.reset();
        waveOutClose(port_.device);
        port_.device = nullptr;
    }

    // Returns false while the device is closed, so writes after a failed open are refused.
    bool write(const uint8_t* samples, size_t length) override { return port_.device && blocks_.write(samples, length); }
    int blocksInFlight() override { return port_.device ? blocks_.inFlight() : 0; }
    void reset() override {
        if (port_.device) blocks_.reset();
    }

    MMRESULT openError() const { return openError_; }

private:
    UINT deviceId_;
    WaveOutPort port_;
    WaveBlockQueue<WaveOutPort> blocks_{port_};  // after the port: emptied before the handle closes
    WaveFormat format_;
    MMRESULT openError_ = MMSYSERR_NOERROR;
};

bool sameNameAnyCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiUpperChar(a[i]) != asciiUpperChar(b[i])) return false;
    return true;
}

}  // namespace

std::vector<std::string> listOutputDevices() {
    std::vector<std::string> names;
    // A device's index in the list is its waveOut id, so a device whose capabilities cannot be
    // read keeps its place with an empty name.
    UINT n = waveOutGetNumDevs();
    for (UINT i = 0; i < n; ++i) {
        WAVEOUTCAPSW caps{};
        bool known = waveOutGetDevCapsW(i, &caps, sizeof caps) == MMSYSERR_NOERROR;
        names.push_back(known ? std::string(trim(utf8FromWide(caps.szPname))) : std::string());
    }
    return names;
}

std::unique_ptr<AudioOutput> openSoundDevice(const std::string& deviceName) {
    // The mapper is used when no name is given or no device matches it. The first match wins.
    UINT id = WAVE_MAPPER;
    std::string_view wanted = trim(deviceName);
    if (!wanted.empty()) {
        std::vector<std::string> names = listOutputDevices();
        for (size_t i = 0; i < names.size(); ++i)
            if (sameNameAnyCase(names[i], wanted)) {
                id = static_cast<UINT>(i);
                break;
            }
    }
    auto device = std::make_unique<WaveOutOutput>(id);
    // The device is opened at once at 11025 Hz, 8 bits, mono, so a device that cannot be opened is
    // reported here. A later open with another format reopens it.
    if (device->open({11025, 8, 1}) != 0) {
        // The message goes to standard error in Windows-1252.
        sayOnceOnStandardError("sem som: nenhum dispositivo de som p\xF4" "de ser aberto (" + utf8ToCp1252(waveOutErrorText(device->openError())) + ")");
        return nullptr;
    }
    return device;
}

}  // namespace oralix
