// Numbers, times and dates said from the recorded words, joined into one wave per utterance.
#include "base/text.h"
#include "base/wave_file.h"
#include "speech/number_words.h"
#include "speech/speech.h"

namespace oralix {

namespace {

// When the next recording would push the held samples past this cap, the held ones are played
// first, so one utterance can become several waves.
constexpr size_t kMaxJoined = 30000;  // samples joined before they are played

// The words as said: the last "um" and "dois" become "uma" and "duas" in the feminine.
std::string saidWords(std::string_view words, bool feminine) {
    std::string w(trim(words));
    if (feminine) {
        size_t space = w.rfind(' ');
        // With no space the whole text is the last word; for "vinte e um" only "um" is checked,
        // giving "vinte e uma".
        std::string_view last = std::string_view(w).substr(space == std::string::npos ? 0 : space + 1);
        if (last == "um") w += 'a';
        // The last three characters "ois" are replaced, so "dois" becomes "duas".
        if (last == "dois") w.replace(w.size() - 3, 3, "uas");
    }
    return w;
}

}  // namespace

std::string Speech::numberToWords(uint32_t n) { return oralix::numberToWords(n); }

int Speech::dayOfWeek(int day, int month, int year) { return oralix::dayOfWeek(day, month, year); }

void Speech::playRecordedWords(std::string_view words, bool feminine) {
    // A space at the front (or a second space in a row) gives an empty piece, which is not kept,
    // so "dois  mil" yields two words.
    std::vector<std::string_view> list;
    while (!words.empty()) {
        size_t space = words.find(' ');
        if (space != 0) list.push_back(words.substr(0, space));
        if (space == std::string_view::npos) break;
        words.remove_prefix(space + 1);
    }
    std::string samples, file, error;
    // Wraps the held samples in an 11025 Hz, 8-bit, mono header, plays them, waits for silence,
    // then empties the buffer for the next group.
    auto play = [&] {
        if (samples.empty()) return;
        playWaveAndWait(pcmWaveHeader(11025, 8, 1, static_cast<uint32_t>(samples.size())) + samples);
        waitUntilSilent();
        samples.clear();
    };
    for (size_t i = 0; i < list.size(); ++i) {
        // A waiting key ends the utterance before the next word, and samples already joined are
        // returned from without being played.
        if (console_.keyWaiting()) return;
        std::string name = recordedWordName(list[i]);
        if (feminine && i + 1 == list.size()) {
            if (name == "_um") name = "_uma";
            if (name == "_dois") name = "_duas";
        }
        std::string path = hostPath(lettersFolder_ + name + ".wav");
        WaveView recording;
        if (!files_.readFile(path, file, error)) {
            // The report tells a file that is absent apart from one that exists but cannot be
            // read.
            failures_.fileFailed(path, files_.fileExists(path) ? error : "n\xE3o existe");
            continue;
        }
        if (!parseSpeechRecording(file, recording, error)) {
            failures_.fileFailed(path, error);
            continue;
        }
        // A recording cut short is still joined with the samples it has.
        if (!recording.complete) failures_.fileFailed(path, kWaveDataCutShort);
        // The length is taken as a 16-bit value; no recording adds more than one buffer.
        size_t count = std::min(recording.samples.size() & 0xFFFF, kMaxJoined);
        // With 25000 samples held and 8000 more coming, the 25000 are played first and the 8000
        // start a new group.
        if (samples.size() + count > kMaxJoined) play();
        samples.append(recording.samples.substr(0, count));
    }
    play();
}

void Speech::speakNumberWords(std::string_view words, bool feminine) {
    Call call(*this);
    // The log line carries the feminine forms that are actually heard.
    if (call.outer()) log_.record("speak", saidWords(words, feminine));
    playRecordedWords(words, feminine);
}

void Speech::speakTime(int hours, int minutes) {
    Call call(*this);
    // Negative values are taken as 0.
    uint32_t h = hours < 0 ? 0 : static_cast<uint32_t>(hours), m = minutes < 0 ? 0 : static_cast<uint32_t>(minutes);
    std::string hourWords = oralix::numberToWords(h), minuteWords = oralix::numberToWords(m);
    if (call.outer()) {
        // Hours are feminine and minutes masculine, and 0 or 1 takes the singular: 2:01 is logged
        // as "duas horas um minuto".
        std::string said = saidWords(hourWords, true) + (h < 2 ? " hora" : " horas");
        if (m != 0) said += " " + saidWords(minuteWords, false) + (m < 2 ? " minuto" : " minutos");
        log_.record("speak", said);
    }
    playRecordedWords(hourWords, true);
    playNamed(h < 2 ? "_hora" : "_horas");
    // On the hour only the hours are said.
    if (m == 0) return;
    playRecordedWords(minuteWords, false);
    playNamed(m < 2 ? "_minuto" : "_minutos");
}

void Speech::speakCurrentTime() {
    LocalTime now = console_.clock().localTime();
    speakTime(now.hour, now.minute);
}

void Speech::speakDate(int day, int month, int year) {
    Call call(*this);
    std::string weekday(weekdayName(oralix::dayOfWeek(day, month, year)));
    // The month's recording is named by the first seven characters of its name.
    std::string month7(monthName(month).substr(0, 7));
    std::string dayWords = oralix::numberToWords(day < 0 ? 0 : static_cast<uint32_t>(day));
    // Years of this century are said as "dois mil e" and the last two digits; any other year
    // is said whole, so that 1999 and 2100 are not misread.
    uint32_t y = year < 0 ? 0 : static_cast<uint32_t>(year);
    bool thisCentury = y >= 2000 && y <= 2099;
    if (call.outer()) {
        std::string said = weekday + " " + (day == 1 ? "primeiro" : saidWords(dayWords, false)) + " de " + std::string(monthName(month)) + " de ";
        said += saidWords(oralix::numberToWords(y), false);
        log_.record("speak", said);
    }
    playNamed("_" + weekday);
    if (day == 1) playNamed("_primeir");
    else playRecordedWords(dayWords, false);
    playNamed("_de");
    playNamed("_" + month7);
    playNamed("_de");
    if (!thisCentury) {
        playRecordedWords(oralix::numberToWords(y), false);
        return;
    }
    // 2024 plays "dois mil", "_e", then "vinte e quatro"; 2000 plays only "dois mil".
    playRecordedWords(oralix::numberToWords(2000), false);
    if (y > 2000) playNamed("_e");
    if (y % 100 != 0) playRecordedWords(oralix::numberToWords(y % 100), false);
}

void Speech::speakCurrentDate() {
    LocalTime now = console_.clock().localTime();
    speakDate(now.day, now.month, now.year);
}

}  // namespace oralix
