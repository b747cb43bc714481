// The desktop on Windows until its Win32 families come (the window list, SendInput, the
// clipboard): each answers as a desktop without the facility, and missing() says why, which
// the commands that need it say once.
#include "platform/desktop_clipboard.h"
#include "platform/desktop_windows.h"
#include "platform/unavailable_input.h"
#include "platform/win32/missing_facility.h"
#include "platform/x11_input_synth.h"

namespace oralix {

namespace {

class MissingDesktopWindows : public DesktopWindows {
public:
    bool available() override { return false; }
    std::string missing() const override { return notYetOnWindows("a lista de janelas do desktop"); }
    std::vector<DesktopWindow> topLevel() override { return {}; }
    bool act(uint64_t, WindowAction) override { return false; }
    std::optional<std::string> foregroundTitle() override { return std::nullopt; }
    std::string ownFocusTitle() override { return {}; }
    std::optional<ScreenPoint> foregroundOrigin() override { return std::nullopt; }
    uint64_t ownWindow() override { return 0; }
};

class MissingInput : public UnavailableInput {
public:
    std::string missing() const override { return notYetOnWindows("a gera\xE7\xE3o de teclas e cliques"); }
};

}  // namespace

std::unique_ptr<DesktopWindows> makeDesktopWindows() { return std::make_unique<MissingDesktopWindows>(); }

std::unique_ptr<InputSynth> makeDesktopInput() { return std::make_unique<MissingInput>(); }

// As on a desktop without a display: the console keeps the clipboard of its own.
std::unique_ptr<DesktopClipboard> makeDesktopClipboard() { return nullptr; }

}  // namespace oralix
