// The console's two ends towards the outside world: where written characters go, and where key
// and mouse events come from.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_event.h"

namespace oralix {

class ConsoleOutput {
public:
    virtual ~ConsoleOutput() = default;
    // Windows-1252 characters as written to the console, control bytes included.
    virtual void write(std::string_view text) = 0;
    virtual void flush() = 0;
};

class KeyInput {
public:
    virtual ~KeyInput() = default;
    // Appends the events that have arrived by now; never blocks.
    virtual void poll(std::vector<KeyEvent>& events) = 0;
    // Blocks until a key arrives and appends its events; false when no key can ever come
    // (the console was closed or the key script ran out).
    virtual bool waitForKey(std::vector<KeyEvent>& events) = 0;
    // Like waitForKey, but gives up after timeoutMs (true, with no events), so that another
    // source of keys (a braille display) can be looked at. Input that never waits on a person
    // (a key script) may answer at once, as waitForKey does.
    virtual bool waitForKeyFor(std::vector<KeyEvent>& events, int timeoutMs) {
        (void)timeoutMs;
        return waitForKey(events);
    }
};

// Standard output as UTF-8, line ends as written.
std::unique_ptr<ConsoleOutput> makeStdoutOutput();
// Nowhere: for front ends that show the screen themselves.
std::unique_ptr<ConsoleOutput> makeNullOutput();

}  // namespace oralix
