// The terminal front end: the 80 x 25 screen drawn with ANSI sequences in 24-bit colour on the
// terminal's alternate screen, and keys read from the terminal in raw mode. The terminal is put
// back as it was on every way out: normal end, exceptions, and the signals of a closed terminal
// or a kill.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console_io.h"
#include "platform/display.h"
#include "platform/terminal_keys.h"

namespace oralix {

// True when standard input and standard output are both terminals.
bool standardStreamsAreTerminals();

class TerminalFrontEnd : public Display, public KeyInput {
public:
    // Takes over the terminal on standard input and output; nullptr (with a reason) when they
    // are not a terminal.
    static std::unique_ptr<TerminalFrontEnd> open(std::string& error);
    ~TerminalFrontEnd() override;

    void drawRun(int row, int column, std::string_view chars, Rgb foreground, Rgb background) override;
    void present() override;
    void setCaret(bool visible, int column, int row) override;
    void setTitle(std::string_view title) override;
    // A terminal cannot be hidden or minimised by its program: nothing happens.
    void setMinimised(bool) override {}
    void beep() override { pending_ += '\a'; }
    bool usesTerminal() const override { return true; }
    // Back to the terminal's own settings and screen while another program uses it; keys that
    // would signal a process (Ctrl+C, Ctrl+\, Ctrl+Z) then reach that program alone.
    void releaseTerminal() override;
    void retakeTerminal() override;

    void poll(std::vector<KeyEvent>& events) override;
    bool waitForKey(std::vector<KeyEvent>& events) override;
    bool waitForKeyFor(std::vector<KeyEvent>& events, int timeoutMs) override;

    static constexpr int kRows = 25, kColumns = 80;
    struct Cell {
        char c = ' ';  // Windows-1252
        Rgb fg{255, 255, 255}, bg{0, 0, 0};
    };
    using Grid = Cell[kRows][kColumns];
    // What the terminal keeps of the screen once the program has left it (printed below the
    // shell's text after the alternate screen is left, so the last screen can still be read):
    // the rows up to the last one holding text, as UTF-8 lines with trailing blanks trimmed.
    // Text drawn in its own background colour (hidden input, a password) is left out.
    static std::string keptScreen(const Grid& cells);

private:
    TerminalFrontEnd() = default;
    // Reads what the terminal has sent within timeoutMs (-1: until something comes); false at
    // the end of input.
    bool readInput(int timeoutMs, std::vector<KeyEvent>& events);
    void redrawAfterResize();
    void writeCell(int row, int column);

    Grid cells_;
    std::string pending_;
    TerminalKeyDecoder decoder_;
    int rows_ = kRows, columns_ = kColumns;  // the terminal's size
    bool released_ = false;
    bool caretVisible_ = false;
    int caretColumn_ = 0, caretRow_ = 0;
};

}  // namespace oralix
