// Headless key source: a key script in which characters type themselves and braces name keys,
// e.g. "abc{Enter}{Ctrl+F1}{wait 500}{Esc}". Each key arrives when the program waits for one,
// or on its own once the time of a preceding {wait MS} has passed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/console_io.h"

namespace oralix {

struct ScriptedKey {
    std::vector<KeyEvent> events;  // what the key does: key down, character, key up
    int64_t waitMs = -1;           // >= 0: arrives on its own this long after the previous key
};

// Parses a key script (UTF-8 text); on a malformed script returns false with a reason.
bool parseKeyScript(std::string_view script, std::vector<ScriptedKey>& keys, std::string& error);

class ScriptedKeyInput : public KeyInput {
public:
    ScriptedKeyInput(Clock& clock, std::vector<ScriptedKey> keys);
    void poll(std::vector<KeyEvent>& events) override;
    bool waitForKey(std::vector<KeyEvent>& events) override;
    // With another source of keys (a braille display): a key the script holds comes at once, a
    // timed one once its time has come; between them, and once the script is done, the wait
    // lasts at most `timeoutMs`, so that the other source is looked at. The script never runs out
    // here: the other source may still type.
    bool waitForKeyFor(std::vector<KeyEvent>& events, int timeoutMs) override;
    // True once the program waited for a key after the last one had been delivered.
    bool ranOut() const { return ranOut_; }
    // Replaces the keys still to come.
    void setKeys(std::vector<ScriptedKey> keys) {
        keys_ = std::move(keys);
        next_ = 0;
        lastDelivery_ = clock_.monotonicMs();
    }

private:
    void deliver(std::vector<KeyEvent>& events);
    Clock& clock_;
    std::vector<ScriptedKey> keys_;
    size_t next_ = 0;
    int64_t lastDelivery_;
    bool ranOut_ = false;
};

}  // namespace oralix
