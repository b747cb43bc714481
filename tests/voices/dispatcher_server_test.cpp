// The speech-dispatcher server against a stand-in daemon: a Unix socket in a temporary folder
// (SPEECHD_ADDRESS) that answers the SSIP protocol, notes what it was told and sends end events
// when the test says so. Without a daemon the open fails, says so, and speech keeps its
// built-in route.
#include <gtest/gtest.h>

#include <algorithm>

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "speech/speech_log.h"
#include "tests/speech/speech_fixture.h"
#include "voices/dispatcher_server.h"
#include "voices/server_selector.h"

namespace oralix::testing {
namespace {

// Waits (in real time: the daemon's answers come from other threads) until `done` holds, at
// most five seconds.
bool dispatcherWaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 5000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

// SPEECHD_ADDRESS for the test's life.
class DispatcherAddress {
public:
    explicit DispatcherAddress(const std::string& socket) {
        const char* old = getenv("SPEECHD_ADDRESS");
        if (old) old_ = old, had_ = true;
        setenv("SPEECHD_ADDRESS", ("unix_socket:" + socket).c_str(), 1);
    }
    ~DispatcherAddress() {
        if (had_) setenv("SPEECHD_ADDRESS", old_.c_str(), 1);
        else unsetenv("SPEECHD_ADDRESS");
    }

private:
    std::string old_;
    bool had_ = false;
};

// A stand-in daemon for one client.
class FakeDispatcher {
public:
    explicit FakeDispatcher(const std::string& path) {
        listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        path.copy(a.sun_path, sizeof a.sun_path - 1);
        bool ok = bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(listener_, 1) == 0;
        EXPECT_TRUE(ok) << path;
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeDispatcher() {
        shutdown(listener_, SHUT_RDWR);
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (client_ >= 0) shutdown(client_, SHUT_RDWR);
        }
        thread_.join();
        close(listener_);
        if (client_ >= 0) close(client_);
    }

    // The commands received, and the texts spoken.
    std::vector<std::string> commands() {
        std::lock_guard<std::mutex> hold(lock_);
        return commands_;
    }
    std::vector<std::string> texts() {
        std::lock_guard<std::mutex> hold(lock_);
        return texts_;
    }
    bool told(const std::string& prefix) {
        for (const std::string& c : commands())
            if (c.starts_with(prefix)) return true;
        return false;
    }
    // True once the client has closed the connection.
    std::atomic<bool> closed{false};
    // Sends the end event of the last message.
    void endLast() { send("702-" + std::to_string(lastMessage_) + "\r\n702-1\r\n702 END\r\n"); }

private:
    void send(const std::string& s) {
        std::lock_guard<std::mutex> hold(lock_);
        if (client_ >= 0) (void)!write(client_, s.data(), s.size());
    }
    bool readLine(std::string& line) {
        line.clear();
        char c;
        while (read(client_, &c, 1) == 1) {
            if (c == '\n') {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return true;
            }
            line += c;
        }
        return false;
    }
    void serve() {
        int c = accept(listener_, nullptr, nullptr);
        if (c < 0) return;
        {
            std::lock_guard<std::mutex> hold(lock_);
            client_ = c;
        }
        std::string line;
        while (readLine(line)) {
            // Commands are taken in upper case: libspeechd sends some in lower case.
            for (char& ch : line) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            {
                std::lock_guard<std::mutex> hold(lock_);
                commands_.push_back(line);
            }
            if (line == "SPEAK") {
                send("230 OK RECEIVING DATA\r\n");
                std::string text, l;
                while (readLine(l) && l != ".") text += (text.empty() ? "" : "\n") + l;
                {
                    std::lock_guard<std::mutex> hold(lock_);
                    texts_.push_back(text);
                }
                ++lastMessage_;
                send("225-" + std::to_string(lastMessage_) + "\r\n225 OK MESSAGE QUEUED\r\n");
            } else if (line.starts_with("HISTORY GET CLIENT_ID")) {
                send("245-1\r\n245 OK CLIENT ID SENT\r\n");
            } else if (line.starts_with("LIST SYNTHESIS_VOICES")) {
                send("249-Um\tpt\tnone\r\n249-Dois\tpt-BR\tnone\r\n249 OK VOICE LIST SENT\r\n");
            } else if (line.starts_with("CANCEL")) {
                send("210 OK CANCELED\r\n");
            } else {
                send("200 OK\r\n");
            }
        }
        closed = true;
    }

