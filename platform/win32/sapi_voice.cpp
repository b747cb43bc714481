// The speech server on Windows: a SAPI 5 voice (ISpVoice, class SpVoice) behind the interface
// the speech-dispatcher connection gives on Linux. Texts are spoken asynchronously, cancelled
// by purging, and "speaking" is the voice's speak-complete event not yet signalled. The voices
// are the installed SAPI 5 voices by their names; the rate -100 … 100 becomes SAPI's -10 … 10,
// and so does the pitch, which SAPI takes only as XML around each text.
#include "platform/speech_dispatcher.h"

#include <windows.h>
#include <sapi.h>

#include <algorithm>

#include "platform/win32/com_ref.h"
#include "platform/win32/wide_text.h"

namespace oralix {

namespace {

// The connection: COM for the thread (kept as the thread had it when it was initialised
// already), the voice and its speak-complete event.
struct SapiVoice {
    bool comOwned = false;
    ISpVoice* voice = nullptr;
    HANDLE spoken = nullptr;  // the voice's own event: no CloseHandle
    int pitch = 0;            // -10 … 10

    ~SapiVoice() {
        if (voice) voice->Release();
        if (comOwned) CoUninitialize();
    }
};

SapiVoice* sapi(void* c) { return static_cast<SapiVoice*>(c); }

// Calls `each` with every installed voice's token and name (its description) in SAPI's order
// until it returns true; false when the voices cannot be listed.
template <class Each>
bool forEachVoice(Each each, std::string& error) {
    ComRef<ISpObjectTokenCategory> category;
    ComRef<IEnumSpObjectTokens> tokens;
    ULONG count = 0;
    HRESULT hr = CoCreateInstance(__uuidof(SpObjectTokenCategory), nullptr, CLSCTX_ALL, __uuidof(ISpObjectTokenCategory),
                                  reinterpret_cast<void**>(category.out()));
    if (SUCCEEDED(hr)) hr = category->SetId(SPCAT_VOICES, FALSE);
    if (SUCCEEDED(hr)) hr = category->EnumTokens(nullptr, nullptr, tokens.out());
    if (SUCCEEDED(hr)) hr = tokens->GetCount(&count);
    if (FAILED(hr)) {
        error = failedCall("a lista das vozes SAPI 5", hr);
        return false;
    }
    for (ULONG i = 0; i < count; ++i) {
        ComRef<ISpObjectToken> token;
        if (FAILED(tokens->Item(i, token.out()))) continue;
        wchar_t* description = nullptr;
        std::string name;
        if (SUCCEEDED(token->GetStringValue(nullptr, &description)) && description) name = utf8FromWide(description);
        CoTaskMemFree(description);
        if (each(token.get(), name)) break;
    }
    return true;
}

std::wstring xmlEscaped(std::wstring_view text) {
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'&') out += L"&amp;";
        else if (c == L'<') out += L"&lt;";
        else if (c == L'>') out += L"&gt;";
        else out += c;
    }
    return out;
}

int sapiScale(int value) { return std::clamp((value + (value < 0 ? -5 : 5)) / 10, -10, 10); }

}  // namespace

const char* SpeechDispatcher::serviceName() { return "SAPI 5"; }

std::unique_ptr<SpeechDispatcher> SpeechDispatcher::open(std::string& error) {
    auto s = std::make_unique<SapiVoice>();
    s->comOwned = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    HRESULT hr = CoCreateInstance(__uuidof(SpVoice), nullptr, CLSCTX_ALL, __uuidof(ISpVoice), reinterpret_cast<void**>(&s->voice));
    if (FAILED(hr)) {
        error = failedCall("a cria\xC3\xA7\xC3\xA3o da voz SAPI 5 (SpVoice)", hr);
        return nullptr;
    }
    size_t voices = 0;
    if (!forEachVoice([&](ISpObjectToken*, const std::string&) { return ++voices, false; }, error)) return nullptr;
    if (voices == 0) {
        error = "nenhuma voz SAPI 5 est\xC3\xA1 instalada";
        return nullptr;
    }
    // A voice that cannot speak (a partial SAPI, such as Wine's) fails here, not on every text.
    hr = s->voice->Speak(L"", SPF_ASYNC | SPF_PURGEBEFORESPEAK | SPF_IS_NOT_XML, nullptr);
    if (FAILED(hr)) {
        error = failedCall("a voz SAPI 5 n\xC3\xA3o fala: ISpVoice::Speak", hr);
        return nullptr;
    }
    s->spoken = s->voice->SpeakCompleteEvent();
    return std::unique_ptr<SpeechDispatcher>(new SpeechDispatcher(s.release()));
}

SpeechDispatcher::~SpeechDispatcher() {
    cancel();
    delete sapi(connection_);
}

std::vector<std::string> SpeechDispatcher::voices() {
    std::vector<std::string> names;
    std::string error;
    forEachVoice([&](ISpObjectToken*, const std::string& name) { return names.push_back(name), false; }, error);
    return names;
}

bool SpeechDispatcher::setVoice(const std::string& name) {
    bool set = false;
    std::string error;
    forEachVoice(
        [&](ISpObjectToken* token, const std::string& each) {
            if (each != name) return false;
            set = SUCCEEDED(sapi(connection_)->voice->SetVoice(token));
            return true;
        },
        error);
    return set;
}

bool SpeechDispatcher::setRate(int rate) { return SUCCEEDED(sapi(connection_)->voice->SetRate(sapiScale(rate))); }

bool SpeechDispatcher::setPitch(int pitch) {
    sapi(connection_)->pitch = sapiScale(pitch);
    return true;
}

bool SpeechDispatcher::say(std::string_view utf8) {
    SapiVoice& s = *sapi(connection_);
    std::wstring text = wideFromUtf8(utf8);
    DWORD flags = SPF_ASYNC | SPF_IS_NOT_XML;
    if (s.pitch != 0) {
        text = L"<pitch absmiddle=\"" + std::to_wstring(s.pitch) + L"\">" + xmlEscaped(text) + L"</pitch>";
        flags = SPF_ASYNC | SPF_IS_XML;
    }
    return SUCCEEDED(s.voice->Speak(text.c_str(), flags, nullptr));
}

bool SpeechDispatcher::cancel() {
    SapiVoice& s = *sapi(connection_);
    return SUCCEEDED(s.voice->Speak(L"", SPF_ASYNC | SPF_PURGEBEFORESPEAK | SPF_IS_NOT_XML, nullptr));
}

bool SpeechDispatcher::speaking() {
    SapiVoice& s = *sapi(connection_);
    return s.spoken && WaitForSingleObject(s.spoken, 0) == WAIT_TIMEOUT;
}

void SpeechDispatcher::ended(size_t) {}

}  // namespace oralix
