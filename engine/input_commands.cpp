// LE reads a line, a key, an edited field, a password or a channel line into a variable; FALA
// speaks, SOLETRA spells, BIPA sounds the tick or the edge tone, FALAHORA reads out a time.
#include "engine/input_commands.h"

#include "base/scope_guard.h"
#include "base/text.h"
#include "engine/automation_commands.h"
#include "engine/operands.h"
#include "engine/system.h"

namespace oralix {

namespace {

constexpr size_t kPlainLineCapacity = 257;  // 255 characters and the line break
constexpr int kEditedFieldMaximum = 1024;
constexpr int kChannelLineLimitSeconds = 30;  // how long LE #n waits for a line from a connection

// Removes a trailing "&" and the blanks before it; true when there was one.
bool takeAmpersand(std::string_view& rest) {
    if (rest.empty() || rest.back() != '&') return false;
    rest = trim(rest.substr(0, rest.size() - 1));
    return true;
}

// One key as LE stores it: the character, "#" and a control code, "#0#" and an extended code;
// with key names the Shift, Ctrl and Alt state first and printable keys as codes too.
std::string readKeyText(System& sys, bool silent, bool keyNames) {
    unsigned char key = silent ? sys.console.nextKey() : sys.speech.readKeyEcho();
    std::string text;
    if (key == 0) {
        text = "#0#";
        appendDecimal(text, sys.console.nextKey());
    } else if (key >= 32 && !keyNames) {
        text.assign(1, static_cast<char>(key));
    } else {
        text = "#";
        appendDecimal(text, key);
    }
    if (keyNames) {
        Modifiers m = sys.console.keyTranslator().modifiers();
        std::string held{m.shift ? '1' : '0', m.ctrl ? '1' : '0', m.alt ? '1' : '0'};
        text.insert(0, held);
    }
    return text;
}

// Reads a line from an open channel into the variable, setting the status code.
bool readChannelLine(System& sys, int channel, int slot) {
    Interpreter& in = sys.interp;
    if (!in.channels.isOpen(channel)) {
        sys.speech.speakWriteLine(kFileError);
        return fail(sys, channelNotOpen(channel));
    }
    std::string line;
    if (in.channels.kind(channel) == Channels::Kind::Network) {
        // A connection gives a line within 30 seconds (status code 0) or none (1).
        in.run.statusCode = sys.net.readerReadLine(in.channels.reader(channel), kChannelLineLimitSeconds, line) ? 0 : 1;
    } else {
        in.run.statusCode = in.channels.readFileLine(channel, line);
    }
    in.vars.setText(slot, line);
    return true;
}

// The plain console reader without speech. Hidden input is drawn black on black and kept out of
// the console's output mirror (standard output in headless mode), where it could be read.
std::string readPlainLine(Console& console, bool hidden) {
    if (!hidden) {
        std::string line = console.readConsoleLine(kPlainLineCapacity);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        return line;
    }
    Screen& screen = console.screen();
    const uint8_t attr = screen.attribute();
    screen.setAttribute(0);
    std::string line;
    {
        // The attribute comes back however the input ends (the console closing included).
        ScopeGuard restoreAttribute([&] { screen.setAttribute(attr); });
        for (;;) {
            unsigned char k = console.nextKey();
            if (k == 13) break;
            if (k == 0) {
                console.nextKey();  // an extended key is not a character
            } else if (k == 8) {
                if (!line.empty()) {
                    line.pop_back();
                    screen.write("\b");
                }
            } else if (k >= 32 && line.size() + 2 < kPlainLineCapacity) {
                line += static_cast<char>(k);
                screen.write(std::string_view(reinterpret_cast<const char*>(&k), 1));
            }
            console.flush();
        }
    }
    console.writeLineBreak();
    console.flush();
    return line;
}

}  // namespace

bool cmdLe(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    in.run.statusCode = 0;
    rest = trim(rest);
    if (rest.empty()) {
        sys.console.readConsoleLine(kPlainLineCapacity);
        return true;
    }
    if (takeWordUpper(rest, "MOUSE ") || takeWordUpper(rest, "RATO ")) return readMousePosition(sys, rest);

    ScratchText owned(in.scratch);
    bool keyNames = false;
    std::string upper = upperCase(rest);
    if (size_t at = upper.find("TECLA "); at != std::string::npos) {
        std::string joined(rest.substr(0, at));
        joined.append(rest.substr(at + 6));
        owned->assign(trim(joined));
        if (owned->empty() || owned->back() != '&') *owned += '&';
        rest = *owned;
        keyNames = true;
    }
    const bool keyForm = takeAmpersand(rest);
    if (rest.empty()) {
        if (sys.console.nextKey() == 0) sys.console.nextKey();  // an extended key is one key
        return true;
    }

    int channel = -1;
    bool edit = false, silent = false, hidden = false;
    if (rest[0] == '#') {
        channel = readChannel(rest);
        if (channel < 0) return false;
        if (rest.empty()) {
            sys.speech.speakWriteLine(kFileError);
            return false;
        }
    } else if (startsWithUpper(rest, "EDITA")) {
        rest.remove_prefix(5);
        edit = true;
    } else if (startsWithUpper(rest, "CONSOLE ")) {
        rest.remove_prefix(8);
        rest = trim(rest);
        int slot = readVariable(in, rest);
        if (slot < 0) return false;
        in.vars.setText(slot, sys.readChildOutput ? sys.readChildOutput() : std::string());
        return true;
    } else if (startsWithUpper(rest, "MUDO")) {
        rest.remove_prefix(4);
        silent = true;
    } else if (startsWithUpper(rest, "SENHA")) {
        rest.remove_prefix(5);
        silent = hidden = true;
    }
    rest = trim(rest);
    int slot = readVariable(in, rest);
    if (slot < 0) return false;

    if (channel >= 0) return readChannelLine(sys, channel, slot);
    if (keyForm) {
        in.vars.setText(slot, readKeyText(sys, silent, keyNames));
        return true;
    }
    if (silent) {
        in.vars.setText(slot, readPlainLine(sys.console, hidden));
        return true;
    }
    std::string text;
    int key = 0;
    if (edit) {
        text = in.vars.text(slot);
        Screen& screen = sys.console.screen();
        key = sys.editor.editToRowEnd(text, screen.cursorColumn(), screen.cursorRow(), true, kEditedFieldMaximum);
        if (key == 27) text.clear();
    } else {
        key = sys.editor.editLine(text);
    }
    in.vars.setText(slot, text);
    // Only Enter confirms the line: any other key that ended the editor (Escape, an arrow, Tab)
    // leaves status code 1, so that a script can tell a confirmed line from an abandoned one.
    in.run.statusCode = key == 13 ? 0 : 1;
    return true;
}

bool cmdFala(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    const bool wait = !takeAmpersand(rest);
    if (rest.empty()) {
        sys.speech.stopSpeech();
        return true;
    }
    ScratchText text(in.scratch);
    while (!rest.empty() && appendValue(in, rest, *text)) {
    }
    sys.speech.speak(*text);
    if (wait) sys.speech.waitUntilSilent();
    return rest.empty();
}

bool cmdSoletra(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    if (rest.empty()) return false;
    ScratchText text(in.scratch);
    if (!readValue(in, rest, *text)) text->clear();
    sys.speech.spell(*text);
    sys.console.writeChars(*text);
    sys.console.flush();
    sys.speech.waitUntilSilent();
    return true;
}

bool cmdBipa(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    ScratchText value(in.scratch);
    if (rest.empty()) *value = "0";
    else if (!readValue(in, rest, *value)) return false;
    if (*value == "1") sys.speech.playTick();
    else sys.speech.edgeTone();
    return true;
}

bool cmdFalahora(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    if (rest.empty()) return false;
    ScratchText value(in.scratch);
    if (!readValue(in, rest, *value)) return false;
    const std::string& v = *value;
    if (v.size() != 5 || v[2] != ':') return false;
    auto hours = toInteger(std::string_view(v).substr(0, 2));
    auto minutes = toInteger(std::string_view(v).substr(3, 2));
    if (!hours || !minutes) return false;
    sys.speech.speakTime(*hours, *minutes);
    sys.speech.waitUntilSilent();
    return true;
}

}  // namespace oralix
