// The X11 clipboard on a private X server against another client of the clipboard (xclip):
// both ways with accents, the text served after the call that put it returned, an owner that
// never answers, large texts, and no display.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "base/cp1252.h"
#include "platform/desktop_clipboard.h"
#include "tests/support/x_server.h"

// After the test headers: Xlib's macros (None) clash with names in them.
#include <X11/Xlib.h>

namespace oralix::testing {
namespace {

struct XclipResult {
    int status = -1;
    std::string out;
};

class X11Clipboard : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(server_.display().empty()) << "Xvfb did not start";
        if (const char* d = std::getenv("DISPLAY")) saved_ = d;
        setenv("DISPLAY", server_.display().c_str(), 1);
        clipboard_ = makeDesktopClipboard();
        ASSERT_NE(clipboard_, nullptr);
    }
    void TearDown() override {
        clipboard_.reset();
        if (saved_) setenv("DISPLAY", saved_->c_str(), 1);
        else unsetenv("DISPLAY");
    }

    // What xclip reads from the clipboard in the form asked for (bounded: a clipboard that does
    // not answer makes it fail, not hang).
    static XclipResult xclipOut(const std::string& target = "UTF8_STRING") {
        XclipResult r;
        std::string command = "timeout 10 xclip -selection clipboard -o -t " + target + " 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return r;
        char buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
        int rc = pclose(pipe);
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        return r;
    }
    // xclip takes the clipboard with the bytes and serves them from the background until another
    // client takes it (or the server ends). Its first process ends before the one in the
    // background has taken the clipboard: the owner is watched until it changes.
    void xclipIn(const std::string& bytes) {
        ::Display* d = XOpenDisplay(server_.display().c_str());
        ASSERT_NE(d, nullptr);
        Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
        Window before = XGetSelectionOwner(d, clipboard);
        FILE* pipe = popen("xclip -selection clipboard -i >/dev/null 2>&1", "w");
        ASSERT_NE(pipe, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), pipe);
        EXPECT_EQ(pclose(pipe), 0);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (XGetSelectionOwner(d, clipboard) == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_NE(XGetSelectionOwner(d, clipboard), before) << "xclip did not take the clipboard";
        XCloseDisplay(d);
    }

    PrivateXServer server_;
    std::optional<std::string> saved_;
    std::unique_ptr<DesktopClipboard> clipboard_;
};

const std::string kAccents = "a\xE7\xE3o: \xE3 \xE7 \xE9 \xFC \x80";  // Windows-1252

TEST_F(X11Clipboard, AnotherClientReadsThePutTextWhileTheProgramLives) {
    ASSERT_TRUE(clipboard_->putText(kAccents)) << clipboard_->failure();
    // Read after putText returned, twice: the owner's thread serves it.
    for (int i = 0; i < 2; ++i) {
        XclipResult r = xclipOut();
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, cp1252ToUtf8(kAccents));
    }
    EXPECT_EQ(xclipOut("STRING").out, "a\xE7\xE3o: \xE3 \xE7 \xE9 \xFC ?") << "Latin-1, the euro sign lacking";
    EXPECT_EQ(xclipOut("TEXT").out, cp1252ToUtf8(kAccents));
    std::string targets = xclipOut("TARGETS").out;
    for (const char* t : {"TARGETS", "UTF8_STRING", "STRING", "TEXT", "TIMESTAMP"})
        EXPECT_NE(targets.find(t), std::string::npos) << t << " in " << targets;
    EXPECT_NE(xclipOut("image/png").status, 0) << "a form it does not have is refused";
    // Our own text comes back as put, without asking the server for it.
    EXPECT_EQ(clipboard_->text(), kAccents);
    // A second text replaces the first; the end of the program ends the serving.
    ASSERT_TRUE(clipboard_->putText("segundo"));
    EXPECT_EQ(xclipOut().out, "segundo");
    clipboard_.reset();
    EXPECT_NE(xclipOut().status, 0) << "no owner once the program ended";
}

TEST_F(X11Clipboard, ReadsAnotherClientsTextInWindows1252) {
    xclipIn("ol\xC3\xA1 \xE2\x82\xAC \xE2\x86\x92 fim");  // olá € → fim
    EXPECT_EQ(clipboard_->text(), "ol\xE1 \x80 ? fim") << "a character without a Windows-1252 form becomes '?'";
    EXPECT_EQ(clipboard_->failure(), "");
    // Our text replaces the other client's, which stops serving it; and the other way round.
    ASSERT_TRUE(clipboard_->putText("nosso"));
    EXPECT_EQ(xclipOut().out, "nosso");
    xclipIn("deles");
    EXPECT_EQ(clipboard_->text(), "deles");
}

