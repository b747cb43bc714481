// Media files on Windows: WAV by the program's own decoder, every other format (MP3, WMA, AAC,
// FLAC... whatever the system has a codec for) through Media Foundation's source reader,
// asked for 16-bit PCM.
#include "platform/sound_file.h"

#include <windows.h>
#include <mfapi.h>
#include <mferror.h>
#include <mfidl.h>
#include <mfreadwrite.h>

#include <cerrno>
#include <cstring>

#include "base/text.h"
#include "base/wave_file.h"
#include "platform/files.h"
#include "platform/system_error_text.h"
#include "platform/wave_decoding.h"
#include "platform/win32/com_ref.h"
#include "platform/win32/wide_text.h"

namespace oralix {

namespace {

// A media file is read whole into memory: a bound that no sound to be played is near.
constexpr size_t kMaxSoundFileBytes = size_t{1} << 30;

// COM and Media Foundation for as long as one decoding lasts; COM stays as the thread had it
// when it was initialised already (in another apartment, the decoding works all the same).
class MediaFoundation {
public:
    MediaFoundation() {
        HRESULT co = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        comOwned_ = SUCCEEDED(co);
        started_ = MFStartup(MF_VERSION, MFSTARTUP_LITE);
    }
    ~MediaFoundation() {
        if (SUCCEEDED(started_)) MFShutdown();
        if (comOwned_) CoUninitialize();
    }
    HRESULT started() const { return started_; }

private:
    bool comOwned_ = false;
    HRESULT started_ = E_FAIL;
};

bool decodeWithMediaFoundation(const std::string& path, DecodedSound& out, std::string& error) {
    MediaFoundation mf;
    if (FAILED(mf.started())) {
        error = "Media Foundation cannot start: " + failedCall("MFStartup", mf.started());
        return false;
    }
    ComRef<IMFSourceReader> reader;
    HRESULT hr = MFCreateSourceReaderFromURL(wideFromUtf8(path).c_str(), nullptr, reader.out());
    if (FAILED(hr)) {
        error = "no decoder of this system takes the file (" + failedCall("MFCreateSourceReaderFromURL", hr) + ")";
        return false;
    }
    const DWORD stream = static_cast<DWORD>(MF_SOURCE_READER_FIRST_AUDIO_STREAM);
    ComRef<IMFMediaType> wanted;
    if (FAILED(hr = MFCreateMediaType(wanted.out())) || FAILED(hr = wanted->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Audio)) ||
        FAILED(hr = wanted->SetGUID(MF_MT_SUBTYPE, MFAudioFormat_PCM)) || FAILED(hr = wanted->SetUINT32(MF_MT_AUDIO_BITS_PER_SAMPLE, 16))) {
        error = failedCall("MFCreateMediaType", hr);
        return false;
    }
    if (FAILED(hr = reader->SetStreamSelection(static_cast<DWORD>(MF_SOURCE_READER_ALL_STREAMS), FALSE)) ||
        FAILED(hr = reader->SetStreamSelection(stream, TRUE)) || FAILED(hr = reader->SetCurrentMediaType(stream, nullptr, wanted.get()))) {
        error = hr == MF_E_INVALIDSTREAMNUMBER ? std::string("the file holds no sound")
                                               : failedCall("IMFSourceReader::SetCurrentMediaType (16-bit PCM)", hr);
        return false;
    }
    ComRef<IMFMediaType> got;
    UINT32 rate = 0, channels = 0, bits = 0;
    if (FAILED(hr = reader->GetCurrentMediaType(stream, got.out())) || FAILED(hr = got->GetUINT32(MF_MT_AUDIO_SAMPLES_PER_SECOND, &rate)) ||
        FAILED(hr = got->GetUINT32(MF_MT_AUDIO_NUM_CHANNELS, &channels)) || FAILED(hr = got->GetUINT32(MF_MT_AUDIO_BITS_PER_SAMPLE, &bits))) {
        error = failedCall("IMFSourceReader::GetCurrentMediaType", hr);
        return false;
    }
    error = waveFormatProblem(rate, channels, bits);
    if (error.empty() && bits != 16) error = "the decoder gave " + decimal(bits) + "-bit samples instead of 16";
    if (!error.empty()) return false;
    out.rate = static_cast<int>(rate);
    out.channels = static_cast<int>(channels);
    out.samples.clear();
    for (;;) {
        DWORD flags = 0;
        ComRef<IMFSample> sample;
        hr = reader->ReadSample(stream, 0, nullptr, &flags, nullptr, sample.out());
        if (FAILED(hr)) {
            error = failedCall("IMFSourceReader::ReadSample", hr);
            return false;
        }
        if (flags & MF_SOURCE_READERF_CURRENTMEDIATYPECHANGED) {
            error = "the sound's format changes inside the file";
            return false;
        }
        if (sample.get()) {
            ComRef<IMFMediaBuffer> buffer;
            BYTE* bytes = nullptr;
            DWORD length = 0;
            if (FAILED(hr = sample->ConvertToContiguousBuffer(buffer.out())) || FAILED(hr = buffer->Lock(&bytes, nullptr, &length))) {
                error = failedCall("IMFMediaBuffer::Lock", hr);
                return false;
            }
            size_t at = out.samples.size();
            out.samples.resize(at + length / 2);
            std::memcpy(out.samples.data() + at, bytes, length / 2 * 2);
            buffer->Unlock();
        }
        if (flags & MF_SOURCE_READERF_ENDOFSTREAM) break;
    }
    out.samples.resize(out.frames() * static_cast<size_t>(out.channels));  // whole frames only
    return true;
}

}  // namespace

bool decodeSoundFile(const std::string& path, DecodedSound& out, std::string& error) {
    std::string bytes;
    if (int e = readFileAtMost(path, kMaxSoundFileBytes, bytes); e != 0) {
        error = e == EFBIG ? std::string("the file is larger than 1 GiB") : systemErrorText(e);
        return false;
    }
    if (bytes.empty()) {
        error = "the file is empty";
        return false;
    }
    if (looksLikeWave(bytes)) return decodeWaveBytes(bytes, out, error);
    return decodeWithMediaFoundation(path, out, error);
}

}  // namespace oralix
