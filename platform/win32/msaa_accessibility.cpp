// Microsoft Active Accessibility behind the accessibility service. The service's thread runs a
// message loop: the WinEvent hooks (out of context, all programs, this one included) deliver
// their focus and foreground changes there, and the requests of other threads run there as jobs,
// so that every IAccessible lives and dies in that thread's single-threaded COM apartment.
// An event carries only its window, object id and child id: its object is asked for when the
// event is read, as the monitor's ring of events expects. oleacc.dll is loaded at run time, so
// that a system without it hears why instead of not starting.
#include "platform/win32/msaa_accessibility.h"

#include <windows.h>
#include <oleacc.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/accessibility_monitor.h"
#include "platform/win32/com_ref.h"
#include "platform/win32/wide_text.h"

namespace oralix {

namespace {

// How long a caller waits for the service's thread (a program that does not answer its messages
// holds that thread up).
constexpr ULONGLONG kRequestWaitMs = 5000;

using ObjectFromPointCall = HRESULT(WINAPI*)(POINT, IAccessible**, VARIANT*);
using ObjectFromEventCall = HRESULT(WINAPI*)(HWND, DWORD, DWORD, IAccessible**, VARIANT*);

// An object of another program as the service's thread holds it.
struct HeldObject {
    IAccessible* object = nullptr;
    VARIANT child{};
};

// What the service's thread shares with the service and with the objects it handed out.
struct MsaaState {
    using Job = std::function<void(MsaaState&)>;

    MsaaState() : wake(CreateEventW(nullptr, FALSE, FALSE, nullptr)), ended(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~MsaaState() {
        if (wake) CloseHandle(wake);
        if (ended) CloseHandle(ended);
    }
    MsaaState(const MsaaState&) = delete;
    MsaaState& operator=(const MsaaState&) = delete;

    // Queues a job for the thread; false once the thread is ending.
    bool post(Job job) {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (quit) return false;
            jobs.push_back(std::move(job));
        }
        SetEvent(wake);
        return true;
    }

    std::mutex lock;
    std::deque<Job> jobs;
    bool quit = false;
    HANDLE wake;   // a job or the quit is waiting
    HANDLE ended;  // the thread has let every object go

    // The sink runs under its lock: once it is replaced, the one before is not running.
    std::mutex sinkLock;
    AccessibilityService::EventSink sink;

    // The thread's own.
    ObjectFromPointCall objectFromPoint = nullptr;
    ObjectFromEventCall objectFromEvent = nullptr;
    HWINEVENTHOOK hooks[2] = {};
    std::map<uint64_t, HeldObject> held;
    uint64_t nextId = 1;
};

// The state of the service whose thread this is (the hooks' callback has no other way to it).
thread_local MsaaState* tServiceState = nullptr;

// An event's object, asked for when it is read.
class MsaaEventObject : public AccessibleObject {
public:
    MsaaEventObject(HWND window, LONG objectId, LONG childId) : window(window), objectId(objectId), childId(childId) {}
    HWND window;
    LONG objectId, childId;
};

// An object held on the service's thread, let go there when this goes.
class MsaaHeldRef : public AccessibleObject {
public:
    MsaaHeldRef(std::weak_ptr<MsaaState> owner, uint64_t id) : owner(std::move(owner)), id(id) {}
    ~MsaaHeldRef() override {
        if (std::shared_ptr<MsaaState> state = owner.lock()) state->post([id = id](MsaaState& s) { forget(s, id); });
    }
    static void forget(MsaaState& s, uint64_t id) {
        auto it = s.held.find(id);
        if (it == s.held.end()) return;
        it->second.object->Release();
        VariantClear(&it->second.child);
        s.held.erase(it);
    }
    std::weak_ptr<MsaaState> owner;
    uint64_t id;
};

// The event's object among all programs' objects: its window, object id and child id.
std::string eventKey(HWND window, LONG objectId, LONG childId) {
    char key[64];
    std::snprintf(key, sizeof key, "%llx:%ld:%ld", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)),
                  static_cast<long>(objectId), static_cast<long>(childId));
    return key;
}

