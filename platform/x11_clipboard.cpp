// The X11 clipboard: the CLIPBOARD selection, owned by a window of the program's own on a
// connection and thread of its own, which answer other programs' requests for as long as the
// program lives (TARGETS, TIMESTAMP, UTF8_STRING, STRING in Latin-1, TEXT); the text of another
// owner is asked for as UTF-8 (else Latin-1) with a bounded wait, so a dead owner never hangs
// the program. Windows-1252 inside, UTF-8 on the wire.
#include "platform/desktop_clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "base/cp1252.h"
#include "platform/unique_fd.h"
#include "platform/x11_errors.h"

namespace oralix {

namespace {

using SteadyClock = std::chrono::steady_clock;

// How long another program may take over each step of handing its text over.
constexpr auto kOwnerWait = std::chrono::milliseconds(1500);
// How long a caller waits for the clipboard's thread beyond that, and the end of the program
// for the thread to finish (a server that stopped answering holds the thread in Xlib).
constexpr auto kThreadWait = std::chrono::seconds(5);
constexpr auto kExitWait = std::chrono::seconds(2);
// The texts read from other programs are taken up to about this size; the rest is let go.
constexpr size_t kMaxReadBytes = 4u << 20;
// Bytes of a request besides a property's data.
constexpr long kRequestHeaderBytes = 64;

constexpr const char* kUnreachable = "a \xE1rea de transfer\xEAncia da tela gr\xE1"
                                     "fica n\xE3o pode ser aberta: o servidor X n\xE3o respondeu";
constexpr const char* kNotTaken = "a \xE1rea de transfer\xEAncia da tela gr\xE1"
                                  "fica n\xE3o aceitou o texto";
constexpr const char* kOwnerSilent = "o programa dono da \xE1rea de transfer\xEAncia n\xE3o respondeu";

// What reading the selection gave: `answered` is false when the owner did not answer in time.
struct Reading {
    bool answered = true;
    std::optional<std::string> utf8;
};

// Everything done with the connection, on the clipboard's thread only: owning and serving the
// selection, and asking another owner for it.
class SelectionOwner {
public:
    explicit SelectionOwner(::Display* d) : d_(d) {
        window_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), -10, -10, 1, 1, 0, 0, 0);
        XSelectInput(d_, window_, PropertyChangeMask);
        clipboard_ = atom("CLIPBOARD");
        targets_ = atom("TARGETS");
        timestamp_ = atom("TIMESTAMP");
        utf8String_ = atom("UTF8_STRING");
        text_ = atom("TEXT");
        incr_ = atom("INCR");
        incoming_ = atom("ORALIX_CLIPBOARD_IN");
        stamp_ = atom("ORALIX_CLIPBOARD_TIME");
        XFlush(d_);
    }
    ~SelectionOwner() {
        XDestroyWindow(d_, window_);
        closeX11Display(d_);
    }
    SelectionOwner(const SelectionOwner&) = delete;
    SelectionOwner& operator=(const SelectionOwner&) = delete;

    int connection() const { return ConnectionNumber(d_); }
    bool lost() const { return x11ConnectionLost(d_); }

    // Handles the events that have arrived (other programs' requests, the loss of the selection).
    void handleArrived() {
        while (XPending(d_) > 0) {
            XEvent e;
            XNextEvent(d_, &e);
            if (e.type == SelectionRequest) serve(e.xselectionrequest);
            else if (e.type == SelectionClear) cleared(e.xselectionclear);
        }
    }

    // Takes the selection with the text in the two forms it is served in.
    bool put(std::string utf8, std::string latin1) {
        utf8_ = std::move(utf8);
        latin1_ = std::move(latin1);
        ownedSince_ = serverTime();
        XSetSelectionOwner(d_, clipboard_, window_, ownedSince_);
        owned_ = XGetSelectionOwner(d_, clipboard_) == window_;
        if (!owned_) drop();
        return owned_;
    }

