// Terminal front end on POSIX terminals.
#include "platform/terminal_front_end.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "base/cp1252.h"
#include "platform/system_error_text.h"
#include "platform/unique_fd.h"

namespace oralix {

namespace {

// What the signal handlers need to put the terminal back: set while a front end is open. Signal
// handlers can reach nothing else, so this one piece of state is process-wide.
struct termios savedTerminal;
volatile sig_atomic_t terminalTaken = 0;
volatile sig_atomic_t resized = 0;

constexpr char kLeave[] = "\x1B[0m\x1B[?25h\x1B[?1049l";

// Terminal output: a terminal that has gone away cannot be told, so what fails is dropped.
void writeToTerminal(std::string_view s) { (void)writeAll(STDOUT_FILENO, s); }

void restoreTerminal() {
    if (!terminalTaken) return;
    terminalTaken = 0;
    ssize_t ignored = ::write(STDOUT_FILENO, kLeave, sizeof kLeave - 1);
    (void)ignored;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
}

// The terminal was closed or the program was told to stop: give the terminal back and end, as
// closing the console window ends the program.
void onEndSignal(int) {
    restoreTerminal();
    _exit(3);
}

void onResize(int) { resized = 1; }

// Raw keys: no echo, no line editing, no signals from keys (Ctrl+C is a key here), no
// translation of Enter.
struct termios rawSettings() {
    struct termios raw = savedTerminal;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

void setSignalHandling(void (*handler)(int)) {
    struct sigaction a{};
    a.sa_handler = handler;
    sigemptyset(&a.sa_mask);
    for (int s : {SIGINT, SIGQUIT}) sigaction(s, &a, nullptr);
}

void appendColour(std::string& out, int base, Rgb c) {
    char buf[32];
    int n = std::snprintf(buf, sizeof buf, "\x1B[%d;2;%d;%d;%dm", base, c.r, c.g, c.b);
    out.append(buf, static_cast<size_t>(n));
}

void appendMove(std::string& out, int row, int column) {
    char buf[24];
    int n = std::snprintf(buf, sizeof buf, "\x1B[%d;%dH", row + 1, column + 1);
    out.append(buf, static_cast<size_t>(n));
}

void terminalSize(int& rows, int& columns) {
    struct winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        rows = ws.ws_row;
        columns = ws.ws_col;
    }
}

}  // namespace

bool standardStreamsAreTerminals() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

std::unique_ptr<TerminalFrontEnd> TerminalFrontEnd::open(std::string& error) {
    if (!standardStreamsAreTerminals()) {
        error = "--terminal precisa que a entrada e a saída padrão sejam um terminal";
        return nullptr;
    }
    if (tcgetattr(STDIN_FILENO, &savedTerminal) != 0) {
        error = "não é possível ler os ajustes do terminal: " + systemErrorText(errno);
        return nullptr;
    }
    struct termios raw = rawSettings();
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) {
        error = "não é possível pôr o terminal em modo bruto: " + systemErrorText(errno);
        return nullptr;
    }
    terminalTaken = 1;
    struct sigaction end{};
    end.sa_handler = onEndSignal;
    sigemptyset(&end.sa_mask);
    for (int s : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) sigaction(s, &end, nullptr);
    struct sigaction winch{};
    winch.sa_handler = onResize;
    sigemptyset(&winch.sa_mask);
    sigaction(SIGWINCH, &winch, nullptr);

    std::unique_ptr<TerminalFrontEnd> t(new TerminalFrontEnd());
    terminalSize(t->rows_, t->columns_);
    // Alternate screen, caret hidden, black background.
    t->pending_ = "\x1B[?1049h\x1B[?25l\x1B[0m\x1B[48;2;0;0;0m\x1B[2J";
    t->present();
    return t;
}

TerminalFrontEnd::~TerminalFrontEnd() {
    present();
    bool shown = terminalTaken;
    restoreTerminal();
    signal(SIGWINCH, SIG_DFL);
    if (shown) writeToTerminal(keptScreen(cells_));
}

std::string TerminalFrontEnd::keptScreen(const Grid& cells) {
    std::string out, blankRows;
    for (const auto& row : cells) {
        std::string line;
        size_t end = 0;  // the length of the row up to its last visible character
        for (const Cell& cell : row) {
            bool visible = static_cast<unsigned char>(cell.c) > ' ' && cell.fg != cell.bg;
            appendCp1252AsUtf8(line, static_cast<unsigned char>(visible ? cell.c : ' '));
            if (visible) end = line.size();
        }
        line.resize(end);
        if (line.empty()) {
            blankRows += '\n';  // kept only when a row with text follows
            continue;
        }
        out += blankRows + line + '\n';
        blankRows.clear();
    }
    return out;
}

