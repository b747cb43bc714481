// ESCREVE: write a text on the console and speak it (or not, with MUDO), with or without a line
// break; the channel form writes to an open file or connection.
#include "engine/output_commands.h"

#include "base/text.h"
#include "engine/operands.h"
#include "engine/system.h"

namespace oralix {

bool cmdEscreve(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    in.run.statusCode = 0;
    bool lineBreak = true;
    if (!rest.empty() && rest.back() == '&') {
        rest = trim(rest.substr(0, rest.size() - 1));
        lineBreak = false;
    }
    int channel = -1;
    bool mute = false;
    if (!rest.empty() && rest[0] == '#') {
        rest.remove_prefix(1);
        if (rest.empty() || !isDigit(rest[0])) {
            sys.speech.speakWriteLine(kFileError);
            return fail(sys, "falta o n\xFAmero do canal depois de #");
        }
        channel = rest[0] - '0';
        rest.remove_prefix(1);
    } else if (startsWithUpper(rest, "MUDO")) {
        rest.remove_prefix(4);
        mute = true;
    }
    rest = trim(rest);
    ScratchText text(in.scratch);
    if (rest.empty()) {
        lineBreak = true;  // ESCREVE without operands always ends the line
    } else {
        while (!rest.empty() && appendValue(in, rest, *text)) {
        }
    }
    if (channel >= 0) {
        if (!in.channels.isOpen(channel)) {
            sys.speech.speakWriteLine(kFileError);
            return fail(sys, channelNotOpen(channel));
        }
        if (in.channels.kind(channel) == Channels::Kind::Network) {
            // A connection's status code tells whether the text went out: 1 sent, 0 not.
            const int socket = in.channels.socket(channel);
            const bool sent = lineBreak ? sys.net.sendLine(socket, *text) : sys.net.sendText(socket, *text);
            in.run.statusCode = sent ? 1 : 0;
        } else {
            // A write error is no failure: its result code is left in the status code.
            in.run.statusCode = in.channels.writeFileLine(channel, *text, lineBreak);
        }
        if (!rest.empty()) return fail(sys, kSurplusText, rest);
        sys.speech.waitUntilSilent();
        return true;
    }
    sys.console.writeChars(*text);
    if (lineBreak) sys.console.writeLineBreak();
    sys.console.flush();
    if (!mute) sys.speech.speak(*text);
    if (!rest.empty()) return fail(sys, kSurplusText, rest);
    sys.speech.waitUntilSilent();
    return true;
}

}  // namespace oralix
