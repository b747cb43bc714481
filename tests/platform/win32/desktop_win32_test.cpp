// The desktop facilities of the automation commands on Windows (under Wine, on the X display
// scripts/test_windows gives them): the window list and the requests to windows, keys and mouse
// events through SendInput reaching a window of the test's own, the clipboard, and the window and
// mouse commands run through the real interpreter. Under Wine a window shown on an X server without
// a window manager takes two seconds to go, so the cases share two windows, made once and left to
// the end of the process; only the cases about a window going make one of their own.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "access/input_typing.h"
#include "platform/desktop_clipboard.h"
#include "platform/desktop_windows.h"
#include "platform/window_front_end.h"
#include "platform/x11_input_synth.h"
#include "tests/platform/win32/wine_display.h"
#include "tests/support/script_run.h"

namespace {

using oralix::DesktopWindow;
using oralix::ScreenPoint;
using oralix::WindowAction;

// What a window of the test received: its key and character messages, and its clicks.
struct DeskInbox {
    std::vector<WPARAM> keysDown;
    std::wstring chars;
    std::vector<POINT> clicks;  // button-down points, client coordinates
    int buttonsUp = 0;
};

DeskInbox* deskInboxOf(HWND w) { return reinterpret_cast<DeskInbox*>(GetWindowLongPtrW(w, GWLP_USERDATA)); }

LRESULT CALLBACK deskProcedure(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (DeskInbox* in = deskInboxOf(w)) {
        switch (message) {
            case WM_KEYDOWN: in->keysDown.push_back(wParam); return 0;
            case WM_CHAR: in->chars.push_back(static_cast<wchar_t>(wParam)); return 0;
            case WM_LBUTTONDOWN:
                in->clicks.push_back({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
                return 0;
            case WM_LBUTTONUP: ++in->buttonsUp; return 0;
            default: break;
        }
    }
    return DefWindowProcW(w, message, wParam, lParam);
}

// Every message waiting for this thread's windows.
void deskPump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// A top-level window of the test's own, shown and given the focus; closed (if still there) at
// the end.
class DeskWindow {
public:
    explicit DeskWindow(const wchar_t* title, int x = 100, int y = 100) {
        static const ATOM kClass = [] {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof(wc);
            wc.lpfnWndProc = deskProcedure;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
            wc.lpszClassName = L"OxDeskTest";
            return RegisterClassExW(&wc);
        }();
        (void)kClass;
        window_ = CreateWindowExW(0, L"OxDeskTest", title, WS_OVERLAPPEDWINDOW, x, y, 300, 200, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&inbox_));
        ShowWindow(window_, SW_SHOWNORMAL);
        front();
    }
    ~DeskWindow() {
        if (IsWindow(window_)) DestroyWindow(window_);
        deskPump();
    }
    DeskWindow(const DeskWindow&) = delete;
    DeskWindow& operator=(const DeskWindow&) = delete;

    // Above the others, active, with the focus, its inbox empty.
    void front() {
        SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(window_);
        SetFocus(window_);
        deskPump();
        inbox_ = {};
    }
    HWND handle() const { return window_; }
    uint64_t id() const { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(window_)); }
    DeskInbox& inbox() { return inbox_; }

private:
    HWND window_ = nullptr;
    DeskInbox inbox_;
};

std::optional<DesktopWindow> deskFind(const std::vector<DesktopWindow>& list, uint64_t id) {
    for (const DesktopWindow& w : list)
        if (w.id == id) return w;
    return std::nullopt;
}

ptrdiff_t deskPlace(const std::vector<DesktopWindow>& list, uint64_t id) {
    auto it = std::find_if(list.begin(), list.end(), [id](const DesktopWindow& w) { return w.id == id; });
    return it == list.end() ? -1 : it - list.begin();
}

// The two windows the cases share: the lower one, and the upper one with a title of accents and
// a dash. Never destroyed: the process's end takes them.
DeskWindow& deskLower() {
    static DeskWindow* w = new DeskWindow(L"Janela de baixo");
    return *w;
}
DeskWindow& deskUpper() {
    static DeskWindow* w = new DeskWindow(L"Bloco de notas \u2013 a\u00e7\u00e3o", 200, 150);
    return *w;
}
constexpr const char* kDeskUpperUtf8 = "Bloco de notas \xE2\x80\x93 a\xC3\xA7\xC3\xA3o";

// Each case finds both windows shown in their normal size, enabled, the upper one above with the
// focus.
class DeskTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (oralix::testing::wineWithoutDisplay()) GTEST_SKIP() << "no X display for Wine (DISPLAY is not set)";
        for (DeskWindow* w : {&deskLower(), &deskUpper()}) {
            EnableWindow(w->handle(), TRUE);
            ShowWindow(w->handle(), SW_SHOWNORMAL);
            w->front();
        }
    }
};