void TerminalFrontEnd::releaseTerminal() {
    if (released_) return;
    present();
    restoreTerminal();
    // Keys that signal the terminal's foreground processes are for the program that runs now.
    setSignalHandling(SIG_IGN);
    signal(SIGTSTP, SIG_IGN);
    released_ = true;
}

void TerminalFrontEnd::retakeTerminal() {
    if (!released_) return;
    released_ = false;
    struct termios raw = rawSettings();
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
    terminalTaken = 1;
    setSignalHandling(onEndSignal);
    signal(SIGTSTP, SIG_DFL);
    pending_ += "\x1B[?1049h\x1B[?25l";
    redrawAfterResize();
}

void TerminalFrontEnd::writeCell(int row, int column) {
    const Cell& c = cells_[row][column];
    appendColour(pending_, 38, c.fg);
    appendColour(pending_, 48, c.bg);
    appendCp1252AsUtf8(pending_, static_cast<unsigned char>(c.c));
}

void TerminalFrontEnd::drawRun(int row, int column, std::string_view chars, Rgb fg, Rgb bg) {
    if (row < 0 || row >= kRows) return;
    for (size_t i = 0; i < chars.size() && column + static_cast<int>(i) < kColumns; ++i)
        cells_[row][column + static_cast<int>(i)] = {chars[i], fg, bg};
    // Cells outside a small terminal are kept, and shown when it grows.
    if (row >= rows_ || column >= columns_) return;
    appendMove(pending_, row, column);
    appendColour(pending_, 38, fg);
    appendColour(pending_, 48, bg);
    int end = column + static_cast<int>(chars.size());
    if (end > columns_) end = columns_;
    for (int c = column; c < end; ++c) appendCp1252AsUtf8(pending_, static_cast<unsigned char>(chars[static_cast<size_t>(c - column)]));
}

void TerminalFrontEnd::present() {
    if (caretVisible_) {
        appendMove(pending_, caretRow_, caretColumn_);
        pending_ += "\x1B[?25h";
    }
    writeToTerminal(pending_);
    pending_.clear();
}

void TerminalFrontEnd::setCaret(bool visible, int column, int row) {
    caretVisible_ = visible;
    caretColumn_ = column < kColumns ? column : kColumns - 1;
    caretRow_ = row;
    if (!visible) pending_ += "\x1B[?25l";
    present();
}

void TerminalFrontEnd::setTitle(std::string_view title) {
    pending_ += "\x1B]0;";
    for (char c : title)
        if (static_cast<unsigned char>(c) >= 32) appendCp1252AsUtf8(pending_, static_cast<unsigned char>(c));
    pending_ += '\a';
    present();
}

void TerminalFrontEnd::redrawAfterResize() {
    resized = 0;
    terminalSize(rows_, columns_);
    pending_ += "\x1B[0m\x1B[48;2;0;0;0m\x1B[2J";
    for (int r = 0; r < kRows && r < rows_; ++r) {
        appendMove(pending_, r, 0);
        for (int c = 0; c < kColumns && c < columns_; ++c) writeCell(r, c);
    }
    present();
}

bool TerminalFrontEnd::readInput(int timeoutMs, std::vector<KeyEvent>& events) {
    for (;;) {
        if (resized) redrawAfterResize();
        struct pollfd p{STDIN_FILENO, POLLIN, 0};
        // An escape byte may begin a sequence: wait a moment for the rest before taking it as Esc.
        int wait = decoder_.waiting() ? 30 : timeoutMs;
        int n = ::poll(&p, 1, wait);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            if (decoder_.waiting()) {
                decoder_.timeout(events);
                if (!events.empty() || timeoutMs == 0) return true;
                continue;
            }
            return true;
        }
        char buf[256];
        ssize_t got = ::read(STDIN_FILENO, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;  // the terminal is gone
        decoder_.feed(std::string_view(buf, static_cast<size_t>(got)), events);
        if (!events.empty() || timeoutMs == 0) return true;
    }
}

bool TerminalFrontEnd::waitForKeyFor(std::vector<KeyEvent>& events, int timeoutMs) {
    return readInput(timeoutMs, events);
}

void TerminalFrontEnd::poll(std::vector<KeyEvent>& events) {
    // While another program has the terminal, what is typed is that program's.
    if (!released_) readInput(0, events);
}

bool TerminalFrontEnd::waitForKey(std::vector<KeyEvent>& events) {
    size_t before = events.size();
    while (events.size() == before)
        if (!readInput(-1, events)) return false;
    return true;
}

}  // namespace oralix
