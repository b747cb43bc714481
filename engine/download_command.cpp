/*
 * Runs TRAZDAREDE: it reads five text operands and a result variable, fills a DownloadRequest from
 * them and calls download() with hooks into speech and the console. Through these hooks the
 * download can speak, tick, poll keys without waiting and read one echoed key. The command fails
 * only on unreadable operands or a mode other than "0" or "1".
 */
#include "engine/download_command.h"

#include "engine/file_commands.h"
#include "engine/network_settings.h"
#include "engine/operands.h"
#include "engine/system.h"
#include "net/http_download.h"

namespace oralix {

// trazdarede url file mode agent cookie V: V := "0" when the download succeeded, "1" when not.
// A failed download is spoken by the download itself and is no failure of the command.
bool cmdTrazDaRede(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    std::string url, file, mode, agent, cookie;
    // The operands are read in this fixed order, and the first that cannot be read fails the
    // command.
    for (std::string* operand : {&url, &file, &mode, &agent, &cookie})
        if (!readValue(in, rest, *operand)) return false;
    const int slot = readVariable(in, rest);
    if (slot < 0) return false;
    if (mode != "0" && mode != "1") return fail(in, "o modo deve ser 0 ou 1: ", mode);

    DownloadRequest request;
    request.url = url;
    // An empty file name is passed on empty, not mapped through the drives; spokenName keeps the
    // name as written.
    request.file = file.empty() ? "" : sys.drives.hostPath(file);
    request.spokenName = file;
    request.agent = agent;
    request.cookie = cookie;
    request.clicks = mode == "1";
    request.caFile = extraCertificatesFile(sys);

    DownloadHooks hooks;
    hooks.sayLine = [&sys](const std::string& line) { sys.speech.speakWriteLine(line); };
    hooks.speak = [&sys](const std::string& text) { sys.speech.speak(text); };
    hooks.tick = [&sys] { sys.speech.playTick(); };
    hooks.nextKey = [&sys]() -> std::optional<int> {
        // No waiting key gives nullopt at once, so polling never blocks the download.
        if (!sys.console.keyWaiting()) return std::nullopt;
        return sys.console.nextKey();
    };
    hooks.readKeyEcho = [&sys] {
        // The key is echoed to the console with a line break and returned as a one-character text.
        const std::string key(1, static_cast<char>(sys.speech.readKeyEcho()));
        sys.console.writeChars(key);
        sys.console.writeLineBreak();
        return key;
    };
    hooks.decimalSeparator = userDecimalSeparator(sys);

    const DownloadResult result = download(request, hooks);
    in.vars.setInteger(slot, result.ok ? 0 : 1);
    return true;
}

}  // namespace oralix
