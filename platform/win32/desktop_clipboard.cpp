// The Windows clipboard: CF_UNICODETEXT converted from and to Windows-1252. OpenClipboard fails
// while another program has the clipboard open, so it is tried again for a moment before the
// failure is told. The console's window puts its text as its own; a run without that window puts
// it through a message-only window made for the moment, since a clipboard emptied without an
// owner window takes no data, and a window gone at once is never asked to answer for it later.
#include "platform/desktop_clipboard.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "base/cp1252.h"
#include "platform/win32/clipboard_text.h"
#include "platform/win32/wide_text.h"

namespace oralix {

namespace {

constexpr const char* kBusy = "a \xE1rea de transfer\xEAncia est\xE1 ocupada por outro programa";
constexpr const char* kRefused = "a \xE1rea de transfer\xEAncia do Windows n\xE3o aceitou o texto";
constexpr const char* kNoWindow = "n\xE3o \xE9 poss\xEDvel criar a janela que p\xF5" "e o texto na \xE1rea de transfer\xEAncia";

// How often and how long apart the clipboard is tried while another program holds it.
constexpr int kOpenTries = 20;
constexpr DWORD kOpenRetryMs = 10;
// Texts read from other programs are taken up to this many UTF-16 units; the rest is let go.
constexpr size_t kMaxReadUnits = 4u << 20;

bool openClipboard(HWND owner) {
    for (int i = 0; i < kOpenTries; ++i) {
        if (OpenClipboard(owner)) return true;
        Sleep(kOpenRetryMs);
    }
    return false;
}

// The text in a movable block, as SetClipboardData takes it; null when memory ran out.
HGLOBAL wideBlock(const std::wstring& wide) {
    const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!block) return nullptr;
    void* p = GlobalLock(block);
    if (!p) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(p, wide.c_str(), bytes);
    GlobalUnlock(block);
    return block;
}

class Win32Clipboard : public DesktopClipboard {
public:
    bool putText(std::string_view text) override {
        HWND owner = CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (!owner) {
            failure_ = kNoWindow;
            return false;
        }
        failure_ = putClipboardTextOf(owner, text);
        DestroyWindow(owner);
        return failure_.empty();
    }

    std::optional<std::string> text() override {
        failure_.clear();
        return readClipboardText(failure_);
    }

    std::string failure() const override { return failure_; }

private:
    std::string failure_;
};

}  // namespace

std::string putClipboardTextOf(HWND owner, std::string_view text) {
    text = text.substr(0, text.find('\0'));
    const std::wstring wide = wideFromUtf8(cp1252ToUtf8(text));
    if (!openClipboard(owner)) return kBusy;
    bool done = false;
    if (EmptyClipboard()) {
        if (HGLOBAL block = wideBlock(wide)) {
            done = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
            if (!done) GlobalFree(block);  // the clipboard owns it only once placed
        }
    }
    CloseClipboard();
    return done ? std::string() : kRefused;
}

std::optional<std::string> readClipboardText(std::string& failure) {
    if (!openClipboard(nullptr)) {
        failure = kBusy;
        return std::nullopt;
    }
    std::optional<std::string> out;
    if (HANDLE block = IsClipboardFormatAvailable(CF_UNICODETEXT) ? GetClipboardData(CF_UNICODETEXT) : nullptr) {
        if (auto* p = static_cast<const wchar_t*>(GlobalLock(block))) {
            const size_t limit = std::min(GlobalSize(block) / sizeof(wchar_t), kMaxReadUnits);
            out = utf8ToCp1252(utf8FromWide(std::wstring_view(p, wcsnlen(p, limit))));
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return out;
}

// Windows always has a clipboard.
std::unique_ptr<DesktopClipboard> makeDesktopClipboard() { return std::make_unique<Win32Clipboard>(); }

}  // namespace oralix
