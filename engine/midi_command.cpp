// MIDI: the operand's word decides; the message words take whole-number operands in range and
// nothing after the last. The output is the system's (the program's synthesizer, a test's fake);
// the sound bank may be named in the settings ([MIDI] FONTEDESOM).
#include "engine/midi_command.h"

#include <optional>

#include "base/text.h"
#include "engine/operands.h"
#include "engine/system.h"

namespace oralix {

namespace {

constexpr std::string_view kNotOpen = "a sa\xED" "da MIDI n\xE3o est\xE1 aberta (use MIDI INICIA)";

struct MidiOperand {
    std::string_view name;  // for the failure's cause
    int low, high;
};
constexpr MidiOperand kChannel{"o canal", 1, 16}, kNote{"a nota", 0, 127}, kVelocity{"a intensidade", 0, 127},
    kProgram{"o instrumento", 0, 127};

// Reads one operand into `value`; false (with the cause) when it cannot be read, is not a whole
// number or is out of its range.
bool readMidiOperand(System& sys, std::string_view& rest, const MidiOperand& operand, int& value) {
    std::optional<int32_t> number;
    std::string range = std::string(operand.name) + " deve ser um n\xFAmero inteiro de " + decimal(operand.low) + " a " +
                        decimal(operand.high);
    if (rest.empty()) return fail(sys, "falta " + std::string(operand.name) + "; " + range);
    if (!readIntegerValue(sys.interp, rest, number) || !number || *number < operand.low || *number > operand.high)
        return fail(sys, range);
    value = *number;
    return true;
}

// NL channel note velocity, ND channel note, TT channel program: the message they send.
bool messageOf(System& sys, std::string_view word, std::string_view rest, uint32_t& message) {
    int channel = 0, data1 = 0, data2 = 0;
    if (!readMidiOperand(sys, rest, kChannel, channel)) return false;
    if (word == "TT") {
        if (!readMidiOperand(sys, rest, kProgram, data1)) return false;
    } else {
        if (!readMidiOperand(sys, rest, kNote, data1)) return false;
        if (word == "NL" && !readMidiOperand(sys, rest, kVelocity, data2)) return false;
    }
    if (!rest.empty()) return fail(sys, kSurplusText, rest);
    message = packMidiMessage((word == "TT" ? 0xC0 : 0x90) + channel - 1, data1, data2);
    return true;
}

bool openMidi(System& sys) {
    if (sys.midiOpen) return fail(sys, "a sa\xED" "da MIDI j\xE1 est\xE1 aberta");
    std::string font = sys.settings.read("MIDI", "FONTEDESOM");
    if (!trim(font).empty()) font = sys.drives.settingPath(trim(font));
    std::string why;
    if (!sys.midi->open(font, why)) return fail(sys, "a sa\xED" "da MIDI n\xE3o p\xF4" "de ser aberta: ", why);
    // A system reset, then what the device has always been sent after it.
    sys.midi->send(0xFF);
    sys.midi->send(0x3F);
    sys.midiOpen = true;
    return true;
}

}  // namespace

bool cmdMidi(System& sys, std::string_view rest, int) {
    const std::string op = upperCase(trim(rest));
    if (op.empty()) return fail(sys, "falta a opera\xE7\xE3o: INICIA, TERMINA, PANE, NL, ND ou TT");
    if (op == "INICIA") return openMidi(sys);
    const std::string_view word = std::string_view(op).substr(0, 2);
    const bool messageWord = op.size() > 2 && (word == "NL" || word == "ND" || word == "TT");
    if (op != "TERMINA" && op != "PANE" && !messageWord)
        return fail(sys, "opera\xE7\xE3o desconhecida: ", trim(rest));
    if (!sys.midiOpen) return fail(sys, kNotOpen);
    if (op == "TERMINA") {
        sys.midi->close();
        sys.midiOpen = false;
        return true;
    }
    if (op == "PANE") {
        for (int channel = 0; channel < 16; ++channel)
            for (int note = 0; note < 128; ++note) sys.midi->send(packMidiMessage(0x90 + channel, note, 0));
        return true;
    }
    // The operands are read from the line as written, past the two letters of the word.
    uint32_t message = 0;
    if (!messageOf(sys, word, trim(trim(rest).substr(2)), message)) return false;
    // A program change the output refuses is shown (not spoken); the script goes on.
    if (!sys.midi->send(message) && word == "TT") {
        sys.console.writeChars("erro em ProgramChange");
        sys.console.writeLineBreak();
        sys.console.flush();
    }
    return true;
}

}  // namespace oralix
