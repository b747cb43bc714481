// The speech core: start and shutdown, the built-in route that cuts a text into words, numbers
// and symbols, and the short calls built on it.
#include "speech/speech.h"

#include "base/text.h"
#include "platform/power_status.h"
#include "speech/feedback_sounds.h"
#include "speech/number_words.h"

namespace oralix {

namespace {

// Letters, blanks and every byte 128-255: what a run of words is made of.
bool isPhraseChar(char c) { return c == ' ' || isAsciiLetter(c) || static_cast<unsigned char>(c) >= 128; }
// A run of letters and high bytes only, without the blank; speak uses it to drop a hyphen only
// when a letter follows at once.
bool isWordLetter(char c) { return isAsciiLetter(c) || static_cast<unsigned char>(c) >= 128; }
// Control codes without a sound.
bool isSilentCode(unsigned char c) { return (c >= 1 && c <= 11) || (c >= 13 && c <= 31); }
// Any non-empty value whose first character is not N or n counts as on, so "S" is on, "N" is off
// and an empty or absent setting is off.
bool flagOn(std::string_view s) { return !s.empty() && upperChar(s[0]) != 'N'; }
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

// The tick wave is built once from a seed taken from the monotonic clock (the product wraps in 32
// bits), so it can differ from run to run; the edge wave is built once and reused.
Speech::Speech(Console& console, SpeechLog& log, WaveQueue& queue, Files& files)
    : console_(console), log_(log), queue_(queue), files_(files),
      tick_(buildTickWave(static_cast<uint32_t>(console.clock().monotonicMs()) * 2654435761u + 12345u)), edge_(buildEdgeWave()) {}

// ---------------------------------------------------------------------------------------------
// Settings.

void Speech::loadSpeedParameters() {
    // Reads the parameters for the current speed_, so speed_ must be set first; two of them are
    // copied onto the wave queue, which plays with them.
    params_ = readSpeedParameters(*settings_, speed_);
    queue_.cutSpeech = params_.cutSpeech;
    queue_.fastMode = params_.fastMode;
}

// ---------------------------------------------------------------------------------------------
// Start and shutdown.

void Speech::startSpeech(int speed, std::string_view promptsFolder) {
    // settings_ is dereferenced here, so it must be connected before startSpeech.
    settings_->chooseLegacy();
    if (speed <= 0) speed = toInteger(settings_->read("TRADUTOR", "VELOCIDADE")).value_or(0);
    // A speed of zero or less falls back to the setting; anything outside 1-5 then becomes 3, e.g.
    // a setting of 7 or none at all gives 3.
    speed_ = speed <= 0 || speed > 5 ? 3 : speed;
    loadSpeedParameters();

    promptsFolder_.assign(promptsFolder);
    // The trailing backslash lets names be appended directly; an empty prompts folder stays empty.
    if (!promptsFolder_.empty() && promptsFolder_.back() != '\\') promptsFolder_ += '\\';
    lettersFolder_ = settings_->read("TRADUTOR", "DIRLETRAS");
    if (lettersFolder_.empty()) lettersFolder_ = "c:\\oxhome\\som\\letras";
    // Safe to read back() here because the line before leaves the folder non-empty.
    if (lettersFolder_.back() != '\\') lettersFolder_ += '\\';
    // The voice opens once the letters folder is known: when it fails, its report is spelled
    // from the letters.
    if (int error = voice_->open(params_); error != 0) voiceFailed(error);

    // Reset first, so that a server that fails to start leaves every call on the built-in route.
    serverActive_ = false;
    if (flagOn(settings_->read("TRADUTOR", "SAPI"))) {
        auto number = [&](const char* key) { return toInteger(settings_->read("SERVFALA", key)).value_or(0); };
        int voice = number("VOZ"), rate = number("VELOCIDADE"), pitch = number("TOM"), type = number("TIPOSAPI");
        // For any server type but 4, a rate above 10 is replaced by 0.
        if (type != 4 && rate > 10) rate = 0;
        if (server_) serverActive_ = server_->start(voice, rate, pitch, type);
        serverType_ = type;
    }
    reportMissingLetters();
    // What went wrong in opening the chosen voice is heard: from the built-in voice when the
    // server did not open (the user hears another voice than the one chosen), else from the server.
    if (server_ && flagOn(settings_->read("TRADUTOR", "SAPI"))) {
        std::string notice = server_->startNotice();
        if (!notice.empty()) speak(notice);
    }
}

// Current speech is let finish first (a waiting key cuts it short through isSpeaking), then
// everything is stopped, the server before the built-in voice.
void Speech::shutdownSpeech() {
    waitUntilSilent();
    stopSpeech();
    if (serverActive_ && server_) server_->stop();
    serverActive_ = false;
    voice_->close();
}

// ---------------------------------------------------------------------------------------------
// Files of sounds.

std::string Speech::characterSoundPath(unsigned char code) {
    // The letter sound is named by the decimal code, e.g. 65 gives "_65.wav" in the letters
    // folder; when that file is missing "_unknown.wav" is used without checking it exists.
    std::string path = hostPath(lettersFolder_ + "_" + decimal(code) + ".wav");
    if (files_.fileExists(path)) return path;
    return hostPath(lettersFolder_ + "_unknown.wav");
}

// Waiting for pending server speech first keeps a recording from playing over it.
bool Speech::playNamed(std::string_view name) {
    waitServerPending();
    // A name starting with "_" comes from the letters folder, any other from the prompts folder:
    // "_zero" becomes lettersFolder_ + "_zero.wav".
    std::string file = (!name.empty() && name[0] == '_' ? lettersFolder_ : promptsFolder_) + std::string(name) + ".wav";
    return playSoundFile(hostPath(file)) == 0;
}

void Speech::playCharacterSound(unsigned char code) {
    // Codes 1-11 and 13-31 make no sound; 0 and 12 still get a letter sound.
    if (isSilentCode(code)) return;
    playSoundFile(characterSoundPath(code));
}

// ---------------------------------------------------------------------------------------------
// Speaking.

void Speech::speak(std::string_view text) {
    // A key press wins: a text spoken while a key is waiting produces no sound.
    if (console_.keyWaiting()) {
        stopSpeech();
        return;
    }
    Call call(*this);
    // Only when call.outer() holds is the text logged, so speakChar and playNamed calls made while
    // speaking add no entries of their own.
    if (call.outer()) log_.record("speak", text);
    // With the server, the whole text goes out in one call after earlier speech ends;
    // serverPending_ makes the next recorded sound wait for it.
    if (serverActive_ && server_) {
        waitUntilSilent();
        if (!console_.keyWaiting()) {
            server_->speak(text);
            serverPending_ = true;
        }
        return;
    }

    std::string t(text);
    // The added blank means a last character always has one after it, which the hyphen test below
    // relies on.
    t += ' ';
    std::string_view rest = t;
    // stopSpeech sets stop_, ending this loop between pieces.
    stop_ = false;
    char previous = ' ';
    int repeats = 0;
    while (!stop_ && !rest.empty()) {
        if (console_.keyWaiting()) {
            stopSpeech();
            return;
        }
        // Leading zeros are said one by one before any number: "007" gives zero, zero, then the
        // run "7".
        while (!rest.empty() && rest[0] == '0') {
            playNamed("_zero");
            rest.remove_prefix(1);
        }
        if (rest.empty()) break;
        char c = rest[0];
        // A run starts at 1-9 and takes the digits and hyphens after it, zeros included, so "105"
        // is one number.
        if (c >= '1' && c <= '9') {
            size_t n = 0;
            while (n < rest.size() && (isDigit(rest[n]) || rest[n] == '-')) ++n;
            sayNumberRun(rest.substr(0, n));
            rest.remove_prefix(n);
            continue;
        }
        if (isPhraseChar(c)) {
            size_t n = 0;
            while (n < rest.size() && isPhraseChar(rest[n])) ++n;
            std::string_view run = rest.substr(0, n);
            if (upperCase(run) == "WWW") {
                spell(run);
            } else if (!trim(run).empty()) {
                voice_->speakWords(run.substr(0, 999));
            }
            rest.remove_prefix(n);
            // "bem-vindo": the hyphen between two words is not read.
            if (rest.size() >= 2 && rest[0] == '-' && isWordLetter(rest[1])) rest.remove_prefix(1);
            continue;
        }

        // A symbol or a control character. The same symbol over and over becomes a tick.
        bool asBlank = false;
        // previous and repeats change only here, so the same symbol still counts as repeated
        // across words between. For "-----" the first four hyphens are said and the fifth plays a
        // tick.
        if (c == previous) {
            if (++repeats > 3) {
                playTick();
                asBlank = true;
            }
        } else {
            repeats = 0;
            previous = c;
        }
        if (!asBlank) {
            // The next character is taken as a blank when at most two remain, i.e. for a final
            // hyphen; a digit after the hyphen gives "_MENOS", so "-5" is minus then five.
            if (c == '-') {
                char next = rest.size() <= 2 ? ' ' : rest[1];
                if (next == ' ' || next == '-') punctuation(rest);
                else if (isDigit(next)) playNamed("_MENOS");
                else speakChar('-');
            } else if (startsWith(rest, "://")) {
                speakChar(':');
            } else if (c == '(' || c == ')' || c == ',' || c == '.' || c == ':' || c == ';') {
                punctuation(rest);
            } else if (c == ' ' || c == '\r' || c == '\n') {
                // nothing to say
            } else if (c == '\t') {
                playNamed("_FON9");
            } else if (!console_.keyWaiting()) {
                speakChar(static_cast<unsigned char>(c));
            }
        }
        rest.remove_prefix(1);
    }
}

// Digits (and hyphens among them): read as one number, or spelled when they hold a hyphen or
// are 7 or more characters long.
void Speech::sayNumberRun(std::string_view digits) {
    // "12-34" and "1234567" are spelled; "123" becomes n = 123 and is said as words.
    if (digits.find('-') != std::string_view::npos || digits.size() >= 7) {
        spell(digits);
        return;
    }
    uint32_t n = 0;
    for (char d : digits) n = n * 10 + static_cast<uint32_t>(d - '0');
    playRecordedWords(oralix::numberToWords(n), false);
}

// The text begins with the punctuation character: it is said, then the pause it calls for.
void Speech::punctuation(std::string_view rest) {
    if (console_.keyWaiting()) return;
    // Waiting for silence first makes the pause follow the sound of the mark.
    waitUntilSilent();
    char p = rest[0];
    speakChar(static_cast<unsigned char>(p));
    if (p == '(' || p == ')' || p == ':' || p == ';') pauseMs(params_.colonPauseMs);
    else if (p == ',' || p == '-') pauseMs(params_.commaPauseMs);
    else if (p == '.' && rest.size() > 1 && rest[1] == ' ') pauseMs(params_.periodPauseMs);
}

// The text is written and flushed before it is spoken, so it is on screen while heard.
void Speech::speakWrite(std::string_view text) {
    console_.writeChars(text);
    console_.flush();
    speak(text);
}

void Speech::speakWriteLine(std::string_view text) {
    speakWrite(text);
    console_.writeLineBreak();
}

void Speech::speakWriteNumber(int64_t n) {
    // number_ is a member buffer reused on each call.
    number_.clear();
    appendDecimal(number_, n);
    speakWrite(number_);
}

void Speech::spell(std::string_view text) {
    if (console_.keyWaiting()) return;
    Call call(*this);
    if (call.outer()) log_.record("spell", text);
    for (char c : text) {
        if (console_.keyWaiting()) return;
        if (c == '\t') playNamed("_FON9");
        else speakChar(static_cast<unsigned char>(c));
    }
}

void Speech::speakChar(unsigned char code) {
    Call call(*this);
    if (call.outer()) log_.record("char", decimal(code));
    waitServerPending();
    playCharacterSound(code);
}

bool Speech::playPrompt(std::string_view name) {
    Call call(*this);
    if (call.outer()) log_.record("prompt", name);
    return playNamed(name);
}

// Same folder rule as playNamed, checking the file without playing it.
bool Speech::promptExists(std::string_view name) {
    std::string file = (!name.empty() && name[0] == '_' ? lettersFolder_ : promptsFolder_) + std::string(name) + ".wav";
    return files_.fileExists(hostPath(file));
}

// ---------------------------------------------------------------------------------------------
// Silence, stopping and waiting.

bool Speech::isSpeaking() {
    // A waiting key stops all speech and reports silence, so every wait built on this ends at once
    // on a key press.
    if (console_.keyWaiting()) {
        stopSpeech();
        return false;
    }
    return queue_.waveBusy() || (serverActive_ && server_ && server_->speaking());
}

void Speech::waitServerPending() {
    if (!serverPending_) return;
    waitUntilSilent();
    serverPending_ = false;
}

void Speech::waitUntilSilent() {
    while (isSpeaking()) console_.delayMs(10);
}

void Speech::playWaveAndWait(std::string_view wave) {
    waitServerPending();
    queue_.playWaveMemory(wave);
    waitUntilSilent();
}

void Speech::stopSpeech() {
    queue_.waveStop();
    stop_ = true;
    // Server type 3 is sent silence even when it does not report speaking.
    if (serverActive_ && server_ && (server_->speaking() || serverType_ == 3)) server_->silence();
}

void Speech::playTick() {
    Call call(*this);
    if (call.outer()) log_.record("tick");
    waitServerPending();
    // The cutSpeech flag is saved, cleared while the tick plays and restored, so the tick plays
    // with it off whatever the speed parameters set.
    bool cut = queue_.cutSpeech;
    queue_.cutSpeech = false;
    playWaveAndWait(tick_);
    queue_.cutSpeech = cut;
}

void Speech::edgeTone() {
    Call call(*this);
    if (call.outer()) log_.record("edge");
    waitServerPending();
    while (console_.keyWaiting()) console_.nextKey();
    playWaveAndWait(edge_);
}

unsigned char Speech::readKeyEcho() {
    // Reads a key, silences whatever was speaking, then says the key's character.
    unsigned char k = console_.nextKey();
    stopSpeech();
    stopSpeech();
    speakChar(k);
    return k;
}

void Speech::pauseMs(int ms) {
    // The pause runs in 50 ms steps, dropping any remainder (120 gives 100 ms); once a key waits
    // the steps pass without delay.
    for (int i = 0; i < ms / 50; ++i)
        if (!console_.keyWaiting()) console_.delayMs(50);
}

// ---------------------------------------------------------------------------------------------
// Touch tones and battery.

void Speech::dialTones(std::string_view text) {
    // fastMode is saved, cleared during dialling and restored afterwards.
    bool fast = queue_.fastMode;
    queue_.fastMode = false;
    for (char c : text) {
        if (console_.keyWaiting()) break;  // a key press ends the dialling too
        char u = upperChar(c);
        if (isDigit(u) || u == '#' || u == '*') {
            // The star has file "dtmf_X.wav"; digits and # use their own character. Each tone is
            // followed by 100 ms, a comma by one second, and other characters are ignored.
            std::string file = lettersFolder_ + "dtmf_" + (u == '*' ? 'X' : u) + ".wav";
            playSoundFile(hostPath(file));
            waitUntilSilent();
            pauseMs(100);
        } else if (u == ',') {
            pauseMs(1000);
        }
    }
    queue_.fastMode = fast;
}

void Speech::speakBattery() {
    // With no battery "_SEMBAT" plays, else the percent, e.g. "80%"; the mains-off prompt plays in
    // either case.
    PowerStatus power = readPowerStatus(powerSupplyFolder);
    if (!power.hasBattery) playPrompt("_SEMBAT");
    else speak(decimal(power.percent) + "%");
    if (power.mainsOff) playPrompt("_SEMENER");
}

}  // namespace oralix