class WinDesktopWindows : public DeskTest {
protected:
    std::unique_ptr<oralix::DesktopWindows> desk = oralix::makeDesktopWindows();
};

TEST_F(WinDesktopWindows, ListsWindowsTopmostFirstWithTheirTitles) {
    ASSERT_TRUE(desk->available());
    DeskWindow &lower = deskLower(), &upper = deskUpper();
    std::vector<DesktopWindow> list = desk->topLevel();
    std::optional<DesktopWindow> found = deskFind(list, upper.id());
    ASSERT_TRUE(found) << "a window the test made is a top-level window";
    EXPECT_EQ(found->title, kDeskUpperUtf8) << "the title in UTF-8";
    EXPECT_TRUE(found->visible);
    EXPECT_FALSE(found->minimised);
    EXPECT_LT(deskPlace(list, upper.id()), deskPlace(list, lower.id())) << "the last brought forward is above";
    SetWindowPos(lower.handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    list = desk->topLevel();
    EXPECT_LT(deskPlace(list, lower.id()), deskPlace(list, upper.id())) << "raised, it comes first";

    // Hidden windows are listed as such; a disabled one (a modal dialog's owner) not at all.
    ShowWindow(upper.handle(), SW_HIDE);
    found = deskFind(desk->topLevel(), upper.id());
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->visible);
    EnableWindow(upper.handle(), FALSE);
    EXPECT_FALSE(deskFind(desk->topLevel(), upper.id()));
}

TEST_F(WinDesktopWindows, CloseRemovesTheWindow) {
    DeskWindow w(L"Para fechar");
    ASSERT_TRUE(desk->act(w.id(), WindowAction::Close));
    deskPump();  // the window takes the request as a program does, from its queue
    EXPECT_FALSE(IsWindow(w.handle()));
    EXPECT_FALSE(deskFind(desk->topLevel(), w.id()));
    EXPECT_FALSE(desk->act(w.id(), WindowAction::Close)) << "a window gone cannot take a request";
    EXPECT_FALSE(desk->act(0, WindowAction::Normal));
}

TEST_F(WinDesktopWindows, MinimiseMaximiseAndRestore) {
    DeskWindow& w = deskLower();
    ASSERT_TRUE(desk->act(w.id(), WindowAction::Minimise));
    deskPump();
    EXPECT_TRUE(IsIconic(w.handle()));
    std::optional<DesktopWindow> found = deskFind(desk->topLevel(), w.id());
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->minimised);

    ASSERT_TRUE(desk->act(w.id(), WindowAction::Maximise));
    deskPump();
    EXPECT_FALSE(IsIconic(w.handle()));
    EXPECT_TRUE(IsZoomed(w.handle()));
    EXPECT_EQ(desk->foregroundTitle(), "Janela de baixo") << "maximised, it is activated";

    ASSERT_TRUE(desk->act(w.id(), WindowAction::Normal));
    deskPump();
    EXPECT_FALSE(IsIconic(w.handle()));
    EXPECT_FALSE(IsZoomed(w.handle()));
    EXPECT_EQ(desk->foregroundTitle(), "Janela de baixo");
}

