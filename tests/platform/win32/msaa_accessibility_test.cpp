// The accessibility service over MSAA (under Wine, on the X display scripts/test_windows gives
// it), read on a window of the test's own with standard controls: a push button, a checked check
// box and a disabled button. Objects at points, their properties, focus events reaching the sink
// until the service stops listening, and the accessibility monitor over the real service.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/accessibility_monitor.h"
#include "platform/accessible_roles.h"
#include "platform/win32/msaa_accessibility.h"

namespace {

using oralix::AccessibleEvent;
using oralix::AccessibleEventKind;
using oralix::AccessibleProperties;
using oralix::AccessibleRect;
using oralix::AccessibilityService;
using oralix::ScreenPoint;

bool msaaUnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// Dispatches this thread's messages until `done` holds, for at most three seconds.
template <typename Done>
bool msaaPumpUntil(Done done) {
    const ULONGLONG deadline = GetTickCount64() + 3000;
    while (!done()) {
        if (GetTickCount64() > deadline) return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

// What a service delivered to its sink (from its own thread).
struct MsaaReceived {
    std::mutex lock;
    std::vector<AccessibleEvent> events;

    AccessibilityService::EventSink sink() {
        return [this](AccessibleEvent e) {
            std::lock_guard<std::mutex> guard(lock);
            events.push_back(std::move(e));
        };
    }
    size_t size() {
        std::lock_guard<std::mutex> guard(lock);
        return events.size();
    }
    // The first focus event whose object reads with that name, from the index on.
    std::optional<AccessibleEvent> focusOn(AccessibilityService& service, const std::string& name, size_t from = 0) {
        std::vector<AccessibleEvent> seen;
        {
            std::lock_guard<std::mutex> guard(lock);
            if (from < events.size()) seen.assign(events.begin() + static_cast<std::ptrdiff_t>(from), events.end());
        }
        for (AccessibleEvent& e : seen) {
            if (e.kind != AccessibleEventKind::Focus || !e.object) continue;
            std::optional<AccessibleProperties> p = service.read(*e.object);
            if (p && p->name == name) return e;
        }
        return std::nullopt;
    }
};

// A top-level window with a push button, a checked check box and a disabled button, shown at a
// fixed place by a thread of its own that serves its messages. Under Wine a thread delivers
// WinEvents only when it made none before the first hook was set: the window's thread is started
// after the service listens. A popup shown without being activated is left to no window manager,
// so that Wine closes it at once (a managed one waits two seconds for a manager Xvfb lacks).
class MsaaTestWindow {
public:
    MsaaTestWindow() {
        std::promise<void> ready;
        std::future<void> shown = ready.get_future();
        thread_ = std::thread([this, &ready] { serve(ready); });
        shown.wait();
    }
    ~MsaaTestWindow() {
        run([this] {
            DestroyWindow(window);
            PostQuitMessage(0);
        });
        thread_.join();
    }
    MsaaTestWindow(const MsaaTestWindow&) = delete;
    MsaaTestWindow& operator=(const MsaaTestWindow&) = delete;

    // Runs the job on the window's thread and waits for it.
    void run(std::function<void()> job) { SendMessageW(window, WM_APP, 0, reinterpret_cast<LPARAM>(&job)); }

    HWND window = nullptr, button = nullptr, check = nullptr, disabled = nullptr;

private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != WM_APP) return DefWindowProcW(hwnd, message, wParam, lParam);
        (*reinterpret_cast<std::function<void()>*>(lParam))();
        return 0;
    }
    HWND control(const wchar_t* text, DWORD style, int top, int id) {
        return CreateWindowExW(0, L"BUTTON", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 20, top, 160, 30, window,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    }
    void serve(std::promise<void>& ready) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = procedure;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = L"OxMsaaTestWindow";
        RegisterClassW(&wc);
        window = CreateWindowExW(0, wc.lpszClassName, L"Janela de teste", WS_POPUP | WS_BORDER, 120, 110, 420, 300,
                                 nullptr, nullptr, wc.hInstance, nullptr);
        button = control(L"Grava\u00E7\u00E3o", BS_PUSHBUTTON, 20, 1);
        check = control(L"Repetir", BS_AUTOCHECKBOX, 70, 2);
        disabled = control(L"Apagar", BS_PUSHBUTTON | WS_DISABLED, 120, 3);
        SendMessageW(check, BM_SETCHECK, BST_CHECKED, 0);
        ShowWindow(window, SW_SHOWNOACTIVATE);
        UpdateWindow(window);
        ready.set_value();
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    std::thread thread_;
};

class WinMsaaWindow : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (msaaUnderWine() && !(display && *display)) GTEST_SKIP() << "Wine shows windows only on an X display (DISPLAY)";
        service = oralix::makeMsaaAccessibility();
    }
    void TearDown() override {
        service.reset();
        shown.reset();
    }

