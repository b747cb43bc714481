// A window manager that speaks EWMH (openbox) on a test's private X server, stopped when the
// test ends. ready() is true once it manages new windows.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace oralix::testing {

class PrivateWindowManager {
public:
    explicit PrivateWindowManager(const std::string& display) {
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            setenv("DISPLAY", display.c_str(), 1);
            int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        ::Display* d = XOpenDisplay(display.c_str());
        if (!d) return;
        // The manager takes new windows once it runs: a probe window, mapped again until the
        // manager lists it (it names its check window a moment before it manages windows).
        Atom clients = XInternAtom(d, "_NET_CLIENT_LIST", False);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!ready_ && std::chrono::steady_clock::now() < deadline) {
            Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
            XMapWindow(d, probe);
            XSync(d, False);
            for (int i = 0; i < 20 && !ready_; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                ready_ = lists(d, clients, probe);
            }
            XDestroyWindow(d, probe);
            XSync(d, False);
        }
        XCloseDisplay(d);
    }
    ~PrivateWindowManager() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    PrivateWindowManager(const PrivateWindowManager&) = delete;
    PrivateWindowManager& operator=(const PrivateWindowManager&) = delete;
    bool ready() const { return ready_; }

private:
    static bool lists(::Display* d, Atom name, Window w) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool found = false;
        if (XGetWindowProperty(d, DefaultRootWindow(d), name, 0, 1024, False, XA_WINDOW, &type, &format, &count, &after,
                               &data) == Success && data) {
            auto* ids = reinterpret_cast<unsigned long*>(data);
            for (unsigned long i = 0; i < count; ++i) found = found || ids[i] == w;
        }
        if (data) XFree(data);
        return found;
    }

    pid_t pid_ = -1;
    bool ready_ = false;
};

}  // namespace oralix::testing
