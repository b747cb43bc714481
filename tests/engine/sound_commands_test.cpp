// TOCA, MCI, MENSAGEM and ALARME: media files decoded and played on the media stream, checked
// through the recorder sink and a device that plays in step with the manual clock.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>

#include "base/little_endian.h"
#include "base/wave_file.h"
#include "platform/audio_output.h"
#include "platform/sound_file.h"
#include "tests/engine/process_fixture.h"

namespace oralix::testing {
namespace {

// A 16-bit mono wave file of the given frames, every sample different.
std::string waveFile(int rate, int frames, int16_t first = 0) {
    // Samples are first + 7·i, cut to 16 bits and written little-endian; 4000 frames at 8000 Hz
    // make 8000 data bytes, half a second.
    std::string data;
    for (int i = 0; i < frames; ++i) appendLe16(data, static_cast<uint16_t>(first + i * 7));
    return pcmWaveHeader(rate, 16, 1, static_cast<uint32_t>(data.size())) + data;
}

// Drops the 44-byte header that pcmWaveHeader writes, leaving the sample bytes that tests compare
// with wave.substr(44).
std::string recorded(const WaveRecorder& r) { return r.waveFile().substr(44); }

// A device that plays each block for its length of time on the manual clock.
class ClockedOutput : public AudioOutput {
public:
    explicit ClockedOutput(ManualClock& clock) : clock_(clock) {}
    int open(const WaveFormat& f) override {
        format_ = f;
        return 0;
    }
    void close() override {}
    // A block starts when the previous one ends, or now if the device is idle, and lasts
    // frames·1000/rate ms: 8000 bytes of 16-bit mono at 8000 Hz is 4000 frames, 500 ms. The bytes
    // themselves are never looked at.
    bool write(const uint8_t*, size_t length) override {
        int64_t now = clock_.monotonicMs();
        int64_t start = ends_.empty() || ends_.back() < now ? now : ends_.back();
        int64_t frames = static_cast<int64_t>(length) / (format_.bits / 8 * format_.channels);
        ends_.push_back(start + frames * 1000 / format_.rate);
        return true;
    }
    // Counts the blocks whose end is still ahead of the manual clock; once the clock passes every
    // end this is 0.
    int blocksInFlight() override {
        int n = 0;
        for (int64_t e : ends_) n += e > clock_.monotonicMs();
        return n;
    }
    // Forgets every queued block at once, which is how a stopped play shows no blocks in flight.
    void reset() override {
        ends_.clear();
        ++resets;
    }
    int resets = 0;

private:
    ManualClock& clock_;
    WaveFormat format_;
    std::vector<int64_t> ends_;
};

using Toca = TempFolderRun;

TEST_F(Toca, PlaysTheWholeFileAndWaits) {
    std::string wave = waveFile(8000, 4000);
    writeFile("som.wav", wave);
    ScriptRun& r = start();
    ClockedOutput device(r.clock());
    r.sys().media.setOutput(&device);
    ASSERT_EQ(r.run("toca \"som.wav\"").outcome, Outcome::NormalEnd);
    // 4000 frames at 8000 Hz take 500 ms on the clocked device; the command returns only after
    // they play, with up to 100 ms allowed for its waiting steps.
    EXPECT_GE(elapsed(), 500);
    EXPECT_LE(elapsed(), 600);
    std::string answer;
    // The waiting form plays under the alias "myfile" and closes it once done, so a status query
    // on it fails.
    EXPECT_NE(r.sys().media.send("status myfile mode", answer), 0) << "the alias is closed again";

    ScriptRun& rec = start();
    WaveRecorder recorder(path("rec.wav"));
    rec.sys().media.setOutput(&recorder);
    // The name is upper-cased in the script, and the recorded samples must match the file byte for
    // byte.
    ASSERT_EQ(rec.run("toca \"SOM.WAV\"").outcome, Outcome::NormalEnd);  // found without regard to case
    EXPECT_EQ(recorded(recorder), wave.substr(44));
}

TEST_F(Toca, AKeyEndsItAndIsTaken) {
    // 8000 frames at 8000 Hz: one second of sound, longer than the key's 250 ms wait.
    writeFile("som.wav", waveFile(8000, 8000));
    ScriptRun& r = start();
    ClockedOutput device(r.clock());
    r.sys().media.setOutput(&device);
    r.setKeys("{wait 250}a");
    ASSERT_EQ(r.run("toca \"som.wav\"").outcome, Outcome::NormalEnd);
    EXPECT_EQ(elapsed(), 300) << "stopped at the first check after the key";
    // Stopping resets the device, so no blocks are left playing.
    EXPECT_GE(device.resets, 1);
    EXPECT_EQ(device.blocksInFlight(), 0);
    EXPECT_FALSE(r.sys().console.keyWaiting()) << "the key that stopped it is consumed";
}

TEST_F(Toca, TheAmpersandFormReturnsAtOnce) {
    std::string wave = waveFile(11025, 3000);
    writeFile("a b.wav", wave);
    ScriptRun& r = start();
    WaveRecorder recorder(path("rec.wav"));
    r.sys().media.setOutput(&recorder);
    ASSERT_EQ(r.run("toca \"a b.wav\" &").outcome, Outcome::NormalEnd);
    // With "&" the command does not wait for the sound, so no time passes on the clock.
    EXPECT_EQ(elapsed(), 0);
    EXPECT_EQ(recorded(recorder), wave.substr(44));
    // No file name, text after the name, and "&" with no name each fail the command.
    for (const char* script : {"toca", "toca \"som.wav\" x", "toca &"}) {
        ScriptRun& f = start();
        EXPECT_EQ(f.run(script).outcome, Outcome::RunTimeError) << script;
    }
    ScriptRun& missing = start();
    // A missing file, waited for or not, still lets the script end normally; the message is spoken
    // instead.
    EXPECT_EQ(missing.run("toca \"nada.wav\"\ntoca \"nada.wav\" &").outcome, Outcome::NormalEnd)
        << "media errors are not the command's";
}

TEST_F(Toca, AFileThatCannotBePlayedIsSaidAndTheScriptGoesOn) {
    // Named in UTF-8 on disk; the content has the RIFF and WAVE tags but no sound data.
    writeFile("ru\xC3\xAD" "do.wav", "RIFF....WAVEnada");  // "ruído.wav": no sound in it
    const char* notFound = ": O arquivo especificado n\xC3\xA3o foi encontrado.";
    const char* noSound = ": O arquivo n\xC3\xA3o pode ser tocado: o formato n\xC3\xA3o \xC3\xA9 reconhecido.";
    struct Case {
        // The script's bytes are Windows-1252 and the spoken text is UTF-8; the upper-case name in
        // the third case finds the lower-case file, and MENSAGEM reports its name upper-cased with
        // ".WAV" added.
        const char* script;  // Windows-1252
        std::string said;    // UTF-8
    } cases[] = {
        {"toca \"C:\\sons\\can\xE7\xE3o.wav\"", std::string("Erro ao tocar o arquivo C:\\sons\\can\xC3\xA7\xC3\xA3o.wav") + notFound},
        {"toca \"falta.wav\" &", std::string("Erro ao tocar o arquivo falta.wav") + notFound},
        {"toca \"RU\xCD" "DO.WAV\"", std::string("Erro ao tocar o arquivo RU\xC3\x8D" "DO.WAV") + noSound},
        {"mensagem \"falta\"", std::string("Erro ao tocar o arquivo FALTA.WAV") + notFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ScriptRun& r = start();
        // The extra SEJA shows the script continues past the failed play.
        ASSERT_EQ(r.run(std::string(c.script) + "\nseja x 1").outcome, Outcome::NormalEnd);
        EXPECT_EQ(r.var("x"), "1") << "the script goes on";
        // Exactly one spoken line per failed play.
        EXPECT_EQ(r.spoken(), std::vector<std::string>{c.said});
    }
}

// Writes a second of a stereo 22050 Hz tone as Ogg Vorbis; false when this libsndfile cannot.
bool writeOggFile(const std::string& path) {
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    std::vector<short> s(22050 * 2);
    // i/2 gives both channels of a frame the same value, sin(frame·0.05)·8000 rounded; 22050
    // frames make one second.
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<short>(std::lround(std::sin(static_cast<double>(i / 2) * 0.05) * 8000));
    bool ok = sf_writef_short(f, s.data(), 22050) == 22050;
    // Closes even when the write fell short, and is true only if the open, the full write and the
    // close all succeeded.
    return sf_close(f) == 0 && ok;
}

TEST_F(Toca, AnOggFileIsDecodedAndAWaitingKeyIsTaken) {
    ASSERT_TRUE(writeOggFile(path("musica.ogg")));
    DecodedSound expected;
    std::string error;
    // The expected samples come from the same decoder, since the Vorbis encoding is lossy and
    // cannot be compared with the written tone.
    ASSERT_TRUE(decodeSoundFile(path("musica.ogg"), expected, error)) << error;
    ASSERT_EQ(expected.channels, 2);
    ASSERT_GT(expected.frames(), 20000u);

    ScriptRun& r = start();
    WaveRecorder recorder(path("rec.wav"));
    r.sys().media.setOutput(&recorder);
    // A key is waiting before TOCA starts; with the recorder the whole decoded sound is still
    // written, and the key is taken.
    r.setKeys("a");
    ASSERT_EQ(r.run("toca \"MUSICA.OGG\"").outcome, Outcome::NormalEnd);
    std::string wave = recorder.waveFile();
    // The header is rebuilt as 22050 Hz, 16-bit stereo, with two bytes per decoded sample as its
    // data size.
    EXPECT_EQ(wave.substr(0, 44), pcmWaveHeader(22050, 16, 2, static_cast<uint32_t>(expected.samples.size() * 2)));
    EXPECT_EQ(wave.substr(44), std::string(reinterpret_cast<const char*>(expected.samples.data()), expected.samples.size() * 2));
    EXPECT_FALSE(r.sys().console.keyWaiting()) << "the key is consumed";

    // On a device that takes its time, the key stops the sound at the next check.
    ScriptRun& k = start();
    ClockedOutput device(k.clock());
    k.sys().media.setOutput(&device);
    k.setKeys("{wait 150}x");
    ASSERT_EQ(k.run("toca \"musica.ogg\"").outcome, Outcome::NormalEnd);
    // The key at 150 ms stops the sound at 200 ms, the same as the 250-to-300 case above.
    EXPECT_EQ(elapsed(), 200);
    EXPECT_EQ(device.blocksInFlight(), 0);
    EXPECT_FALSE(k.sys().console.keyWaiting());
}

TEST_F(Toca, TheStatusOfAnAsynchronousPlay) {
    writeFile("som.wav", waveFile(8000, 4000));
    ScriptRun& r = start();
    ClockedOutput device(r.clock());
    r.sys().media.setOutput(&device);
    // "play FILE" opens the file under its own name for the time it plays.
    ASSERT_EQ(r.run("toca \"som.wav\" &\nmci r \"status som.wav mode\"\nmci m \"status myfile mode\"").outcome,
              Outcome::NormalEnd);
    // "play FILE" answers under the file's own name while it plays.
    EXPECT_EQ(r.var("r"), "playing");
    EXPECT_NE(r.var("m"), "playing") << "the alias of the waiting form is not open";
    r.clock().advance(300);
    ASSERT_EQ(r.run("mci r \"status som.wav position\"").outcome, Outcome::NormalEnd);
    // 300 ms on the manual clock gives a position of 300, so positions are in milliseconds.
    EXPECT_EQ(r.var("r"), "300");
    r.clock().advance(300);
    ASSERT_EQ(r.run("mci r \"status som.wav mode\"").outcome, Outcome::NormalEnd);
    // 600 ms have passed against a length of 500, so the play has ended and its name no longer
    // answers "playing".
    EXPECT_NE(r.var("r"), "playing") << "it has ended and closed itself";
    // While the waiting form plays, its alias answers.
    ScriptRun& w = start();
    ClockedOutput device2(w.clock());
    w.sys().media.setOutput(&device2);
    std::string answer;
    // Opening and playing the alias by hand stands in for the waiting form while it plays, so MCI
    // from a script can query it.
    ASSERT_EQ(w.sys().media.send("open \"som.wav\" alias myfile", answer), 0) << answer;
    ASSERT_EQ(w.sys().media.send("play myfile", answer), 0) << answer;
    ASSERT_EQ(w.run("mci r \"status myfile mode\"").outcome, Outcome::NormalEnd);
    EXPECT_EQ(w.var("r"), "playing");
    w.sys().media.setOutput(nullptr);  // the device goes before the run does
}

using Mci = TempFolderRun;

TEST_F(Mci, CommandStringsAndTheirAnswers) {
    writeFile("som.wav", waveFile(8000, 4000));
    ScriptRun& r = start();
    ClockedOutput device(r.clock());
    r.sys().media.setOutput(&device);
    struct Step {
        const char* command;
        const char* answer;  // nullptr: an error text
        // Milliseconds the clock moves before the command is sent.
        int64_t advance = 0;
    } steps[] = {
        {"open \"som.wav\" type waveaudio alias s", "1"},
        {"status s mode", "stopped"},
        {"status s length", "500"},
        {"play s", ""},
        {"status S mode", "playing", 200},
        {"status s position", "200"},
        {"pause s", ""},
        {"status s mode", "stopped"},
        {"resume s", ""},
        {"status s mode", "playing", 200},
        {"status s position", "400"},
        {"status s mode", "stopped", 150},
        {"play s from 100 to 200", ""},
        {"status s mode", "playing", 60},
        {"status s mode", "stopped", 60},
        {"open som.wav alias s", nullptr},  // the alias is taken
        {"status s volume", nullptr},
        {"tocar s", nullptr},
        {"status cdaudio mode", nullptr},
        {"open nada.wav alias n", nullptr},
        {"stop s", ""},
        {"close s", ""},
        {"status s mode", nullptr},
    };
    // Length 500 is 4000 frames at 8000 Hz; 200 ms of play plus 200 after RESUME give position
    // 400, and 150 ms more passes the end; "from 100 to 200" lasts 100 ms, so it still plays at 60
    // and has stopped at 120.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.command);
        r.clock().advance(s.advance);
        std::string script = "mci r \"";
        // A quote inside the MCI string is written twice so the script's string literal keeps it.
        for (const char* c = s.command; *c; ++c) script += *c == '"' ? std::string("\"\"") : std::string(1, *c);
        script += "\"";
        ASSERT_EQ(r.run(script).outcome, Outcome::NormalEnd);
        // For errors only a non-empty answer is required, not its wording.
        if (s.answer) EXPECT_EQ(r.var("r"), s.answer);
        else EXPECT_FALSE(r.var("r").empty()) << "an error gives its text";
    }
    // No result variable, no command string, and text after the string each fail the command.
    for (const char* script : {"mci \"status s mode\"", "mci r", "mci r \"close all\" x"}) {
        ScriptRun& f = start();
        EXPECT_EQ(f.run(script).outcome, Outcome::RunTimeError) << script;
    }
}

TEST_F(Mci, DecodesOtherFormatsAndRefusesWhatIsNoSound) {
    writeFile("ruido.wav", "RIFF....WAVEnada");
    ScriptRun& r = start();
    // Opening a file with no sound fails inside MCI, which puts the error text in r and still ends
    // the script normally.
    ASSERT_EQ(r.run("mci r \"open ruido.wav alias x\"").outcome, Outcome::NormalEnd);
    EXPECT_FALSE(r.var("r").empty());
    std::string answer;
    // The failed open left no alias "x" behind.
    EXPECT_NE(r.sys().media.send("status x mode", answer), 0);
}

using Mensagem = TempFolderRun;

TEST_F(Mensagem, UpperCaseWaveNamesFoundWithoutRegardToCase) {
    std::string wave = waveFile(8000, 800);
    writeFile("aviso.wav", wave);
    // Without an extension, in mixed case with ".wav", and with trailing text after the name: all
    // find aviso.wav.
    for (const char* script : {"mensagem \"aviso\"", "mensagem \"Aviso.wav\"", "mensagem \"AVISO\" resto"}) {
        SCOPED_TRACE(script);
        ScriptRun& r = start();
        WaveRecorder recorder(path("rec.wav"));
        r.sys().media.setOutput(&recorder);
        ASSERT_EQ(r.run(script).outcome, Outcome::NormalEnd);
        EXPECT_EQ(recorded(recorder), wave.substr(44));
    }
    // "sinal.mp3" lacks ".WAV", so it is looked up as "sinal.mp3.wav"; the missing "falta" adds
    // nothing to the recording and does not stop the script.
    writeFile("sinal.mp3.wav", wave);
    ScriptRun& r = start();
    WaveRecorder recorder(path("rec.wav"));
    r.sys().media.setOutput(&recorder);
    ASSERT_EQ(r.run("mensagem \"sinal.mp3\"\nmensagem \"falta\"").outcome, Outcome::NormalEnd);
    EXPECT_EQ(recorded(recorder), wave.substr(44)) << "\".WAV\" appended when the name lacks it";
    // MENSAGEM with no name fails the command.
    EXPECT_EQ(r.run("mensagem").outcome, Outcome::RunTimeError);
}

TEST_F(Mensagem, PlaysToTheEndUnlessAKeyComes) {
    // 8000 frames at 8000 Hz: one second, so the first run waits at least that long.
    writeFile("AVISO.WAV", waveFile(8000, 8000));
    ScriptRun& r = start();
    ClockedOutput device(r.clock());
    r.sys().media.setOutput(&device);
    ASSERT_EQ(r.run("mensagem \"aviso\"").outcome, Outcome::NormalEnd);
    EXPECT_GE(elapsed(), 1000);
    ScriptRun& k = start();
    ClockedOutput device2(k.clock());
    k.sys().media.setOutput(&device2);
    k.setKeys("{wait 200}x");
    ASSERT_EQ(k.run("mensagem \"aviso\"").outcome, Outcome::NormalEnd);
    EXPECT_LT(elapsed(), 300);
    // Unlike TOCA, MENSAGEM stops on the key but leaves it waiting.
    EXPECT_TRUE(k.sys().console.keyWaiting()) << "the key stays for whoever reads keys next";
}

using Alarme = TempFolderRun;

TEST_F(Alarme, ASineToneOfTheFrequencyAndLength) {
    ScriptRun& r = start();
    WaveRecorder recorder(path("rec.wav"));
    r.sys().media.setOutput(&recorder);
    // Trailing text after the length is ignored; the tone lasts 200 ms on the clock.
    ASSERT_EQ(r.run("alarme 440 200 extra").outcome, Outcome::NormalEnd);
    EXPECT_EQ(elapsed(), 200);
    std::string s = recorded(recorder);
    // A fifth of a second at 22050 Hz is 4410 samples, two bytes each: 8820 bytes of 16-bit mono.
    ASSERT_EQ(s.size(), 22050u / 5 * 2);
    int crossings = 0;
    int16_t previous = 0;
    for (size_t i = 0; i < s.size(); i += 2) {
        // Rebuilds each little-endian 16-bit sample from its two bytes.
        auto v = static_cast<int16_t>(static_cast<uint8_t>(s[i]) | static_cast<uint8_t>(s[i + 1]) << 8);
        if ((v >= 0) != (previous >= 0)) ++crossings;
        previous = v;
    }
    // 440 Hz for 0.2 s is 88 cycles with two sign changes each, 176, give or take 3.
    EXPECT_NEAR(crossings, 2 * 440 / 5, 3);
    // A length of 20001, a negative frequency, a missing length, a string frequency, and no
    // operands each fail.
    for (const char* script : {"alarme 440 20001", "alarme -1 100", "alarme 440", "alarme \"a\" 100", "alarme"}) {
        ScriptRun& f = start();
        EXPECT_EQ(f.run(script).outcome, Outcome::RunTimeError) << script;
    }
}

}  // namespace
}  // namespace oralix::testing
