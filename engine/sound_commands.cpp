// TOCA, MCI and MENSAGEM: media files and message waves through the media command strings; ALARME:
// a tone on the media stream.
#include "engine/sound_commands.h"

#include "base/text.h"
#include "engine/operands.h"
#include "engine/system.h"

namespace oralix {

namespace {

constexpr size_t kMaxAnswer = 1023;

// A media file that cannot be opened or played is said and shown with the media's own reason
// ("O arquivo especificado não foi encontrado.", ...); the script goes on, as media errors are
// not the command's.
void reportMediaFailure(System& sys, std::string_view name, std::string_view reason) {
    std::string text = "Erro ao tocar o arquivo ";
    text.append(name);
    text.append(": ");
    text.append(reason);
    sys.speech.speakWriteLine(text);
}

}  // namespace

bool cmdToca(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    bool async = false;
    if (!rest.empty() && rest.back() == '&') {
        rest = trim(rest.substr(0, rest.size() - 1));
        async = true;
    }
    std::string name;
    if (!readValue(in, rest, name) || !rest.empty()) return false;
    MediaControl& media = sys.media;
    std::string answer;
    if (async) {
        // A name with blanks is quoted, so that it stays one name.
        bool quote = name.find(' ') != std::string::npos && name.find('"') == std::string::npos;
        if (media.send(quote ? "play \"" + name + "\"" : "play " + name, answer) != 0)
            reportMediaFailure(sys, name, answer);
        return true;
    }
    bool opened = media.send("open \"" + name + "\" alias myfile", answer) == 0;
    if (!opened) reportMediaFailure(sys, name, answer);
    if (media.send("play myfile", answer) != 0 && opened) reportMediaFailure(sys, name, answer);
    Console& console = sys.console;
    for (;;) {
        console.delayMs(100);
        media.send("status myfile mode", answer);
        if (console.keyWaiting() || answer != "playing") break;
    }
    // The key that ended the sound is taken, and so is any other waiting.
    while (console.keyWaiting()) console.nextKey();
    media.send("stop myfile", answer);
    media.send("close myfile", answer);
    return true;
}

bool cmdMci(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    int slot = readVariable(in, rest);
    if (slot < 0) return false;
    std::string command, answer;
    if (!readValue(in, rest, command) || !rest.empty()) return false;
    sys.media.send(command, answer);
    if (answer.size() > kMaxAnswer) answer.resize(kMaxAnswer);
    in.vars.setText(slot, answer);
    return true;
}

bool cmdMensagem(System& sys, std::string_view rest, int) {
    std::string name;
    if (!readValue(sys.interp, rest, name)) return false;
    name = upperCase(name);
    if (name.find(".WAV") == std::string::npos) name += ".WAV";
    // Played to its end; a key stops it and stays waiting for whoever reads keys next.
    MediaControl& media = sys.media;
    std::string answer;
    if (media.send("open \"" + name + "\" alias mensagem_oralix", answer) != 0) {
        reportMediaFailure(sys, name, answer);
        return true;
    }
    if (media.send("play mensagem_oralix wait", answer) != 0) reportMediaFailure(sys, name, answer);
    media.send("close mensagem_oralix", answer);
    return true;
}

bool cmdAlarme(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    std::optional<int32_t> hertz, ms;
    if (!readIntegerValue(in, rest, hertz) || !hertz || !readIntegerValue(in, rest, ms) || !ms) return false;
    if (*hertz < 0 || *hertz > 20000 || *ms < 0 || *ms > 20000) return false;
    sys.media.playTone(*hertz, *ms);
    sys.console.delayMs(*ms);
    return true;
}

}  // namespace oralix
