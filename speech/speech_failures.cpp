// What the speech core does when its files cannot be read: recordings that fail are reported
// once each, a missing letters folder is told once and said aloud by the voice, and a voice
// that cannot start is written and spelled from the letters before the program ends.
#include "base/text.h"
#include "platform/file_system.h"
#include "speech/speech.h"

namespace oralix {

int Speech::playSoundFile(const std::string& path) {
    int result = queue_.playFile(path);
    if (result == -1 && !queue_.fileError().empty()) failures_.fileFailed(path, queue_.fileError());
    return result;
}

void Speech::reportMissingLetters() {
    std::string folder = hostPath(lettersFolder_);
    if (isDirectory(folder)) return;
    // Characters, digits and prompts are silent now; the voice still says words.
    if (failures_.folderMissing(folder, "de letras")) speak("Pasta de letras n\xE3o encontrada");
}

void Speech::voiceFailed(int error) {
    std::string code = decimal(error), database = voice_->databaseName(), cause = voice_->startFailure();
    voice_->close();
    failures_.report("voice", "a voz n\xE3o p\xF4" "de iniciar: erro " + code + ", banco de dados de voz " + database +
                                  (cause.empty() ? "" : "; " + cause));
    // Only the letters can speak now: the report is written and spelled from them.
    voice_ = &letters_;
    reportMissingLetters();
    speakWriteLine("Erro de inicializa\xE7\xE3o: " + code);
    speakWriteLine("Banco de dados de voz: " + database);
    if (!cause.empty()) speakWriteLine(cause);
    console_.flush();
    try {
        console_.readConsoleLine();
    } catch (const ConsoleClosed&) {
        // Nobody is left to press Enter: the report has been given.
    }
    throw VoiceCannotStart("the voice cannot start");
}

}  // namespace oralix
