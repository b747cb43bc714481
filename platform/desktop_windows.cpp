// The desktop's windows over X11 and EWMH: _NET_CLIENT_LIST_STACKING for the list, _NET_WM_STATE
// and _NET_ACTIVE_WINDOW for the window manager's requests, _NET_FRAME_EXTENTS for the origin.
#include "platform/desktop_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "base/cp1252.h"
#include "platform/x11_errors.h"

namespace oralix {

namespace {

// Goes in the source field of every client message sent below, so the window manager treats each
// request as coming from a tool that acts for the user.
constexpr long kSourcePager = 2;  // EWMH source indication: a tool acting for the user
constexpr long kStateRemove = 0, kStateAdd = 1;

// A property's bytes, or nothing.
std::optional<std::string> property(::Display* d, Window w, Atom name, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, name, 0, 4096, False, type, &actual, &format, &count, &after, &data) != Success)
        return std::nullopt;
    std::optional<std::string> out;
    // A missing property comes back with actual type None and gives nothing. A property that
    // exists but is empty gives an empty string, which callers such as topLevel count as present.
    if (data && actual != None) {
        // Xlib keeps format-32 items as longs in memory, so three such items take 24 bytes where
        // long is 8 bytes. Formats 8 and 16 take format/8 bytes per item.
        size_t bytes = count * static_cast<size_t>(format == 32 ? sizeof(long) : format / 8);
        out = std::string(reinterpret_cast<char*>(data), bytes);
    }
    if (data) XFree(data);
    return out;
}

// A property of 32-bit items (held as longs by Xlib).
std::vector<unsigned long> longs(::Display* d, Window w, Atom name, Atom type) {
    std::vector<unsigned long> out;
    if (auto bytes = property(d, w, name, type)) {
        // Keeps only whole longs; a trailing partial item is dropped.
        out.resize(bytes->size() / sizeof(long));
        std::copy_n(bytes->data(), out.size() * sizeof(long), reinterpret_cast<char*>(out.data()));
    }
    return out;
}

class X11DesktopWindows : public DesktopWindows {
public:
    ~X11DesktopWindows() override {
        closeX11Display(d_);
    }

    bool available() override {
        // The display is opened on the first call only. A failed open is never retried, and every
        // later call returns the same answer.
        if (!tried_) {
            tried_ = true;
            const char* name = std::getenv("DISPLAY");
            if (!name || !*name) {
                note("sem tela gr\xE1" "fica para as janelas: DISPLAY n\xE3o definido");
            } else if (!(d_ = openX11Display())) {
                note(std::string("o servidor X ") + name + " n\xE3o respondeu");
            }
        }
        return d_ != nullptr;
    }
    std::string missing() const override { return missing_; }

    std::vector<DesktopWindow> topLevel() override {
        std::vector<DesktopWindow> out;
        if (!available()) return out;
        Atom stacking = atom("_NET_CLIENT_LIST_STACKING");
        // This only checks that the list is present; the items are read below. The reason set by
        // note stays until a later call finds the list and clears it.
        if (!property(d_, root(), stacking, XA_WINDOW)) {
            note("o gerenciador de janelas n\xE3o publica a lista de janelas (EWMH)");
            return out;
        }
        missing_.clear();
        auto ids = longs(d_, root(), stacking, XA_WINDOW);
        // The list runs from the bottom of the stack up.
        for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
            Window w = *it;
            XWindowAttributes attributes;
            // Skips a window that vanished between reading the list and asking for its attributes.
            if (!XGetWindowAttributes(d_, w, &attributes)) continue;
            DesktopWindow window;
            window.id = w;
            window.title = title(w);
            window.visible = attributes.map_state == IsViewable;
            window.minimised = hasState(w, atom("_NET_WM_STATE_HIDDEN"));
            out.push_back(std::move(window));
        }
        return out;
    }

    bool act(uint64_t id, WindowAction action) override {
        if (!available() || id == 0) return false;
        // A window that went away meanwhile is a request not received.
        X11ErrorWatch errors(d_);
        Window w = static_cast<Window>(id);
        Atom vert = atom("_NET_WM_STATE_MAXIMIZED_VERT"), horz = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
        switch (action) {
            case WindowAction::Close:
                send(w, atom("_NET_CLOSE_WINDOW"), {CurrentTime, kSourcePager});
                break;
            case WindowAction::Normal:
                // Removes both maximised states in one request, then activates the window, which
                // also restores a minimised window.
                send(w, atom("_NET_WM_STATE"), {kStateRemove, static_cast<long>(vert), static_cast<long>(horz), kSourcePager});
                activate(w);
                break;
            case WindowAction::Maximise:
                send(w, atom("_NET_WM_STATE"), {kStateAdd, static_cast<long>(vert), static_cast<long>(horz), kSourcePager});
                activate(w);
                break;
            case WindowAction::Minimise:
                // XIconifyWindow returns zero when the request could not be sent.
                if (!XIconifyWindow(d_, w, DefaultScreen(d_))) return false;
                break;
        }
        return !errors.failed();
    }

    std::optional<std::string> foregroundTitle() override {
        if (!available()) return std::nullopt;
        Window w = activeWindow();
        // No active window gives an empty title, while no display gives nothing at all;
        // foregroundTitle keeps these two cases apart.
        return w == None ? std::string() : title(w);
    }

    std::string ownFocusTitle() override {
        if (!available()) return {};
        Window focus = None;
        int revert = 0;
        XGetInputFocus(d_, &focus, &revert);
        // The focus may rest on a child of the program's top-level window: walk up to the
        // window that names its process.
        for (int depth = 0; focus != None && focus != PointerRoot && focus != root() && depth < 64; ++depth) {
            auto pid = longs(d_, focus, atom("_NET_WM_PID"), XA_CARDINAL);
            // A window with any other pid ends the walk at once.
            if (!pid.empty()) return pid[0] == static_cast<unsigned long>(getpid()) ? title(focus) : std::string();
            focus = parent(focus);
        }
        return {};
    }

    std::optional<ScreenPoint> foregroundOrigin() override {
        if (!available()) return std::nullopt;
        Window w = activeWindow();
        if (w == None) return std::nullopt;
        int x = 0, y = 0;
        Window child = None;
        if (!XTranslateCoordinates(d_, w, root(), 0, 0, &x, &y, &child)) return std::nullopt;
        // The frame's outer edge is the client's edge less the extents (left, right, top, bottom);
        // the left edge plus the frame's width is the client's own left edge.
        auto extents = longs(d_, w, atom("_NET_FRAME_EXTENTS"), XA_CARDINAL);
        // The extents are left, right, top, bottom, and only top is used; without four items it
        // counts as 0. For example, a client at y 30 with a top of 24 gives 30 - 24 + 4 = 10.
        long top = extents.size() == 4 ? static_cast<long>(extents[2]) : 0;
        return ScreenPoint{x, static_cast<int>(y - top + 4)};
    }

    uint64_t ownWindow() override {
        if (available()) {
            Atom pidAtom = atom("_NET_WM_PID");
            auto candidates = longs(d_, root(), atom("_NET_CLIENT_LIST"), XA_WINDOW);
            // Falls back to the root's direct children when the window manager publishes no client
            // list.
            if (candidates.empty()) candidates = children(root());
            for (unsigned long w : candidates) {
                auto pid = longs(d_, w, pidAtom, XA_CARDINAL);
                if (!pid.empty() && pid[0] == static_cast<unsigned long>(getpid())) return w;
            }
        }
        // On a terminal: the terminal's window, which the terminal names to its programs.
        if (const char* id = std::getenv("WINDOWID")) return std::strtoull(id, nullptr, 10);
        return 0;
    }

