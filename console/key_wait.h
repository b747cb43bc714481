// What a player of sound needs of the keyboard: whether a key is waiting (which cuts sound
// short) and a wait that keeps taking in keys. The console is one; tests use their own.
#pragma once

#include <cstdint>

namespace oralix {

class KeyWait {
public:
    virtual ~KeyWait() = default;
    // True when a key byte is waiting.
    virtual bool keyWaiting() = 0;
    // Waits the given milliseconds, taking in keys meanwhile.
    virtual void delayMs(int64_t ms) = 0;
};

}  // namespace oralix
