// roteirix's MSAA where the desktop has no accessibility: without a session bus, and with a
// session bus on which no accessibility bus can start. The script runs on as if no program sent
// events, and standard error says once what is missing.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;

size_t msaaCliCount(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

constexpr const char kMsaaCliScript[] =
    "msaa monitora\r\n"
    "msaa checa v\r\n"
    "escreve v\r\n"
    "msaa captura 10 10\r\n"
    "msaa nome n\r\n"
    "msaa codigo c\r\n"
    "escreve \"[\" n \"]\" c\r\n"
    "msaa monitora\r\n"
    "msaa fim\r\n";

// A service that takes the accessibility bus's name on the session bus and never answers.
constexpr const char kMsaaSilentBus[] = R"py(import sys
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
bus.add_filter(lambda connection, message, incoming: None if incoming and message.get_member() == "GetAddress" else message)
bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
              GLib.Variant("(su)", ("org.a11y.Bus", 4)), None, 0, -1, None)
print("ready", flush=True)
GLib.MainLoop().run()
)py";

class MsaaCli : public ::testing::Test {
protected:
    void TearDown() override {
        if (!busPidFile_.empty()) std::system(("kill $(cat '" + busPidFile_ + "') 2>/dev/null").c_str());
        if (!silentPidFile_.empty()) std::system(("kill $(cat '" + silentPidFile_ + "') 2>/dev/null").c_str());
    }

    struct Run {
        int status = -1;
        std::string out, err;
    };
    // roteirix on the script with no display and no session bus but the one at
    // $XDG_RUNTIME_DIR/bus, which startBus puts there.
    Run run() {
        const fs::path& dir = home_.dir();
        oralix::testing::TempHome::write(dir / "s.txt", kMsaaCliScript);
        fs::create_directories(dir / "home");
        std::string cmd = "cd '" + dir.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u AT_SPI_BUS_ADDRESS " +
                          "XDG_RUNTIME_DIR='" + dir.string() + "' ORALIX_HOME='" + (dir / "home").string() + "' '" +
                          ORALIX_BIN_DIR + "/roteirix' --headless --audio none s.txt >out.txt 2>err.txt </dev/null";
        int rc = std::system(cmd.c_str());
        Run r;
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        r.out = oralix::testing::TempHome::read(dir / "out.txt");
        r.err = oralix::testing::TempHome::read(dir / "err.txt");
        return r;
    }

    // A session bus of the test's own that knows no services (so no accessibility bus starts).
    bool startBus() {
        const fs::path config = home_.dir() / "bus.conf";
        oralix::testing::TempHome::write(config,
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:path=" + (home_.dir() / "bus").string() +
            "</listen><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        busPidFile_ = (home_.dir() / "bus.pid").string();
        return std::system(("dbus-daemon --config-file='" + config.string() + "' --fork --print-pid > '" + busPidFile_ + "'").c_str()) == 0;
    }

    oralix::testing::TempHome home_;
    std::string busPidFile_, silentPidFile_;
};

TEST_F(MsaaCli, WithoutASessionBusNothingComesAndTheUserIsToldOnce) {
    Run r = run();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "0\r\n[]0\r\n");
    EXPECT_EQ(msaaCliCount(r.err, "n\xC3\xA3o h\xC3\xA1 sess\xC3\xA3o D-Bus"), 1u) << r.err;
    EXPECT_EQ(msaaCliCount(r.err, "\n"), 1u) << r.err;
}

TEST_F(MsaaCli, ABusWithoutAccessibilityIsSaidToBeMissing) {
    ASSERT_TRUE(startBus());
    Run r = run();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "0\r\n[]0\r\n");
    EXPECT_EQ(msaaCliCount(r.err, "o barramento de acessibilidade (AT-SPI) n\xC3\xA3o responde"), 1u) << r.err;
}

TEST_F(MsaaCli, AnAccessibilityBusThatNeverAnswersIsWaitedForABoundedTime) {
    if (std::system("/usr/bin/python3 -c 'from gi.repository import Gio' 2>/dev/null") != 0) GTEST_SKIP() << "no python3-gi";
    ASSERT_TRUE(startBus());
    const fs::path dir = home_.dir();
    oralix::testing::TempHome::write(dir / "silent.py", kMsaaSilentBus);
    silentPidFile_ = (dir / "silent.pid").string();
    // Started in the background; its "ready" line says it holds the name.
    ASSERT_EQ(std::system(("cd '" + dir.string() + "' && (DBUS_SESSION_BUS_ADDRESS='unix:path=" + (dir / "bus").string() +
                           "' /usr/bin/python3 silent.py > silent.txt 2>&1 </dev/null & echo $! > silent.pid) && "
                           "for i in $(seq 100); do grep -q ready silent.txt && exit 0; sleep 0.1; done; exit 1").c_str()),
              0) << oralix::testing::TempHome::read(dir / "silent.txt");
    Run r = run();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "0\r\n[]0\r\n");
    EXPECT_EQ(msaaCliCount(r.err, "o barramento de acessibilidade (AT-SPI) n\xC3\xA3o responde"), 1u) << r.err;
}

}  // namespace