    Reading get() {
        Window owner = XGetSelectionOwner(d_, clipboard_);
        if (owner == None) return {};
        if (owner == window_ && owned_) return {true, utf8_};
        for (Atom target : {utf8String_, static_cast<Atom>(XA_STRING)}) {
            XDeleteProperty(d_, window_, incoming_);
            XConvertSelection(d_, clipboard_, target, incoming_, window_, CurrentTime);
            XEvent e;
            auto answer = [&](const XEvent& ev) {
                return ev.type == SelectionNotify && ev.xselection.requestor == window_ &&
                       ev.xselection.selection == clipboard_ && ev.xselection.target == target;
            };
            if (!waitFor(e, answer, SteadyClock::now() + kOwnerWait)) return {false, std::nullopt};
            if (e.xselection.property == None) continue;  // not in this form
            Reading r = receive();
            if (!r.answered || r.utf8) return r;
        }
        return {};
    }

private:
    Atom atom(const char* name) { return XInternAtom(d_, name, False); }

    void drop() {
        owned_ = false;
        utf8_ = std::string();
        latin1_ = std::string();
    }

    // Another program took the selection (a notice that arrives after the program took it back
    // again is let be).
    void cleared(const XSelectionClearEvent& e) {
        if (e.selection == clipboard_ && owned_ && XGetSelectionOwner(d_, clipboard_) != window_) drop();
    }

    // Waits until an event the test accepts arrives, or the deadline passes; other events stay
    // queued for handleArrived.
    bool waitFor(XEvent& out, const std::function<bool(const XEvent&)>& accept, SteadyClock::time_point deadline) {
        auto check = [](::Display*, XEvent* e, XPointer arg) -> Bool {
            return (*reinterpret_cast<const std::function<bool(const XEvent&)>*>(arg))(*e) ? True : False;
        };
        XPointer arg = reinterpret_cast<XPointer>(const_cast<std::function<bool(const XEvent&)>*>(&accept));
        for (;;) {
            if (lost()) return false;
            if (XCheckIfEvent(d_, &out, check, arg)) return true;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
            if (left <= 0) return false;
            struct pollfd p{ConnectionNumber(d_), POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(left));
        }
    }

    // The server's time now, from the notice of a change to a property of our window (the
    // selection is taken as of a real time, not CurrentTime, as the conventions ask).
    Time serverTime() {
        unsigned char nothing = 0;
        XChangeProperty(d_, window_, stamp_, XA_STRING, 8, PropModeAppend, &nothing, 0);
        XEvent e;
        auto stamped = [&](const XEvent& ev) {
            return ev.type == PropertyNotify && ev.xproperty.window == window_ && ev.xproperty.atom == stamp_;
        };
        return waitFor(e, stamped, SteadyClock::now() + kOwnerWait) ? e.xproperty.time : CurrentTime;
    }

    // The incoming property's type and bytes, deleted once read (which asks an owner sending in
    // pieces for the next one); false when the property is not there.
    bool takeProperty(Atom& type, std::string& bytes) {
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        type = None;
        if (XGetWindowProperty(d_, window_, incoming_, 0, kMaxReadBytes / 4, False, AnyPropertyType, &type, &format, &count,
                               &after, &data) != Success)
            return false;
        bytes.clear();
        if (data && type != None) bytes.assign(reinterpret_cast<char*>(data), format == 8 ? count : 0);
        if (data) XFree(data);
        XDeleteProperty(d_, window_, incoming_);
        XFlush(d_);
        return type != None;
    }