    // The window, opened on the first call.
    MsaaTestWindow& window() {
        if (!shown) shown = std::make_unique<MsaaTestWindow>();
        return *shown;
    }
    static AccessibleRect screenRect(HWND w) {
        RECT r;
        GetWindowRect(w, &r);
        return {r.left, r.top, r.right - r.left, r.bottom - r.top};
    }
    static ScreenPoint centre(HWND w) {
        AccessibleRect r = screenRect(w);
        return {r.left + r.width / 2, r.top + r.height / 2};
    }
    std::optional<AccessibleProperties> readAt(HWND w) {
        std::shared_ptr<oralix::AccessibleObject> object = service->objectAt(centre(w));
        if (!object) return std::nullopt;
        return service->read(*object);
    }
    void focus(HWND control) {
        window().run([control] { SetFocus(control); });
    }

    std::unique_ptr<AccessibilityService> service;
    std::unique_ptr<MsaaTestWindow> shown;
};

TEST_F(WinMsaaWindow, TheObjectAtAControlsCentreReadsItsNameRectangleAndState) {
    std::optional<AccessibleProperties> p = readAt(window().button);
    ASSERT_TRUE(p.has_value());
    ASSERT_TRUE(p->roleCode.has_value());
    EXPECT_NE(*p->roleCode, oralix::kRoleNone);
    EXPECT_EQ(p->name, std::optional<std::string>("Grava\xC3\xA7\xC3\xA3o"));  // UTF-8
    EXPECT_EQ(p->rect, std::optional<AccessibleRect>(screenRect(window().button)));
    EXPECT_FALSE(p->unavailable);
    EXPECT_FALSE(p->value.has_value());  // a button has no value

    std::optional<AccessibleProperties> off = readAt(window().disabled);
    ASSERT_TRUE(off.has_value());
    EXPECT_EQ(off->name, std::optional<std::string>("Apagar"));
    EXPECT_TRUE(off->unavailable);
    EXPECT_EQ(service->missing(), "");
}

TEST_F(WinMsaaWindow, AButtonReadsAsAPushButtonAndACheckedCheckBoxAsChecked) {
    std::optional<AccessibleProperties> b = readAt(window().button), c = readAt(window().check);
    ASSERT_TRUE(b && b->roleCode && c && c->roleCode);
    if (msaaUnderWine() && *b->roleCode == oralix::kRoleClient)
        GTEST_SKIP() << "Wine's oleacc has no proxies for button controls: it reads them as client windows (role 10), "
                        "without their checked state";
    EXPECT_EQ(*b->roleCode, 43);
    EXPECT_EQ(*c->roleCode, 44);
    EXPECT_TRUE(c->checked);
    EXPECT_FALSE(b->checked);
}

TEST_F(WinMsaaWindow, AnObjectOutlivesItsService) {
    std::shared_ptr<oralix::AccessibleObject> object = service->objectAt(centre(window().button));
    ASSERT_NE(object, nullptr);
    service.reset();  // the service's thread lets the object go; the reference here stays harmless
    object.reset();
}

TEST_F(WinMsaaWindow, FocusChangesReachTheSinkUntilTheServiceStopsListening) {
    MsaaReceived got, witness;
    ASSERT_TRUE(service->listen(got.sink()));
    focus(window().button);
    std::optional<AccessibleEvent> first;
    ASSERT_TRUE(msaaPumpUntil([&] { return (first = got.focusOn(*service, "Grava\xC3\xA7\xC3\xA3o")).has_value(); }))
        << got.size() << " events, none a focus on the button";
    focus(window().check);
    std::optional<AccessibleEvent> second;
    ASSERT_TRUE(msaaPumpUntil([&] { return (second = got.focusOn(*service, "Repetir")).has_value(); }));
    EXPECT_NE(first->key, second->key);
    EXPECT_FALSE(first->key.empty());

    // A second service sees the next change; the first, stopped, no longer does.
    std::unique_ptr<AccessibilityService> other = oralix::makeMsaaAccessibility();
    ASSERT_TRUE(other->listen(witness.sink()));
    service->stopListening();
    const size_t before = got.size();
    focus(window().button);
    EXPECT_TRUE(msaaPumpUntil([&] { return witness.focusOn(*other, "Grava\xC3\xA7\xC3\xA3o").has_value(); }));
    EXPECT_EQ(got.size(), before);
    other->stopListening();

    // An event whose window has gone reads nothing.
    window().run([this] { DestroyWindow(window().check); });
    EXPECT_FALSE(service->read(*second->object).has_value());
}

TEST_F(WinMsaaWindow, TheMonitorOverMsaaReportsTheFocusedControlAndTheObjectAtAPoint) {
    oralix::AccessibilityMonitor monitor(std::move(service));
    ASSERT_TRUE(monitor.hook(true));
    focus(window().check);
    EXPECT_TRUE(msaaPumpUntil([&] { return monitor.nextEvent() && monitor.name() == "Repetir"; }));
    EXPECT_EQ(monitor.location(), screenRect(window().check));
    EXPECT_EQ(monitor.missing(), "");

    ASSERT_TRUE(monitor.fromPoint(centre(window().disabled)));
    EXPECT_EQ(monitor.name(), "Apagar");
    EXPECT_EQ(monitor.stateText(), "indispon\xEDvel");
    ASSERT_TRUE(monitor.fromPoint(centre(window().button)));
    EXPECT_EQ(monitor.name(), "Grava\xE7\xE3o");  // Windows-1252
    EXPECT_EQ(monitor.location(), screenRect(window().button));
    EXPECT_TRUE(monitor.hook(false));
}

}  // namespace