void CALLBACK onWinEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG objectId, LONG childId, DWORD, DWORD) {
    MsaaState* s = tServiceState;
    if (!s || !window) return;
    AccessibleEventKind kind = AccessibleEventKind::Focus;
    if (event == EVENT_SYSTEM_FOREGROUND) kind = AccessibleEventKind::Foreground;
    else if (event != EVENT_OBJECT_FOCUS) return;
    AccessibleEvent e{kind, eventKey(window, objectId, childId), std::make_shared<MsaaEventObject>(window, objectId, childId)};
    std::lock_guard<std::mutex> guard(s->sinkLock);
    if (s->sink) s->sink(std::move(e));
}

bool installHooks(MsaaState& s) {
    if (s.hooks[0]) return true;
    constexpr DWORD kEvents[2] = {EVENT_SYSTEM_FOREGROUND, EVENT_OBJECT_FOCUS};
    for (int i = 0; i < 2; ++i) s.hooks[i] = SetWinEventHook(kEvents[i], kEvents[i], nullptr, onWinEvent, 0, 0, WINEVENT_OUTOFCONTEXT);
    if (s.hooks[0] && s.hooks[1]) return true;
    for (HWINEVENTHOOK& h : s.hooks) {
        if (h) UnhookWinEvent(h);
        h = nullptr;
    }
    return false;
}

void removeHooks(MsaaState& s) {
    for (HWINEVENTHOOK& h : s.hooks) {
        if (h) UnhookWinEvent(h);
        h = nullptr;
    }
}

// A text property: nothing when the query failed or gave no text.
template <typename Query>
std::optional<std::string> textOf(Query query) {
    BSTR text = nullptr;
    std::optional<std::string> out;
    if (query(&text) == S_OK && text) out = utf8FromWide(std::wstring_view(text, SysStringLen(text)));
    SysFreeString(text);
    return out;
}

// Runs on the service's thread.
AccessibleProperties propertiesOf(IAccessible* a, const VARIANT& child) {
    AccessibleProperties p;
    VARIANT role;
    VariantInit(&role);
    if (FAILED(a->get_accRole(child, &role)) || role.vt == VT_EMPTY) return p;
    // A role given as a text (by some programs' own objects) reads as the code 8.
    p.roleCode = role.vt == VT_I4 ? static_cast<int>(role.lVal) : 8;
    VariantClear(&role);
    if (*p.roleCode == 0) return p;
    long left = 0, top = 0, width = 0, height = 0;
    if (SUCCEEDED(a->accLocation(&left, &top, &width, &height, child)))
        p.rect = AccessibleRect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(width), static_cast<int>(height)};
    p.name = textOf([&](BSTR* t) { return a->get_accName(child, t); });
    VARIANT state;
    VariantInit(&state);
    if (SUCCEEDED(a->get_accState(child, &state)) && state.vt == VT_I4) {
        p.checked = (state.lVal & STATE_SYSTEM_CHECKED) != 0;
        p.unavailable = (state.lVal & STATE_SYSTEM_UNAVAILABLE) != 0;
    }
    VariantClear(&state);
    p.value = textOf([&](BSTR* t) { return a->get_accValue(child, t); });
    return p;
}

// An event's object read at once and let go; nothing when it cannot be had any more.
std::optional<AccessibleProperties> readEventObject(MsaaState& s, const MsaaEventObject& e) {
    IAccessible* object = nullptr;
    VARIANT child;
    VariantInit(&child);
    if (FAILED(s.objectFromEvent(e.window, static_cast<DWORD>(e.objectId), static_cast<DWORD>(e.childId), &object, &child)) ||
        !object) {
        VariantClear(&child);
        return std::nullopt;
    }
    AccessibleProperties p = propertiesOf(object, child);
    object->Release();
    VariantClear(&child);
    return p;
}

template <typename Call>
Call oleaccCall(HMODULE oleacc, const char* name) {
    // Through the generic function type, which any function pointer converts to without a warning.
    return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(GetProcAddress(oleacc, name)));
}

