// The window and terminal front ends on Windows until the GDI console window and the console's
// own input come: neither opens, with the reason, so a run without --headless says why and stops.
#include "platform/terminal_front_end.h"
#include "platform/win32/missing_facility.h"
#include "platform/window_front_end.h"
#include "base/cp1252.h"

namespace oralix {

bool graphicalDisplayAvailable() { return false; }

struct WindowFrontEnd::Impl {};

std::unique_ptr<WindowFrontEnd> WindowFrontEnd::open(const WindowOptions&, std::string& error) {
    error = cp1252ToUtf8(notYetOnWindows("a janela do console")) + " (use --headless)";
    return nullptr;
}
WindowFrontEnd::WindowFrontEnd(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WindowFrontEnd::~WindowFrontEnd() = default;
void WindowFrontEnd::drawRun(int, int, std::string_view, Rgb, Rgb) {}
void WindowFrontEnd::present() {}
void WindowFrontEnd::setCaret(bool, int, int) {}
void WindowFrontEnd::setTitle(std::string_view) {}
void WindowFrontEnd::setMinimised(bool) {}
void WindowFrontEnd::showPicture(const std::vector<Rgb>&, int, int, int, int) {}
void WindowFrontEnd::removePicture() {}
void WindowFrontEnd::showEnlargedEcho(const EnlargedEcho&) {}
void WindowFrontEnd::hideEnlargedEcho() {}
void WindowFrontEnd::poll(std::vector<KeyEvent>&) {}
bool WindowFrontEnd::waitForKey(std::vector<KeyEvent>&) { return false; }
bool WindowFrontEnd::waitForKeyFor(std::vector<KeyEvent>&, int) { return false; }
bool WindowFrontEnd::putClipboardText(std::string_view) { return false; }
std::optional<std::string> WindowFrontEnd::clipboardText() { return std::nullopt; }

// The console of Windows is not taken as a terminal yet: a run without a choice is headless.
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
