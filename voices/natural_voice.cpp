/*
 * Adapts a voice file to the front end's synthesis-engine calls, and builds the natural-voice
 * speech server around that front end. VoiceFileEngine::init reads the file through the injected
 * reader, parses it and builds a PsolaEngine over the parsed voice, recording in failure_ why any
 * step failed. The other engine calls are passed on only while an engine exists.
 * NaturalVoiceServer turns the services' file reader, wave queue and key wait into front-end hooks
 * when it is constructed. On each start it clears the records those hooks fill, opens the front
 * end, and turns those records into the start notice.
 */
#include "voices/natural_voice.h"

#include "base/text.h"

namespace oralix {

// ---------------------------------------------------------------------------------------------
// The engine over a voice file.

int VoiceFileEngine::init(const std::string& voicePath) {
    // Closing first lets init be called again over another file, and clearing failure_ keeps a
    // later success from showing a stale reason.
    close();
    failure_.clear();
    std::string reason;
    std::optional<std::string> bytes = read_(voicePath, reason);
    if (!bytes) {
        failure_ = "o arquivo de voz " + voicePath + " n\xE3o pode ser lido: " + reason;
        return -1;
    }
    voice_ = VoiceFile::parse(*bytes, reason);
    if (!voice_) {
        failure_ = "o arquivo de voz " + voicePath + " est\xE1 danificado: " + reason;
        return -1;
    }
    // The engine is built from the voice held in voice_, and close frees engine_ before voice_.
    engine_ = std::make_unique<PsolaEngine>(*voice_);
    if (engine_->init() < 0) {
        failure_ = "o arquivo de voz " + voicePath + " n\xE3o tem um tom padr\xE3o v\xE1lido";
        // Dropping the half-built engine leaves the object as before any init, so the other calls
        // return -1 or NotReady.
        close();
        return -1;
    }
    return 0;
}

void VoiceFileEngine::setNoError(int on) {
    if (engine_) engine_->setNoError(on != 0);
}

void VoiceFileEngine::reset() {
    if (engine_) engine_->reset();
}

// Before a good init or after close there is no engine, and write answers -1.
int VoiceFileEngine::write(std::string_view text) { return engine_ ? engine_->write(text) : -1; }

int VoiceFileEngine::lastError() { return engine_ ? engine_->lastError() : static_cast<int>(PsolaError::NotReady); }

void VoiceFileEngine::flush() {
    if (engine_) engine_->flush();
}

int VoiceFileEngine::read(int16_t* out, int capacity) {
    if (!engine_) return -1;
    // A zero or negative capacity reads nothing and returns 0, so the size_t cast below never sees
    // a negative value.
    if (capacity <= 0) return 0;
    return static_cast<int>(engine_->read(out, static_cast<size_t>(capacity)));
}

void VoiceFileEngine::close() {
    if (engine_) engine_->close();
    engine_.reset();
    voice_.reset();
}

// ---------------------------------------------------------------------------------------------
// The server.

namespace {

// File reads go through the services' reader and remember only the first path that failed, with
// its reason. Prosody messages are collected, and key checks and sleeps go to the key wait. Every
// lambda captures by reference, so the strings, vector and services it names must outlive the
// front end.
frontend::FrontEndHooks hooksFor(NaturalVoiceServices& services, frontend::FrontEndRules& rules, std::string& missingFile,
                                 std::string& missingReason, std::vector<std::string>& messages) {
    frontend::FrontEndHooks hooks = frontend::fileHooks(rules, [&services, &missingFile, &missingReason](const std::string& path) {
        std::string reason;
        std::optional<std::string> text = services.readFile(path, reason);
        // Only the first failure is kept, because missingFile is set only while empty; start
        // empties it before each open.
        if (!text && missingFile.empty()) missingFile = path, missingReason = reason;
        return text;
    });
    // The prosody file's messages are the user's to read and hear: told and said after the start
    // (see startNotice).
    hooks.showMessage = [&messages](const std::string& message) { messages.push_back(message); };
    hooks.keyPressed = [&services] { return services.keys.keyWaiting(); };
    hooks.sleepMs = [&services](int ms) { services.keys.delayMs(ms); };
    return hooks;
}

}  // namespace

// services_ is declared before engine_, output_ and frontEnd_, so each is built from the moved-in
// services_ rather than from the moved-from parameter.
NaturalVoiceServer::NaturalVoiceServer(NaturalVoiceServices services)
    : services_(std::move(services)),
      engine_(services_.readFile),
      output_(services_.queue),
      frontEnd_(engine_, output_, hooksFor(services_, rules_, missingFile_, missingReason_, messages_)) {}

// The same text goes to the failure report and stays in notice_ for startNotice.
void NaturalVoiceServer::fail(const std::string& text) {
    notice_ = "A voz natural n\xE3o abriu: " + text + ". A fala segue com a voz interna.";
    services_.failures.report(notice_, notice_);
}

bool NaturalVoiceServer::start(int, int rate, int pitch, int) {
    // The front end is closed if open, and the per-start records are emptied so that the notice
    // speaks only of this start.
    stop();
    notice_.clear();
    missingFile_.clear();
    missingReason_.clear();
    messages_.clear();
    // Voice installations of other systems register their folder in the machine's registry;
    // here there is none, and the settings (or their defaults) name the folder.
    frontend::FrontEndSettings settings =
        frontend::resolveFrontEndSettings(services_.settings, [](std::string_view) { return std::optional<std::string>(); });
    // A folder without a drive (the default "\oxhome\aureatts\") is on drive C:, where the
    // installation's files are, whatever folder the program was started in.
    if (!settings.folder.empty() && (settings.folder[0] == '\\' || settings.folder[0] == '/') &&
        !(settings.folder.size() > 1 && (settings.folder[1] == '\\' || settings.folder[1] == '/')))
        settings.folder = "c:" + settings.folder;
    // The lookup given here answers nothing for every name, so the paths come from the settings
    // alone.
    frontend::FrontEndPaths paths = frontend::frontEndPaths(settings, [](std::string_view) { return std::optional<std::string>(); });
    // When open fails, exactly one reason is reported, chosen in this order: the engine's own
    // failure; the first unreadable data file, unless it is the prosody file; the last prosody
    // message; a general sentence.
    if (frontEnd_.open(paths, rate, pitch)) {
        // Even on success each prosody message is reported and joined into the notice, so messages
        // A and B give the notice "A. B".
        for (const std::string& message : messages_) {
            services_.failures.report(message, message);
            notice_ += (notice_.empty() ? "" : ". ") + message;
        }
        return true;
    }
    // The prosody file's own message tells of its absence.
    if (!engine_.failure().empty()) fail(engine_.failure());
    else if (!missingFile_.empty() && missingFile_ != paths.prosody) fail("falta o arquivo " + missingFile_ + " (" + missingReason_ + ")");
    else if (!messages_.empty()) fail(messages_.back());
    else fail("a configura\xE7\xE3o da pros\xF3" "dia est\xE1 errada");
    return false;
}

void NaturalVoiceServer::stop() {
    // Closing only an open front end lets start call stop unconditionally.
    if (frontEnd_.isOpen()) frontEnd_.close();
}

void NaturalVoiceServer::speak(std::string_view text) {
    if (!frontEnd_.speak(text)) {
        // The user's text of the report carries the whole refused text.
        services_.failures.report("natural voice refused", "A voz natural recusou parte do texto: " + std::string(text));
    }
}

bool NaturalVoiceServer::speaking() { return frontEnd_.busy(); }

void NaturalVoiceServer::silence() { frontEnd_.stop(); }

}  // namespace oralix
