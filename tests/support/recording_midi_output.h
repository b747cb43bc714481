// A MIDI output for tests: it keeps every message sent, in order, and can be told to refuse
// opening or to refuse program changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/midi_output.h"

namespace oralix::testing {

class RecordingMidiOutput : public MidiOutput {
public:
    bool open(const std::string& soundFont, std::string& why) override {
        soundFonts.push_back(soundFont);
        if (!openFailure.empty()) {
            why = openFailure;
            return false;
        }
        ++opens;
        isOpen = true;
        return true;
    }
    void close() override {
        ++closes;
        isOpen = false;
    }
    bool send(uint32_t message) override {
        messages.push_back(message);
        return !(refuseProgramChange && (message & 0xF0) == 0xC0);
    }

    std::string openFailure;  // not empty: open fails with this reason
    bool refuseProgramChange = false;
    std::vector<uint32_t> messages;
    std::vector<std::string> soundFonts;  // what each open was asked to use
    int opens = 0, closes = 0;
    bool isOpen = false;
};

}  // namespace oralix::testing
