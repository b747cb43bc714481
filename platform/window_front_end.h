// The window front end: the 80 x 25 grid in a window of its own (SDL2), drawn in a monospaced
// font found with fontconfig, with real key-down and key-up events so that the braille
// keyboard works, mouse buttons and the wheel, the caret, the title, minimising and the
// clipboard. Closing the window ends the program.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console_io.h"
#include "platform/display.h"

namespace oralix {

struct WindowOptions {
    std::string fontFace = "Lucida Console";  // DejaVu Sans Mono when the face is not installed
    int cellWidth = 0, cellHeight = 0;         // pixels; 0: from the size of the work area
    int weight = 700;                          // 400 normal, 700 bold
    bool maximised = false;
};

// True when a graphical display can be reached (DISPLAY or WAYLAND_DISPLAY is set).
bool graphicalDisplayAvailable();

class WindowFrontEnd : public Display, public KeyInput {
public:
    // Opens the window; nullptr (with a reason) when no display or font can be had.
    static std::unique_ptr<WindowFrontEnd> open(const WindowOptions& options, std::string& error);
    ~WindowFrontEnd() override;

    void drawRun(int row, int column, std::string_view chars, Rgb foreground, Rgb background) override;
    void present() override;
    void setCaret(bool visible, int column, int row) override;
    void setTitle(std::string_view title) override;
    void setMinimised(bool minimised) override;
    void showPicture(const std::vector<Rgb>& pixels, int width, int height, int x, int y) override;
    void removePicture() override;
    bool showsPictures() const override { return true; }
    void showEnlargedEcho(const EnlargedEcho& echo) override;
    void hideEnlargedEcho() override;

    void poll(std::vector<KeyEvent>& events) override;
    bool waitForKey(std::vector<KeyEvent>& events) override;
    bool waitForKeyFor(std::vector<KeyEvent>& events, int timeoutMs) override;

    bool putClipboardText(std::string_view text) override;
    std::optional<std::string> clipboardText() override;

private:
    struct Impl;
    explicit WindowFrontEnd(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace oralix