    // The text the owner put in the incoming property: at once, or in pieces (INCR) when large.
    Reading receive() {
        Atom type = None;
        std::string bytes;
        if (!takeProperty(type, bytes)) return {};
        if (type == incr_) {
            bytes.clear();
            // An owner that trickles its pieces forever is given up like a silent one.
            const auto end = SteadyClock::now() + kOwnerWait * 3;
            for (;;) {
                XEvent e;
                auto piece = [&](const XEvent& ev) {
                    return ev.type == PropertyNotify && ev.xproperty.window == window_ && ev.xproperty.atom == incoming_ &&
                           ev.xproperty.state == PropertyNewValue;
                };
                if (!waitFor(e, piece, std::min(end, SteadyClock::now() + kOwnerWait))) return {false, std::nullopt};
                std::string chunk;
                if (!takeProperty(type, chunk)) continue;  // a notice of a value already taken
                if (chunk.empty()) break;                  // an empty piece ends the text
                bytes += chunk;
                if (bytes.size() >= kMaxReadBytes) break;  // enough: the rest is let go
            }
        }
        if (type == utf8String_) return {true, std::move(bytes)};
        if (type == XA_STRING) return {true, latin1ToUtf8(bytes)};
        return {};
    }

    // Answers one request for the selection: the text in the form asked for, written to the
    // requestor's property, or a refusal.
    void serve(const XSelectionRequestEvent& r) {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = d_;
        reply.xselection.requestor = r.requestor;
        reply.xselection.selection = r.selection;
        reply.xselection.target = r.target;
        reply.xselection.time = r.time;
        reply.xselection.property = None;
        Atom property = r.property == None ? r.target : r.property;  // an old-style requestor
        if (r.selection == clipboard_ && owned_ && answer(r.requestor, r.target, property))
            reply.xselection.property = property;
        XSendEvent(d_, r.requestor, False, NoEventMask, &reply);
        XFlush(d_);
    }

    bool answer(Window requestor, Atom target, Atom property) {
        if (target == targets_) {
            Atom list[] = {targets_, timestamp_, utf8String_, XA_STRING, text_};
            XChangeProperty(d_, requestor, property, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(list), 5);
            return true;
        }
        if (target == timestamp_) {
            long time = static_cast<long>(ownedSince_);
            XChangeProperty(d_, requestor, property, XA_INTEGER, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&time), 1);
            return true;
        }
        const bool latin1 = target == XA_STRING;
        if (!latin1 && target != utf8String_ && target != text_) return false;
        const std::string& data = latin1 ? latin1_ : utf8_;
        // A text too large for one request would have to go in pieces (INCR), which texts of
        // this program never need: it is refused rather than cut.
        if (static_cast<long>(data.size()) > largestProperty()) return false;
        XChangeProperty(d_, requestor, property, latin1 ? XA_STRING : utf8String_, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
        return true;
    }

    long largestProperty() {
        long units = XExtendedMaxRequestSize(d_);
        if (units == 0) units = XMaxRequestSize(d_);
        return std::min<long>(units, INT_MAX / 4) * 4 - kRequestHeaderBytes;
    }

    ::Display* d_;
    Window window_ = None;
    Atom clipboard_ = None, targets_ = None, timestamp_ = None, utf8String_ = None, text_ = None, incr_ = None;
    Atom incoming_ = None, stamp_ = None;
    bool owned_ = false;
    Time ownedSince_ = CurrentTime;
    std::string utf8_, latin1_;
};

// A request from the program to the clipboard's thread, and its answer.
struct Job {
    enum class Kind { Put, Get } kind = Kind::Get;
    std::string utf8, latin1;  // Put: the text
    bool done = false;
    bool lost = false;   // the connection broke (the server went away)
    bool taken = false;  // Put: the selection is ours
    Reading reading;     // Get
};

