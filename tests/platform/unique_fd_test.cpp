// The owned descriptor closes once, by its last owner; the whole-write helper writes every byte
// and reports a closed pipe instead of ending the program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/unique_fd.h"

namespace oralix::testing {
namespace {

bool fdIsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(UniqueFd, MovesOwnershipAndClosesOnce) {
    int raw = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(raw, 0);
    {
        UniqueFd a(raw);
        UniqueFd b(std::move(a));
        EXPECT_FALSE(a.valid());
        EXPECT_EQ(b.get(), raw);
        UniqueFd c;
        c = std::move(b);
        EXPECT_TRUE(fdIsOpen(raw));
        EXPECT_EQ(c.close(), 0);
        EXPECT_FALSE(fdIsOpen(raw));
        EXPECT_EQ(c.close(), 0) << "a second close does nothing";
    }
    // Given up, the descriptor outlives its former owner.
    int kept = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    { UniqueFd d(kept); EXPECT_EQ(d.release(), kept); }
    EXPECT_TRUE(fdIsOpen(kept));
    ::close(kept);
}

TEST(WriteAll, WritesEverythingAndReportsAClosedPipe) {
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    UniqueFd readEnd(fds[0]), writeEnd(fds[1]);
    // More than a pipe holds: the write goes on as the reader drains it.
    std::string big(1 << 20, 'x');
    for (size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>('a' + (i / 4096) % 26);
    std::string got;
    std::thread reader([&] {
        char buf[8192];
        ssize_t n;
        while ((n = ::read(readEnd.get(), buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
    });
    EXPECT_TRUE(writeAll(writeEnd.get(), big));
    writeEnd.close();
    reader.join();
    EXPECT_EQ(got, big);

    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    UniqueFd r2(fds[0]), w2(fds[1]);
    r2.close();
    sigset_t pipeSet, old;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
    EXPECT_FALSE(writeAll(w2.get(), "x"));
    EXPECT_EQ(errno, EPIPE);
    timespec none{0, 0};
    sigtimedwait(&pipeSet, nullptr, &none);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    EXPECT_FALSE(writeAll(-1, "x"));
    EXPECT_TRUE(writeAll(-1, "")) << "nothing to write is no failure";
}

}  // namespace
}  // namespace oralix::testing
