// The terminal front end on Windows until the console's own input comes: it does not open, and
// says why, so a run with --terminal stops with the reason.
#include "platform/terminal_front_end.h"
#include "platform/win32/missing_facility.h"
#include "base/cp1252.h"

namespace oralix {

// The console of Windows is not taken as a terminal yet: a run without a choice opens the window.
bool standardStreamsAreTerminals() { return false; }

std::unique_ptr<TerminalFrontEnd> TerminalFrontEnd::open(std::string& error) {
    error = cp1252ToUtf8(notYetOnWindows("o console no terminal")) + " (use --headless)";
    return nullptr;
}
TerminalFrontEnd::~TerminalFrontEnd() = default;
void TerminalFrontEnd::drawRun(int, int, std::string_view, Rgb, Rgb) {}
void TerminalFrontEnd::present() {}
void TerminalFrontEnd::setCaret(bool, int, int) {}
void TerminalFrontEnd::setTitle(std::string_view) {}
void TerminalFrontEnd::releaseTerminal() {}
void TerminalFrontEnd::retakeTerminal() {}
void TerminalFrontEnd::poll(std::vector<KeyEvent>&) {}
bool TerminalFrontEnd::waitForKey(std::vector<KeyEvent>&) { return false; }
bool TerminalFrontEnd::waitForKeyFor(std::vector<KeyEvent>&, int) { return false; }

}  // namespace oralix
