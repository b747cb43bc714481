// The braille display through BrlAPI. The connection is made on a thread of its own, so that a
// daemon that does not answer (a BRLAPI_HOST that swallows the connection) cannot hang the
// program: after the time limit the attempt is left to finish or fail on its own.
//
// The display is taken for the whole screen (tty mode on the root path, no tty number): that
// works wherever the program runs, in a window, on a terminal (over SSH too, where no virtual
// console would match) and without a screen, since none of them needs the daemon to know the
// program's terminal. Keys come as BrlAPI commands, not as the driver's raw key codes, so every
// display model gives the same keys.
#include "platform/brlapi_display.h"

#include <brlapi.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/cp1252.h"


namespace oralix {

namespace {

std::string brlapiErrorText() { return brlapi_strerror(&brlapi_error); }

// A failure inside the library is reported through the calls' results, never by ending the
// program (the library's default handler would).
void BRLAPI_STDCALL ignoreException(brlapi_handle_t*, int, brlapi_packetType_t, const void*, size_t) {}

struct Connection {
    std::vector<unsigned char> handleBytes = std::vector<unsigned char>(brlapi_getHandleSize());
    brlapi_handle_t* handle() { return reinterpret_cast<brlapi_handle_t*>(handleBytes.data()); }
    bool connected = false;
    ~Connection() {
        if (connected) brlapi__closeConnection(handle());
    }
};

// The attempt shared between the caller and the thread that connects.
struct Attempt {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false, abandoned = false;
    std::unique_ptr<Connection> connection;
    unsigned cells = 0;
    std::string reason;
    bool noDaemon = false;
};

// Whether brltty is installed on this machine: a braille user whose daemon is not running is
// told why braille is off; a machine with no braille set up at all is left in peace.
bool brlttyInstalled() {
    for (const char* folder : {"/usr/bin/", "/usr/sbin/", "/bin/", "/sbin/", "/usr/local/bin/", "/usr/local/sbin/"})
        if (access((std::string(folder) + "brltty").c_str(), X_OK) == 0) return true;
    return false;
}

void connect(const std::shared_ptr<Attempt>& attempt) {
    auto c = std::make_unique<Connection>();
    std::string reason;
    bool noDaemon = false;
    unsigned width = 0, height = 0;
    if (brlapi__openConnection(c->handle(), nullptr, nullptr) < 0) {
        const char* host = std::getenv("BRLAPI_HOST");
        noDaemon = (!host || !*host) && brlapi_error.brlerrno == BRLAPI_ERROR_LIBCERR &&
                   (brlapi_error.libcerrno == ENOENT || brlapi_error.libcerrno == ECONNREFUSED) && !brlttyInstalled();
        reason = "o brltty não atende (" + brlapiErrorText() + ")";
    } else {
        c->connected = true;
        brlapi__setExceptionHandler(c->handle(), ignoreException);
        if (brlapi__getDisplaySize(c->handle(), &width, &height) < 0 || width == 0)
            reason = "o brltty não tem linha braille";
        else if (brlapi__enterTtyModeWithPath(c->handle(), nullptr, 0, nullptr) < 0)
            reason = "a linha braille está ocupada por outro programa (" + brlapiErrorText() + ")";
    }
    std::lock_guard<std::mutex> guard(attempt->lock);
    attempt->finished = true;
    if (attempt->abandoned) return;  // the connection closes here
    attempt->reason = std::move(reason);
    attempt->noDaemon = noDaemon;
    attempt->cells = width;
    attempt->connection = std::move(c);
    attempt->done.notify_all();
}

class BrlapiDisplay : public BrailleDisplay {
public:
    BrlapiDisplay(std::unique_ptr<Connection> connection, int cells) : connection_(std::move(connection)), cells_(cells) {}
    int cells() const override { return cells_; }
    void write(const std::vector<uint8_t>& dots, std::string_view text) override {
        // The dots are ours (Portuguese braille): masking every dot of the daemon's own
        // translation of the text away and adding ours leaves exactly them on the display, while
        // the daemon keeps the text to show beside them.
        auto cells = static_cast<size_t>(cells_);
        std::vector<unsigned char> orMask(cells, 0), andMask(cells, 0);
        for (size_t i = 0; i < cells && i < dots.size(); ++i) orMask[i] = dots[i];
        std::string print(cells, ' ');
        for (size_t i = 0; i < cells && i < text.size(); ++i)
            if (static_cast<unsigned char>(text[i]) >= 0x20 && text[i] != 0x7F) print[i] = text[i];
        std::string utf8 = cp1252ToUtf8(print);
        brlapi_writeArguments_t w = BRLAPI_WRITEARGUMENTS_INITIALIZER;
        w.regionBegin = 1;
        w.regionSize = cells_;
        w.text = utf8.c_str();
        w.textSize = static_cast<int>(utf8.size());
        w.charset = "UTF-8";
        w.andMask = andMask.data();
        w.orMask = orMask.data();
        brlapi__write(connection_->handle(), &w);  // a lost connection shows at the next key read
    }
    bool takeKeys(std::vector<BrailleKey>& keys, std::string& reason) override {
        for (;;) {
            brlapi_keyCode_t code = 0;
            int got = brlapi__readKey(connection_->handle(), 0, &code);
            if (got == 0) return true;
            if (got < 0) {
                reason = "a conexão com o brltty caiu (" + brlapiErrorText() + ")";
                return false;
            }
            keys.push_back(brailleKeyFromBrlapi(code));
        }
    }

private:
    std::unique_ptr<Connection> connection_;
    int cells_;
};

}  // namespace

std::unique_ptr<BrailleDisplay> brailleOpen(std::string& reason, bool& noDaemon, int timeoutMs) {
    noDaemon = false;
    auto attempt = std::make_shared<Attempt>();
    std::thread([attempt] { connect(attempt); }).detach();
    std::unique_lock<std::mutex> guard(attempt->lock);
    if (!attempt->done.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return attempt->finished; })) {
        attempt->abandoned = true;
        reason = "o brltty não respondeu em " + std::to_string(timeoutMs) + " ms";
        return nullptr;
    }
    if (!attempt->reason.empty()) {
        reason = attempt->reason;
        noDaemon = attempt->noDaemon;
        return nullptr;
    }
    return std::make_unique<BrlapiDisplay>(std::move(attempt->connection), static_cast<int>(attempt->cells));
}

