// Opening the braille display when brltty cannot give it: the reason is told, and a daemon that
// takes the connection and never answers does not hold the program.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "platform/brlapi_display.h"
#include "tests/support/free_tcp_port.h"

namespace oralix {
namespace {

// BRLAPI_HOST for the TCP port (BrlAPI listens on 4101 + n).
std::string brlapiHostFor(int port) { return "127.0.0.1:" + std::to_string(port - 4101); }

TEST(BrlapiOpen, NoDaemonAtTheNamedHostIsToldWithTheReason) {
    setenv("BRLAPI_HOST", brlapiHostFor(testing::freeTcpPort()).c_str(), 1);
    std::string reason;
    bool noDaemon = true;
    auto display = brailleOpen(reason, noDaemon, 5000);
    unsetenv("BRLAPI_HOST");
    EXPECT_FALSE(display);
    EXPECT_EQ(reason.rfind("o brltty não atende (", 0), 0u) << reason;
    EXPECT_FALSE(noDaemon) << "a host was named: the user asked for braille there";
}

TEST(BrlapiOpen, ADaemonThatNeverAnswersIsLeftAfterTheTimeLimit) {
    // A listening socket that never accepts: the connection is made, no answer ever comes.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof a;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length), 0);
    int port = ntohs(a.sin_port);
    if (port <= 4101) {
        ::close(listener);
        GTEST_SKIP() << "the port given cannot be named to BrlAPI";
    }
    setenv("BRLAPI_HOST", brlapiHostFor(port).c_str(), 1);
    std::string reason;
    bool noDaemon = true;
    auto display = brailleOpen(reason, noDaemon, 300);
    unsetenv("BRLAPI_HOST");
    ::close(listener);  // the abandoned attempt fails and ends on its own
    EXPECT_FALSE(display);
    EXPECT_EQ(reason, "o brltty não respondeu em 300 ms");
    EXPECT_FALSE(noDaemon);
}

}  // namespace
}  // namespace oralix
