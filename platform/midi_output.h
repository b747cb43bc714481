// The MIDI output as the MIDI command sees it: opened, handed short messages one at a time, and
// closed. A short message is packed in one number: status + 256 x first data byte + 65536 x
// second data byte.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace oralix {

inline uint32_t packMidiMessage(int status, int data1 = 0, int data2 = 0) {
    return static_cast<uint32_t>(status) + 256u * static_cast<uint32_t>(data1) + 65536u * static_cast<uint32_t>(data2);
}

class MidiOutput {
public:
    virtual ~MidiOutput() = default;
    // Opens the output; `soundFont` names the sound bank file to play with (empty: the system's
    // own). False, with why (Windows-1252, for the user), when it cannot play.
    virtual bool open(const std::string& soundFont, std::string& why) = 0;
    // Closes it; notes still sounding stop. Nothing when it is not open.
    virtual void close() = 0;
    // Sends one packed short message; false when the output does not take it.
    virtual bool send(uint32_t message) = 0;
};

// The output of a program that has no synthesizer: it never opens, and says so.
std::unique_ptr<MidiOutput> makeMissingMidiOutput();

}  // namespace oralix