TEST_F(WinDesktopWindows, ForegroundTitleFocusAndOrigin) {
    EXPECT_EQ(desk->foregroundTitle(), kDeskUpperUtf8);
    EXPECT_EQ(desk->ownFocusTitle(), kDeskUpperUtf8) << "the focus rests on a window of this thread";
    RECT r;
    ASSERT_TRUE(GetWindowRect(deskUpper().handle(), &r));
    EXPECT_EQ(desk->foregroundOrigin(), (ScreenPoint{r.left + GetSystemMetrics(SM_CXFRAME), r.top + 4}));
    deskLower().front();
    EXPECT_EQ(desk->foregroundTitle(), "Janela de baixo");
    EXPECT_EQ(desk->ownFocusTitle(), "Janela de baixo");
}

TEST_F(WinDesktopWindows, OwnWindowIsTheConsolesWhileItIsOpen) {
    std::string error;
    oralix::WindowOptions options;
    options.cellWidth = 8;
    options.cellHeight = 16;
    std::unique_ptr<oralix::WindowFrontEnd> console = oralix::WindowFrontEnd::open(options, error);
    ASSERT_TRUE(console) << error;
    console->setTitle("Console de teste");
    HWND own = FindWindowW(L"OxWinCrt", L"Console de teste");
    ASSERT_TRUE(own);
    deskUpper().front();  // another window of the process, above, is not the console's
    EXPECT_EQ(desk->ownWindow(), static_cast<uint64_t>(reinterpret_cast<uintptr_t>(own)));
    console.reset();
    deskPump();
    EXPECT_EQ(desk->ownWindow(), static_cast<uint64_t>(reinterpret_cast<uintptr_t>(GetConsoleWindow())))
        << "without its window, the console's is the terminal's (none here when Wine gives none)";
}

// The cases are written for the US layout (the one Wine takes from a bare X server), put back
// at the end.
class WinDesktopInput : public DeskTest {
protected:
    void SetUp() override {
        DeskTest::SetUp();
        before_ = GetKeyboardLayout(0);
        LoadKeyboardLayoutW(L"00000409", KLF_ACTIVATE);
    }
    void TearDown() override { ActivateKeyboardLayout(before_, 0); }

    std::unique_ptr<oralix::InputSynth> synth = oralix::makeDesktopInput();

private:
    HKL before_ = nullptr;
};

TEST_F(WinDesktopInput, KeysAndCharactersReachTheFocusedWindow) {
    ASSERT_TRUE(synth->available());
    DeskWindow& w = deskUpper();
    // Through the typing rules: the layout's keys with Shift where it asks, then the characters
    // no key gives (accented letters and the euro sign on the test's US layout).
    oralix::typeText(*synth, "aB1 \xE7\xE3\xC9\x80", 0);
    EXPECT_EQ(w.inbox().chars, L"aB1 \u00e7\u00e3\u00c9\u20ac") << "dispatched by the synthesiser after each event";
    const std::vector<WPARAM>& keys = w.inbox().keysDown;
    ASSERT_GE(keys.size(), 5u);
    EXPECT_EQ(std::vector<WPARAM>(keys.begin(), keys.begin() + 5), (std::vector<WPARAM>{'A', VK_SHIFT, 'B', '1', VK_SPACE}));

    w.front();
    oralix::pressKey(*synth, 'C' | oralix::kKeyCtrl);
    EXPECT_EQ(w.inbox().keysDown, (std::vector<WPARAM>{VK_CONTROL, 'C'}));
    EXPECT_EQ(w.inbox().chars, L"\x03") << "Ctrl was down when C came";
}

