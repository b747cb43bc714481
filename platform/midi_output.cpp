// The output that is missing.
#include "platform/midi_output.h"

namespace oralix {

namespace {

// Output that never plays: open always fails with a reason for the user, and send always refuses.
class MissingMidiOutput : public MidiOutput {
public:
    bool open(const std::string&, std::string& why) override {
        why = "este programa n\xE3o tem sintetizador MIDI";
        return false;
    }
    void close() override {}
    bool send(uint32_t) override { return false; }
};

}  // namespace

std::unique_ptr<MidiOutput> makeMissingMidiOutput() { return std::make_unique<MissingMidiOutput>(); }

}  // namespace oralix
