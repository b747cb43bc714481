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

class MsaaCli : public ::testing::Test {
protected:
    struct Run {
        int status = -1;
        std::string out, err;
    };
    // roteirix on the script with the environment's buses replaced by `busEnv` (shell words).
    Run run(const std::string& busEnv) {
        const fs::path& dir = home_.dir();
        oralix::testing::TempHome::write(dir / "s.txt", kMsaaCliScript);
        fs::create_directories(dir / "home");
        std::string cmd = "cd '" + dir.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u AT_SPI_BUS_ADDRESS " +
                          "XDG_RUNTIME_DIR='" + dir.string() + "' " + busEnv + " ORALIX_HOME='" + (dir / "home").string() + "' '" +
                          ORALIX_BIN_DIR + "/roteirix' --headless --audio none s.txt >out.txt 2>err.txt </dev/null";
        int rc = std::system(cmd.c_str());
        Run r;
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        r.out = oralix::testing::TempHome::read(dir / "out.txt");
        r.err = oralix::testing::TempHome::read(dir / "err.txt");
        return r;
    }

    oralix::testing::TempHome home_;
};

TEST_F(MsaaCli, WithoutASessionBusNothingComesAndTheUserIsToldOnce) {
    Run r = run("");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "0\r\n[]0\r\n");
    EXPECT_EQ(msaaCliCount(r.err, "n\xC3\xA3o h\xC3\xA1 sess\xC3\xA3o D-Bus"), 1u) << r.err;
    EXPECT_EQ(msaaCliCount(r.err, "\n"), 1u) << r.err;
}

TEST_F(MsaaCli, ABusWithoutAccessibilityIsSaidToBeMissing) {
    // A session bus of the test's own that knows no services: the accessibility bus cannot start.
    const fs::path config = home_.dir() / "bus.conf";
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>unix:path=" + (home_.dir() / "bus").string() +
                                 "</listen><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                 "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    const std::string pidFile = (home_.dir() / "bus.pid").string();
    ASSERT_EQ(std::system(("dbus-daemon --config-file='" + config.string() + "' --fork --print-pid > '" + pidFile + "'").c_str()), 0);
    Run r = run("");  // found as $XDG_RUNTIME_DIR/bus
    std::system(("kill $(cat '" + pidFile + "')").c_str());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "0\r\n[]0\r\n");
    EXPECT_EQ(msaaCliCount(r.err, "o barramento de acessibilidade (AT-SPI) n\xC3\xA3o responde"), 1u) << r.err;
}

}  // namespace