// What the program and the clipboard's thread share. The thread holds it too, so that a thread
// held up in Xlib past the end of the program never touches freed memory.
struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::shared_ptr<Job> pending;
    bool stop = false, finished = false;
    UniqueFd wakeRead, wakeWrite;
    std::unique_ptr<SelectionOwner> owner;

    void wake() {
        char byte = 1;
        [[maybe_unused]] ssize_t n = ::write(wakeWrite.get(), &byte, 1);
    }

    // The thread's loop: events as they arrive, jobs as they are asked for.
    void run() {
        for (;;) {
            owner->handleArrived();
            std::shared_ptr<Job> job;
            {
                std::lock_guard lock(mutex);
                if (stop) break;
                job = std::move(pending);
                pending.reset();
            }
            if (job) {
                if (job->kind == Job::Kind::Put) job->taken = owner->put(std::move(job->utf8), std::move(job->latin1));
                else job->reading = owner->get();
                job->lost = owner->lost();
                std::lock_guard lock(mutex);
                job->done = true;
                changed.notify_all();
                continue;
            }
            if (owner->lost()) break;  // the server went away: nothing to serve, nothing to ask
            struct pollfd fds[2] = {{owner->connection(), POLLIN, 0}, {wakeRead.get(), POLLIN, 0}};
            ::poll(fds, 2, -1);
            char drain[64];
            while (::read(wakeRead.get(), drain, sizeof drain) > 0) {
            }
        }
        owner.reset();  // the window and the connection, on the thread that used them
        std::lock_guard lock(mutex);
        finished = true;
        changed.notify_all();
    }
};

class X11Clipboard : public DesktopClipboard {
public:
    ~X11Clipboard() override {
        if (!thread_.joinable()) return;
        std::unique_lock lock(shared_->mutex);
        shared_->stop = true;
        shared_->wake();
        if (shared_->changed.wait_for(lock, kExitWait, [&] { return shared_->finished; })) {
            lock.unlock();
            thread_.join();
        } else {
            thread_.detach();
        }
    }

    bool putText(std::string_view text) override {
        failure_.clear();
        text = text.substr(0, text.find('\0'));
        auto job = std::make_shared<Job>();
        job->kind = Job::Kind::Put;
        job->utf8 = cp1252ToUtf8(text);
        job->latin1 = cp1252ToLatin1(text);
        if (!run(job)) return false;
        if (!job->taken) failure_ = kNotTaken;
        return job->taken;
    }

    std::optional<std::string> text() override {
        failure_.clear();
        auto job = std::make_shared<Job>();
        if (!run(job)) return std::nullopt;
        if (!job->reading.answered) failure_ = kOwnerSilent;
        if (!job->reading.utf8) return std::nullopt;
        return utf8ToCp1252(*job->reading.utf8);
    }

    std::string failure() const override { return failure_; }

private:
    // The connection and the thread, on first use.
    bool start() {
        if (tried_) return thread_.joinable();
        tried_ = true;
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
        shared_->wakeRead.reset(fds[0]);
        shared_->wakeWrite.reset(fds[1]);
        ::Display* d = openX11Display();
        if (!d) return false;
        shared_->owner = std::make_unique<SelectionOwner>(d);
        thread_ = std::thread([shared = shared_] { shared->run(); });
        return true;
    }

    // Hands the job to the thread and waits for it; false (with the failure said) when the
    // clipboard cannot be reached.
    bool run(const std::shared_ptr<Job>& job) {
        if (!start()) {
            failure_ = kUnreachable;
            return false;
        }
        std::unique_lock lock(shared_->mutex);
        shared_->pending = job;
        shared_->wake();
        shared_->changed.wait_for(lock, kOwnerWait * 3 + kThreadWait, [&] { return job->done || shared_->finished; });
        if (job->done && !job->lost) return true;
        if (shared_->pending == job) shared_->pending.reset();
        failure_ = job->done || shared_->finished ? kUnreachable : kOwnerSilent;
        return false;
    }

    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::thread thread_;
    bool tried_ = false;
    std::string failure_;
};

}  // namespace

std::unique_ptr<DesktopClipboard> makeDesktopClipboard() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return nullptr;
    return std::make_unique<X11Clipboard>();
}

}  // namespace oralix