TEST_F(WinDesktopInput, KeyCodesFromTheLayout) {
    EXPECT_EQ(synth->keyCodeFor('a'), 'A');
    EXPECT_EQ(synth->keyCodeFor('A'), 'A' | oralix::kKeyShift);
    EXPECT_EQ(synth->keyCodeFor('?'), VK_OEM_2 | oralix::kKeyShift);
    EXPECT_EQ(synth->keyCodeFor(0xE3), std::nullopt) << "ã has no key of its own on the US layout";
    EXPECT_EQ(synth->deadKeyCodeFor('~'), std::nullopt) << "the US layout's tilde is no dead key";
    EXPECT_EQ(synth->deadKeyCodeFor('a'), std::nullopt) << "not an accent";
    EXPECT_FALSE(synth->typeUnmapped(7)) << "a control character is no text to type";
}

// On a layout with dead keys (Portuguese, Brazil) the accented letters go as the accent's dead key
// and the letter, and the window's thread makes the letter of the two.
TEST_F(WinDesktopInput, DeadKeysOfTheLayoutMakeTheAccentedLetters) {
    LoadKeyboardLayoutW(L"00000416", KLF_ACTIVATE);
    const std::optional<int> tilde = synth->deadKeyCodeFor('~');
    if (!tilde) {
        GTEST_SKIP() << "no layout with dead keys: Wine keeps its X server's layout whatever LoadKeyboardLayout asks";
    }
    EXPECT_EQ(synth->deadKeyCodeFor(0xB4), std::optional<int>(VK_OEM_4)) << "´ beside P on ABNT";
    EXPECT_EQ(synth->keyCodeFor(0xE7), std::optional<int>(VK_OEM_1)) << "ç has a key of its own";
    DeskWindow& w = deskUpper();
    oralix::typeText(*synth, "\xE3\xE9\xEA\xE7", 0);
    EXPECT_EQ(w.inbox().chars, L"\u00e3\u00e9\u00ea\u00e7");
    ASSERT_FALSE(w.inbox().keysDown.empty());
    EXPECT_EQ(w.inbox().keysDown.front(), static_cast<WPARAM>(*tilde & 0xFF)) << "the dead key comes first";
}

TEST_F(WinDesktopInput, NumLockTogglesWithoutAKeyEvent) {
    DeskWindow& w = deskUpper();
    const bool before = GetKeyState(VK_NUMLOCK) & 1;
    oralix::sendKey(*synth, oralix::kVkNumLock, 1, true);
    EXPECT_NE(GetKeyState(VK_NUMLOCK) & 1, before);
    EXPECT_TRUE(w.inbox().keysDown.empty());
    oralix::sendKey(*synth, oralix::kVkNumLock, 1, true);
    EXPECT_EQ(GetKeyState(VK_NUMLOCK) & 1, before);
}

TEST_F(WinDesktopInput, MouseMovesWhereAskedAndClicks) {
    const int right = GetSystemMetrics(SM_CXVIRTUALSCREEN) - 1, bottom = GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1;
    for (ScreenPoint p : {ScreenPoint{0, 0}, ScreenPoint{100, 100}, ScreenPoint{641, 513}, ScreenPoint{right, bottom}}) {
        synth->mouseMove(p);
        EXPECT_EQ(synth->pointer(), p) << p.x << "," << p.y;
    }
    DeskWindow& w = deskUpper();
    POINT inside{20, 30};
    ClientToScreen(w.handle(), &inside);
    oralix::mouseClick(*synth, {inside.x, inside.y});
    deskPump();
    ASSERT_EQ(w.inbox().clicks.size(), 1u);
    EXPECT_EQ(w.inbox().clicks[0].x, 20);
    EXPECT_EQ(w.inbox().clicks[0].y, 30);
    EXPECT_EQ(w.inbox().buttonsUp, 1);
}

class WinDesktopClipboard : public DeskTest {
protected:
    std::unique_ptr<oralix::DesktopClipboard> clipboard = oralix::makeDesktopClipboard();

    // What the clipboard holds as Unicode text, read as any program reads it.
    static std::wstring rawText() {
        std::wstring out;
        if (!OpenClipboard(nullptr)) return out;
        if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
            out = static_cast<const wchar_t*>(GlobalLock(block));
            GlobalUnlock(block);
        }
        CloseClipboard();
        return out;
    }
    static void putRaw(const std::wstring& text) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        if (!text.empty()) {
            HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
            std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
            GlobalUnlock(block);
            SetClipboardData(CF_UNICODETEXT, block);
        }
        CloseClipboard();
    }
};