TEST_F(X11Clipboard, AnEmptyClipboardHasNoText) {
    EXPECT_EQ(clipboard_->text(), std::nullopt);
    EXPECT_EQ(clipboard_->failure(), "");
}

TEST_F(X11Clipboard, AnOwnerThatNeverAnswersDoesNotHoldTheProgram) {
    ::Display* silent = XOpenDisplay(server_.display().c_str());
    ASSERT_NE(silent, nullptr);
    Window w = XCreateSimpleWindow(silent, DefaultRootWindow(silent), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(silent, XInternAtom(silent, "CLIPBOARD", False), w, CurrentTime);
    XSync(silent, False);

    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(clipboard_->text(), std::nullopt);
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_EQ(clipboard_->failure(), "o programa dono da \xE1rea de transfer\xEAncia n\xE3o respondeu");

    // The clipboard still works afterwards.
    ASSERT_TRUE(clipboard_->putText("depois"));
    EXPECT_EQ(xclipOut().out, "depois");
    XCloseDisplay(silent);
}

TEST_F(X11Clipboard, LargeTextsGoWholeBothWays) {
    std::string large;
    while (large.size() < 200 * 1024) large += "linha de texto com a\xE7\xE3o e \x80\r\n";
    ASSERT_TRUE(clipboard_->putText(large));
    XclipResult r = xclipOut();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.size(), cp1252ToUtf8(large).size());
    EXPECT_TRUE(r.out == cp1252ToUtf8(large));
    // Larger than one request of xclip's: it hands the text over in pieces (INCR).
    std::string huge;
    while (huge.size() < 3 * 1024 * 1024) huge += "peda\xC3\xA7o ";
    xclipIn(huge);
    std::optional<std::string> got = clipboard_->text();
    ASSERT_TRUE(got.has_value()) << clipboard_->failure();
    EXPECT_EQ(got->size(), utf8ToCp1252(huge).size());
    EXPECT_TRUE(*got == utf8ToCp1252(huge));
}

TEST(X11ClipboardServerGone, TheClipboardFailsAndTheProgramGoesOn) {
    std::optional<std::string> saved;
    if (const char* d = std::getenv("DISPLAY")) saved = d;
    auto server = std::make_unique<PrivateXServer>();
    ASSERT_FALSE(server->display().empty());
    setenv("DISPLAY", server->display().c_str(), 1);
    auto clipboard = makeDesktopClipboard();
    ASSERT_TRUE(clipboard->putText("antes"));
    server.reset();  // the X server ends while the program owns the clipboard
    EXPECT_FALSE(clipboard->putText("depois"));
    EXPECT_NE(clipboard->failure().find("o servidor X n\xE3o respondeu"), std::string::npos) << clipboard->failure();
    EXPECT_EQ(clipboard->text(), std::nullopt);
    EXPECT_NE(clipboard->failure(), "");
    clipboard.reset();  // and its thread ends
    if (saved) setenv("DISPLAY", saved->c_str(), 1);
    else unsetenv("DISPLAY");
}

TEST(X11ClipboardWithoutDisplay, NoDisplayIsNoDesktopClipboardAndAnUnreachableOneIsSaid) {
    std::optional<std::string> saved;
    if (const char* d = std::getenv("DISPLAY")) saved = d;
    unsetenv("DISPLAY");
    EXPECT_EQ(makeDesktopClipboard(), nullptr);
    setenv("DISPLAY", ":65000", 1);  // no server there
    auto clipboard = makeDesktopClipboard();
    ASSERT_NE(clipboard, nullptr);
    EXPECT_FALSE(clipboard->putText("x"));
    EXPECT_NE(clipboard->failure().find("o servidor X n\xE3o respondeu"), std::string::npos) << clipboard->failure();
    EXPECT_EQ(clipboard->text(), std::nullopt);
    EXPECT_NE(clipboard->failure(), "");
    if (saved) setenv("DISPLAY", saved->c_str(), 1);
    else unsetenv("DISPLAY");
}

}  // namespace
}  // namespace oralix::testing