// The thread's message loop: jobs, and the hooks' events, until told to quit.
void serve(MsaaState& s) {
    for (;;) {
        std::deque<MsaaState::Job> jobs;
        {
            std::lock_guard<std::mutex> guard(s.lock);
            if (s.quit) return;
            jobs.swap(s.jobs);
        }
        for (MsaaState::Job& job : jobs) job(s);
        jobs.clear();
        MsgWaitForMultipleObjectsEx(1, &s.wake, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

void runService(std::shared_ptr<MsaaState> s, std::promise<std::string> started) {
    MSG msg;
    PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // the thread's message queue
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::string problem;
    if (FAILED(com)) {
        problem = failedCall("CoInitializeEx", com);
    } else if (HMODULE oleacc = LoadLibraryW(L"oleacc.dll")) {
        s->objectFromPoint = oleaccCall<ObjectFromPointCall>(oleacc, "AccessibleObjectFromPoint");
        s->objectFromEvent = oleaccCall<ObjectFromEventCall>(oleacc, "AccessibleObjectFromEvent");
        if (!s->objectFromPoint || !s->objectFromEvent) problem = "oleacc.dll n\xE3o tem AccessibleObjectFromPoint e AccessibleObjectFromEvent";
    } else {
        problem = "oleacc.dll n\xE3o p\xF4" "de ser carregada";
    }
    const bool ready = problem.empty();
    started.set_value(std::move(problem));
    if (ready) {
        tServiceState = s.get();
        serve(*s);
        tServiceState = nullptr;
    }
    removeHooks(*s);
    std::deque<MsaaState::Job> dropped;
    {
        std::lock_guard<std::mutex> guard(s->lock);
        s->quit = true;
        dropped.swap(s->jobs);
    }
    dropped.clear();
    for (auto& [id, held] : s->held) {
        held.object->Release();
        VariantClear(&held.child);
    }
    s->held.clear();
    if (SUCCEEDED(com)) CoUninitialize();
    SetEvent(s->ended);
}

// Waits for the handle up to `ms`, meanwhile answering the messages other threads send this one
// (the service's thread asks this thread's windows for their objects); posted messages stay queued.
bool waitAnsweringSentMessages(HANDLE handle, ULONGLONG ms) {
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        const ULONGLONG elapsed = GetTickCount64() - start;
        if (elapsed >= ms) return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
        const DWORD r = MsgWaitForMultipleObjectsEx(1, &handle, static_cast<DWORD>(ms - elapsed), QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
        if (r == WAIT_OBJECT_0) return true;
        if (r != WAIT_OBJECT_0 + 1) return false;
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

constexpr char kWhat[] = "a leitura de objetos de outros programas (MSAA)";

class MsaaAccessibility : public AccessibilityService {
public:
    MsaaAccessibility() = default;
    MsaaAccessibility(const MsaaAccessibility&) = delete;
    MsaaAccessibility& operator=(const MsaaAccessibility&) = delete;

    // Ends the thread; one held up by a program that does not answer is left behind, not waited for.
    ~MsaaAccessibility() override {
        if (!thread_.joinable()) return;
        {
            std::lock_guard<std::mutex> guard(state_->lock);
            state_->quit = true;
        }
        SetEvent(state_->wake);
        if (waitAnsweringSentMessages(state_->ended, kRequestWaitMs)) thread_.join();
        else thread_.detach();
    }

    bool listen(EventSink sink) override {
        if (!start()) return false;
        {
            std::lock_guard<std::mutex> guard(state_->sinkLock);
            state_->sink = std::move(sink);
        }
        std::optional<bool> hooked = call<bool>([](MsaaState& s) { return installHooks(s); });
        // Past start, the only lasting problem is hooks that could not be set.
        if (hooked) note(*hooked ? "" : "SetWinEventHook falhou");
        if (hooked.value_or(false)) return true;
        stopListening();
        return false;
    }

    void stopListening() override {
        if (!state_) return;
        {
            std::lock_guard<std::mutex> guard(state_->sinkLock);
            state_->sink = nullptr;
        }
        state_->post(removeHooks);
    }

    std::string missing() const override {
        std::lock_guard<std::mutex> guard(lock_);
        std::string why = problem_.empty() && late_ ? std::string("um programa n\xE3o respondeu a tempo") : problem_;
        return why.empty() ? why : std::string(kWhat) + " n\xE3o est\xE1 dispon\xEDvel: " + why;
    }

    std::shared_ptr<AccessibleObject> objectAt(ScreenPoint point) override {
        if (!start()) return nullptr;
        using Found = std::shared_ptr<AccessibleObject>;
        std::weak_ptr<MsaaState> owner = state_;
        std::optional<Found> found = call<Found>([owner, point](MsaaState& s) -> Found {
            IAccessible* object = nullptr;
            VARIANT child;
            VariantInit(&child);
            if (FAILED(s.objectFromPoint(POINT{point.x, point.y}, &object, &child)) || !object) {
                VariantClear(&child);
                return nullptr;
            }
            const uint64_t id = s.nextId++;
            s.held[id] = HeldObject{object, child};
            return std::make_shared<MsaaHeldRef>(owner, id);
        });
        return found.value_or(nullptr);
    }

    std::optional<AccessibleProperties> read(const AccessibleObject& object) override {
        using Read = std::optional<AccessibleProperties>;
        if (auto* event = dynamic_cast<const MsaaEventObject*>(&object)) {
            if (!start()) return std::nullopt;
            MsaaEventObject e = *event;
            return call<Read>([e](MsaaState& s) { return readEventObject(s, e); }).value_or(std::nullopt);
        }
        auto* ref = dynamic_cast<const MsaaHeldRef*>(&object);
        if (!ref || !state_ || ref->owner.lock() != state_) return std::nullopt;
        const uint64_t id = ref->id;
        return call<Read>([id](MsaaState& s) -> Read {
                   auto it = s.held.find(id);
                   if (it == s.held.end()) return std::nullopt;
                   return propertiesOf(it->second.object, it->second.child);
               })
            .value_or(std::nullopt);
    }

private:
    // Starts the thread on the first call; true once it serves.
    bool start() {
        std::lock_guard<std::mutex> guard(startLock_);
        if (state_) return ready_;
        state_ = std::make_shared<MsaaState>();
        if (!state_->wake || !state_->ended) {
            note("CreateEvent falhou");
            return false;
        }
        std::promise<std::string> started;
        std::future<std::string> problem = started.get_future();
        thread_ = std::thread(runService, state_, std::move(started));
        // The thread loads oleacc.dll and enters its apartment: no other program is asked yet.
        std::string why = problem.get();
        ready_ = why.empty();
        if (!ready_) {
            note(why);
            thread_.join();
        }
        return ready_;
    }

    // Runs the job on the service's thread and gives its result; nothing when it does not come in
    // time (the job still runs, and what it makes is let go there).
    template <typename T>
    std::optional<T> call(std::function<T(MsaaState&)> job) {
        struct Pending {
            Pending() : done(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
            ~Pending() {
                if (done) CloseHandle(done);
            }
            std::mutex lock;
            std::optional<T> result;
            HANDLE done;
        };
        auto pending = std::make_shared<Pending>();
        if (!pending->done) return std::nullopt;
        const bool posted = state_->post([pending, job = std::move(job)](MsaaState& s) {
            T result = job(s);
            {
                std::lock_guard<std::mutex> guard(pending->lock);
                pending->result = std::move(result);
            }
            SetEvent(pending->done);
        });
        if (!posted) return std::nullopt;
        const bool answered = waitAnsweringSentMessages(pending->done, kRequestWaitMs);
        {
            std::lock_guard<std::mutex> guard(lock_);
            late_ = !answered;
        }
        if (!answered) return std::nullopt;
        std::lock_guard<std::mutex> guard(pending->lock);
        return std::move(pending->result);
    }

    void note(const std::string& why) {
        std::lock_guard<std::mutex> guard(lock_);
        problem_ = why;
    }

    std::mutex startLock_;
    std::shared_ptr<MsaaState> state_;
    bool ready_ = false;
    std::thread thread_;

    mutable std::mutex lock_;
    std::string problem_;  // why the service cannot serve (Windows-1252)
    bool late_ = false;    // the last request was not answered in time
};

}  // namespace

std::unique_ptr<AccessibilityService> makeMsaaAccessibility() { return std::make_unique<MsaaAccessibility>(); }

std::unique_ptr<AccessibilityMonitor> makeDesktopAccessibilityMonitor() {
    return std::make_unique<AccessibilityMonitor>(makeMsaaAccessibility());
}

}  // namespace oralix