private:
    Window root() const { return DefaultRootWindow(d_); }
    // Passing False creates the atom when the server does not have it yet, so lookups of state
    // atoms never fail for lack of one.
    Atom atom(const char* name) { return XInternAtom(d_, name, False); }

    void note(std::string why) { missing_ = std::move(why); }

    Window activeWindow() {
        auto id = longs(d_, root(), atom("_NET_ACTIVE_WINDOW"), XA_WINDOW);
        return id.empty() ? None : static_cast<Window>(id[0]);
    }

    std::string title(Window w) {
        auto utf8 = property(d_, w, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
        if (utf8 && !utf8->empty()) return *utf8;
        auto latin = property(d_, w, XA_WM_NAME, XA_STRING);
        // _NET_WM_NAME is already UTF-8. The older WM_NAME is Latin-1, so it is converted.
        return latin ? latin1ToUtf8(*latin) : std::string();
    }

    bool hasState(Window w, Atom state) {
        auto states = longs(d_, w, atom("_NET_WM_STATE"), XA_ATOM);
        return std::find(states.begin(), states.end(), state) != states.end();
    }

    Window parent(Window w) {
        Window rootReturn = None, parentReturn = None, *kids = nullptr;
        unsigned int count = 0;
        // A failed query gives None, which ends the walk up in ownFocusTitle.
        if (!XQueryTree(d_, w, &rootReturn, &parentReturn, &kids, &count)) return None;
        if (kids) XFree(kids);
        return parentReturn;
    }

    std::vector<unsigned long> children(Window w) {
        Window rootReturn = None, parentReturn = None, *kids = nullptr;
        unsigned int count = 0;
        std::vector<unsigned long> out;
        if (!XQueryTree(d_, w, &rootReturn, &parentReturn, &kids, &count)) return out;
        out.assign(kids, kids + count);
        if (kids) XFree(kids);
        return out;
    }

    // A client message to the window manager about a window (up to five data items).
    void send(Window w, Atom type, std::initializer_list<long> data) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = type;
        e.xclient.format = 32;
        int i = 0;
        // Items fill data.l from the first slot; unused slots stay zero because e is
        // value-initialised.
        for (long item : data) e.xclient.data.l[i++] = item;
        // The message goes to the root with the substructure masks, which is where the window
        // manager listens for such requests; it does not go to the window itself.
        XSendEvent(d_, root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    }

    // Raises and focuses the window, taking it out of the minimised state.
    void activate(Window w) {
        // The items are the source, a timestamp, and 0 in the slot for the requester's own active
        // window.
        send(w, atom("_NET_ACTIVE_WINDOW"), {kSourcePager, CurrentTime, 0});
    }

    ::Display* d_ = nullptr;
    // Set by the first call to available, so a failed connection is not tried again.
    bool tried_ = false;
    std::string missing_;
};

}  // namespace

// Opens no connection here; the first call that needs the display opens it.
std::unique_ptr<DesktopWindows> makeDesktopWindows() { return std::make_unique<X11DesktopWindows>(); }

}  // namespace oralix
