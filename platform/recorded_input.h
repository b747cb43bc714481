// The headless twin of the input synthesiser: every event becomes a text line ("down 17",
// "up 65", "numlock", "move 10,20", "button down", "unmapped 231", "sleep 1") instead of going to a
// desktop. Its layout is like a US keyboard (letters, digits, punctuation with Shift where that
// keyboard needs it); a test adds keys and dead keys of its own. Sleeps are recorded, not slept.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/input_synth.h"

namespace oralix {

class RecordedInput : public InputSynth {
public:
    RecordedInput();

    bool available() override { return true; }
    void keyDown(int virtualKey) override;
    void keyUp(int virtualKey) override;
    std::optional<int> keyCodeFor(unsigned char character) override;
    std::optional<int> deadKeyCodeFor(unsigned char accent) override;
    bool typeUnmapped(unsigned char character) override;
    void mouseMove(ScreenPoint to) override;
    void mouseButton(bool down) override;
    std::optional<ScreenPoint> pointer() override { return pointer_; }
    void dispatchOwnMessages() override { ++dispatches_; }
    void sleepMs(int ms) override;
    // A pause taken elsewhere than in sleepMs (the console's delay between typed keys), recorded
    // in order with the events as "pause MS".
    void notePause(int ms) { events_.push_back("pause " + std::to_string(ms)); }

    // The layout: a key code (virtual key | modifier bits) for a character, or none.
    void setKey(unsigned char character, std::optional<int> keyCode);
    void setDeadKey(unsigned char accent, int keyCode) { deadKeys_[accent] = keyCode; }
    // Whether a character without a key can be typed through a spare key (it can by default).
    void setUnmappedTyping(bool possible) { unmappedTyping_ = possible; }

    // Every event in order, sleeps and pauses included; the same without them.
    const std::vector<std::string>& events() const { return events_; }
    std::vector<std::string> keyEvents() const;
    void clear() { events_.clear(); }
    int dispatches() const { return dispatches_; }
    bool numLockOn() const { return numLock_; }

private:
    std::map<unsigned char, int> keys_;
    std::map<unsigned char, int> deadKeys_;
    bool unmappedTyping_ = true;
    bool numLock_ = false;
    int dispatches_ = 0;
    ScreenPoint pointer_;
    std::vector<std::string> events_;
};

}  // namespace oralix
