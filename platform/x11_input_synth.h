// Keyboard and mouse input for the X11 desktop through the XTEST extension, with the keyboard
// layout read through XKB. Virtual keys become keysyms (letters, digits and named keys) or key
// positions (the punctuation keys, whose symbols depend on the layout), then the layout's key.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/input_synth.h"

namespace oralix {

class X11InputSynth : public InputSynth {
public:
    X11InputSynth() = default;
    ~X11InputSynth() override;
    X11InputSynth(const X11InputSynth&) = delete;
    X11InputSynth& operator=(const X11InputSynth&) = delete;

    // The display named by $DISPLAY is opened on first use.
    bool available() override;
    std::string missing() const override { return missing_; }

    // Ctrl and Alt are held back until the next key shows what they are for: held together over
    // a key whose layout has a third-level symbol (the AltGr level), they are sent as the layout's
    // third-level shift instead, as Ctrl+Alt stands for AltGr on the desktops scripts were written
    // for; otherwise they go out, in order, before that key (or when released alone).
    void keyDown(int virtualKey) override;
    void keyUp(int virtualKey) override;

    std::optional<int> keyCodeFor(unsigned char character) override;
    std::optional<int> deadKeyCodeFor(unsigned char accent) override;
    bool typeUnmapped(unsigned char character) override;

    void mouseMove(ScreenPoint to) override;
    void mouseButton(bool down) override;
    std::optional<ScreenPoint> pointer() override;

    void sleepMs(int ms) override;

private:
    void press(unsigned keycode, bool down);
    void sendHeldModifiers();
    std::optional<int> keyCodeForKeysym(unsigned long keysym);
    void toggleNumLock();

    void* display_ = nullptr;  // the X connection
    bool tried_ = false;
    std::string missing_;
    // Modifier keys asked down but not yet sent (virtual key, key code), in the order asked.
    std::vector<std::pair<int, unsigned>> held_;
    // Modifier keys sent down (virtual key, key code).
    std::vector<std::pair<int, unsigned>> sent_;
    // The key code of the third-level shift while it stands for held Ctrl+Alt (0 otherwise), and
    // the two it stands for.
    unsigned levelThreeDown_ = 0;
    std::vector<std::pair<int, unsigned>> levelThreeFor_;
    // The one of the two still held after the third level ended: sent before a next key, but
    // not on its own when let go.
    std::vector<std::pair<int, unsigned>> afterLevelThree_;
};

// The desktop's input synthesiser (X11; when there is none, available() says why not).
std::unique_ptr<InputSynth> makeDesktopInput();

}  // namespace oralix