bool brailleHostNamed() {
    const char* host = std::getenv("BRLAPI_HOST");
    return host && *host;
}

BrailleKey brailleKeyFromBrlapi(uint64_t code) {
    using K = BrailleKey::Kind;
    if ((code & BRLAPI_KEY_TYPE_MASK) == BRLAPI_KEY_TYPE_CMD) {
        uint64_t block = code & BRLAPI_KEY_CMD_BLK_MASK;
        auto argument = static_cast<uint32_t>(code & BRLAPI_KEY_CMD_ARG_MASK);
        if (block == BRLAPI_KEY_CMD_ROUTE) return {K::Route, argument};
        if (block == BRLAPI_KEY_CMD_PASSDOTS) return {K::Dots, (argument & 0xFF) | ((argument & BRLAPI_DOTC) ? 0x8000u : 0u)};
        if (block != 0) return {};
        switch (argument) {
            case BRLAPI_KEY_CMD_LNUP: return {K::LineUp, 0};
            case BRLAPI_KEY_CMD_LNDN: return {K::LineDown, 0};
            case BRLAPI_KEY_CMD_TOP: case BRLAPI_KEY_CMD_TOP_LEFT: return {K::Top, 0};
            case BRLAPI_KEY_CMD_BOT: case BRLAPI_KEY_CMD_BOT_LEFT: return {K::Bottom, 0};
            default: return {};
        }
    }
    if ((code & BRLAPI_KEY_TYPE_MASK) != BRLAPI_KEY_TYPE_SYM) return {};
    uint64_t sym = code & BRLAPI_KEY_CODE_MASK;
    switch (sym) {
        case BRLAPI_KEY_SYM_BACKSPACE: return {K::Backspace, 0};
        case BRLAPI_KEY_SYM_TAB: return {K::Tab, 0};
        case BRLAPI_KEY_SYM_LINEFEED: return {K::Enter, 0};
        case BRLAPI_KEY_SYM_ESCAPE: return {K::Escape, 0};
        case BRLAPI_KEY_SYM_LEFT: return {K::Left, 0};
        case BRLAPI_KEY_SYM_RIGHT: return {K::Right, 0};
        case BRLAPI_KEY_SYM_UP: return {K::Up, 0};
        case BRLAPI_KEY_SYM_DOWN: return {K::Down, 0};
        case BRLAPI_KEY_SYM_HOME: return {K::Home, 0};
        case BRLAPI_KEY_SYM_END: return {K::End, 0};
        case BRLAPI_KEY_SYM_DELETE: return {K::Delete, 0};
        default: break;
    }
    // Latin-1 characters, as plain key symbols or as Unicode ones; Latin-1 is Windows-1252
    // from 0xA0 up.
    uint64_t character = (sym & BRLAPI_KEY_SYM_UNICODE) ? sym & ~BRLAPI_KEY_SYM_UNICODE : sym;
    if ((character >= 0x20 && character < 0x7F) || (character >= 0xA0 && character <= 0xFF))
        return {K::Character, static_cast<uint32_t>(character)};
    return {};
}

}  // namespace oralix
