// A private brltty for tests: the virtual braille driver listening on a socket in a temporary
// folder, no screen and no speech, BrlAPI without authentication on a port of its own. The test
// plays the display through VirtualBrailleDisplay: it reads the "Braille" and "Visual" lines
// brltty sends and sends the display's commands.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/cp1252.h"
#include "tests/support/free_tcp_port.h"

namespace oralix::testing {

class PrivateBrltty {
public:
    PrivateBrltty() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "oralix-brltty-XXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr) return;
        dir_ = tmpl;
        // BrlAPI listens on port 4101 + n.
        int n = freeTcpPort() - 4101;
        host_ = "127.0.0.1:" + std::to_string(n);
        socket_ = dir_ + "/vr.sock";
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
            int log = ::open((dir_ + "/log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(log, 1);
            dup2(log, 2);
            std::vector<std::string> args = {"brltty", "-n", "-e", "-q", "-f", "/dev/null", "-b", "vr", "-d", "server:" + socket_,
                                             "-x", "no", "-s", "no", "-A", "auth=none,host=" + host_, "-P", dir_ + "/pid",
                                             "-W", dir_, "-U", dir_};
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execvp("brltty", argv.data());
            _exit(127);
        }
    }
    ~PrivateBrltty() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    PrivateBrltty(const PrivateBrltty&) = delete;
    PrivateBrltty& operator=(const PrivateBrltty&) = delete;

    bool started() const { return pid_ > 0; }
    const std::string& host() const { return host_; }      // for BRLAPI_HOST
    const std::string& socket() const { return socket_; }  // the virtual driver's
    std::string log() const {
        std::ifstream in(dir_ + "/log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    pid_t pid_ = -1;
    std::string dir_, host_, socket_;
};

// The display end of the virtual driver's socket.
class VirtualBrailleDisplay {
public:
    // Connects within the time limit (the driver creates its socket as it starts), announces the
    // cells.
    VirtualBrailleDisplay(const std::string& path, int cells, int timeoutMs) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
            if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) break;
            ::close(fd_);
            fd_ = -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (fd_ >= 0) send("cells " + std::to_string(cells));
    }
    ~VirtualBrailleDisplay() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool connected() const { return fd_ >= 0; }
    void send(const std::string& line) {
        std::string l = line + "\n";
        [[maybe_unused]] ssize_t sent = ::write(fd_, l.data(), l.size());  // a short write shows as a missing answer
    }
    // The next line brltty sent; empty when none came within the time limit.
    std::string readLine(int timeoutMs) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0) return {};
            struct pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) <= 0) return {};
            char buf[512];
            ssize_t got = ::read(fd_, buf, sizeof buf);
            if (got <= 0) return {};
            buffer_.append(buf, static_cast<size_t>(got));
        }
    }

    // Reads what brltty sends until it shows the `braille` line with `visual` as the print line
    // before it (true), or until `timeoutMs` pass; the lines read are appended to `seen`.
    bool waitForRow(const std::string& braille, const std::string& visual, int timeoutMs, std::string& seen) {
        std::string lastVisual;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            std::string line = readLine(500);
            if (line.empty()) continue;
            seen += line + "\n";
            if (line.rfind("Visual ", 0) == 0) lastVisual = line;
            if (line == braille && lastVisual == visual) return true;
        }
        return false;
    }

private:
    int fd_ = -1;
    std::string buffer_;
};

// The line the virtual driver sends for the dot patterns on the display (dot 1 = bit 0):
// `Braille "1|12| |..."`, a blank cell written as a space.
inline std::string virtualBrailleLine(const std::vector<uint8_t>& dots) {
    std::string out = "Braille \"";
    for (size_t i = 0; i < dots.size(); ++i) {
        if (i) out += '|';
        std::string cell;
        for (int d = 0; d < 8; ++d)
            if (dots[i] & (1u << d)) cell += static_cast<char>('1' + d);
        out += cell.empty() ? " " : cell;
    }
    return out + "\"";
}

// The line the virtual driver sends for the print text of a row (Windows-1252) on `cells` cells:
// its first cells, blanks after it, in UTF-8.
inline std::string virtualVisualLine(std::string_view row, int cells) {
    std::string text(row.substr(0, static_cast<size_t>(cells)));
    text.resize(static_cast<size_t>(cells), ' ');
    return "Visual \"" + cp1252ToUtf8(text) + "\"";
}

}  // namespace oralix::testing