    int listener_ = -1, client_ = -1;
    std::mutex lock_;
    std::vector<std::string> commands_, texts_;
    std::atomic<int> lastMessage_{20};
    std::thread thread_;
};

class DispatcherServerTest : public SpeechFixture {
protected:
    std::string socketPath() { return (dir / "speechd.sock").string(); }
    FailureReport failures{log};
};

TEST_F(DispatcherServerTest, SpeaksCancelsAndIsBusyUntilTheDaemonSaysTheTextEnded) {
    FakeDispatcher daemon(socketPath());
    DispatcherAddress address(socketPath());
    DispatcherServer server(failures);
    ASSERT_TRUE(server.start(2, 30, -5, 4));
    EXPECT_TRUE(daemon.told("SET SELF SYNTHESIS_VOICE DOIS")) << "voice 2 of the module's list";
    EXPECT_TRUE(daemon.told("SET SELF RATE 30"));
    EXPECT_TRUE(daemon.told("SET SELF PITCH -5"));
    EXPECT_TRUE(daemon.told("SET SELF NOTIFICATION END ON"));

    EXPECT_FALSE(server.speaking());
    server.speak("Ol\xE1, mundo");
    EXPECT_TRUE(server.speaking()) << "busy from the moment the text is handed over";
    ASSERT_TRUE(dispatcherWaitFor([&] { return !daemon.texts().empty(); }));
    EXPECT_EQ(daemon.texts()[0], "Ol\xC3\xA1, mundo") << "sent in UTF-8";
    daemon.endLast();
    EXPECT_TRUE(dispatcherWaitFor([&] { return !server.speaking(); })) << "the end event ends it";

    server.speak("outra coisa");
    EXPECT_TRUE(server.speaking());
    server.silence();
    EXPECT_TRUE(daemon.told("CANCEL SELF"));
    EXPECT_FALSE(server.speaking()) << "silenced at once";
    server.stop();
    EXPECT_TRUE(dispatcherWaitFor([&] { return daemon.closed.load(); })) << "the connection is closed";
    EXPECT_TRUE(errors.empty());
}

TEST_F(DispatcherServerTest, ZeroSettingsKeepTheUsersOwnVoiceRateAndPitch) {
    FakeDispatcher daemon(socketPath());
    DispatcherAddress address(socketPath());
    DispatcherServer server(failures);
    ASSERT_TRUE(server.start(0, 0, 0, 4));
    server.stop();
    EXPECT_FALSE(daemon.told("SET SELF SYNTHESIS_VOICE"));
    EXPECT_FALSE(daemon.told("SET SELF RATE"));
    EXPECT_FALSE(daemon.told("SET SELF PITCH"));
    // A voice beyond the module's list keeps the configured one too.
    FakeDispatcher second((dir / "second.sock").string());
    DispatcherAddress other((dir / "second.sock").string());
    ASSERT_TRUE(server.start(3, 0, 0, 4));
    server.stop();
    EXPECT_FALSE(second.told("SET SELF SYNTHESIS_VOICE"));
}

TEST_F(DispatcherServerTest, WithoutADaemonSpeechKeepsItsBuiltInRouteAndSaysWhyOnce) {
    recordCharacters();
    DispatcherAddress address(socketPath());  // nothing listens there
    ServerSelector selector(console, failures);
    selector.setFactory(ServerSelector::Kind::Dispatcher, [&] { return std::make_unique<DispatcherServer>(failures); });
    startKeepingLog("SAPI=S\n[SERVFALA]\nTIPOSAPI=4\n");
    speech->setSpeechServer(&selector);
    speech->startSpeech(0, "");
    EXPECT_FALSE(speech->serverActive());
    speech->startSpeech(0, "");
    // Told once on standard error, and said by the built-in voice at each start (whose number
    // words this fixture lacks: those are errors of their own).
    auto told = std::count_if(errors.begin(), errors.end(),
                              [](const std::string& e) { return e.find("speech-dispatcher") != std::string::npos; });
    EXPECT_EQ(told, 1) << "told once";
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("speak: O speech-dispatcher n"); }),
              2);
    events.clear();
    speech->speak("A");
    EXPECT_EQ(events, Events{"_65"}) << "the built-in route speaks";
}

}  // namespace
}  // namespace oralix::testing