TEST_F(WinDesktopClipboard, RoundTripInWindows1252AsUnicodeForOthers) {
    ASSERT_TRUE(clipboard);
    ASSERT_TRUE(clipboard->putText("Ol\xE1, \x80 5 a\xE7\xE3o")) << clipboard->failure();
    EXPECT_EQ(rawText(), L"Ol\u00e1, \u20ac 5 a\u00e7\u00e3o");
    EXPECT_EQ(clipboard->text(), std::optional<std::string>("Ol\xE1, \x80 5 a\xE7\xE3o"));
    EXPECT_EQ(clipboard->failure(), "");
    ASSERT_TRUE(clipboard->putText(std::string("ab\0cd", 5)));
    EXPECT_EQ(clipboard->text(), std::optional<std::string>("ab")) << "up to the first zero byte";
}

TEST_F(WinDesktopClipboard, ReadsWhatOthersPutAndNothingWhenEmpty) {
    putRaw(L"a\u00e7\u4e2d\u00e9");
    EXPECT_EQ(clipboard->text(), std::optional<std::string>("a\xE7?\xE9")) << "what Windows-1252 lacks is a '?'";
    putRaw(L"");
    EXPECT_EQ(clipboard->text(), std::nullopt);
    EXPECT_EQ(clipboard->failure(), "") << "an empty clipboard is no failure";
}

TEST_F(WinDesktopClipboard, AClipboardHeldOpenIsAFailureSaid) {
    HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr), done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Held by a window of another thread (Wine lets a second opening without a window through).
    std::thread holder([&] {
        HWND owner = CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        bool held = OpenClipboard(owner);
        SetEvent(opened);
        WaitForSingleObject(done, 10000);
        if (held) CloseClipboard();
        DestroyWindow(owner);
    });
    WaitForSingleObject(opened, 10000);
    EXPECT_FALSE(clipboard->putText("x"));
    EXPECT_EQ(clipboard->failure(), "a \xE1rea de transfer\xEAncia est\xE1 ocupada por outro programa");
    EXPECT_EQ(clipboard->text(), std::nullopt);
    EXPECT_EQ(clipboard->failure(), "a \xE1rea de transfer\xEAncia est\xE1 ocupada por outro programa");
    SetEvent(done);
    holder.join();
    CloseHandle(opened);
    CloseHandle(done);
    EXPECT_TRUE(clipboard->putText("livre")) << "once let go, it takes text again";
}

class WinDesktopScript : public DeskTest {};

// JANELA, CAPTURA, CLICA and LE MOUSE through the real interpreter on the real desktop.
TEST_F(WinDesktopScript, WindowAndMouseCommandsDriveTheDesktop) {
    DeskWindow& notes = deskUpper();
    std::unique_ptr<oralix::InputSynth> synth = oralix::makeDesktopInput();
    oralix::testing::ScriptRun r;
    r.sys().input = synth.get();
    oralix::testing::ScriptResult result = r.run(
        "captura titulo $t\n"
        "janela minimiza \"*BLOCO DE NOTAS\"\n"
        "checa $min\n"
        "janela fecha \"NADA ASSIM*\"\n"
        "checa $nada\n"
        "clica nulo tela 123 45\n"
        "le mouse tela $x $y\n");
    ASSERT_EQ(result.outcome, oralix::Outcome::NormalEnd) << result.cause;
    EXPECT_EQ(r.var("$t"), "Bloco de notas \x96 a\xE7\xE3o");
    EXPECT_EQ(r.var("$min"), "0");
    deskPump();
    EXPECT_TRUE(IsIconic(notes.handle()));
    EXPECT_EQ(r.var("$nada"), "1") << "no window matches";
    EXPECT_EQ(r.var("$x"), "123");
    EXPECT_EQ(r.var("$y"), "45");
}

}  // namespace
