// MIDI in the real program: a short melody played by roteirix --headless and recorded with
// --audio FILE, each note measured for its fundamental frequency; a script that ends with the
// output open still ends; a sound bank that is missing stops the script with the reason, heard.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/wave_file.h"

namespace {

namespace fs = std::filesystem;

std::string midiCliSlurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The recording as mono samples in [-1, 1].
struct MidiCliSound {
    int rate = 0;
    std::vector<double> samples;
};

MidiCliSound midiCliMono(const std::string& file) {
    MidiCliSound out;
    oralix::WaveView wave;
    std::string reason;
    if (!oralix::parseWave(file, wave, reason)) return out;
    const auto& l = wave.layout;
    out.rate = l.rate;
    size_t bytes = static_cast<size_t>(l.bits / 8), frame = bytes * static_cast<size_t>(l.channels);
    for (size_t at = 0; at + frame <= wave.samples.size(); at += frame) {
        double sum = 0;
        for (int c = 0; c < l.channels; ++c) {
            const auto* p = reinterpret_cast<const unsigned char*>(wave.samples.data() + at + static_cast<size_t>(c) * bytes);
            sum += bytes == 2 ? static_cast<int16_t>(p[0] | p[1] << 8) / 32768.0 : (p[0] - 128) / 128.0;
        }
        out.samples.push_back(sum / l.channels);
    }
    return out;
}

// The fundamental of a window by autocorrelation: the shortest lag (periods of 80-1200 Hz)
// whose normalised correlation is a peak within 10% of the best; 0 for a quiet or unpitched
// window.
double midiCliPitch(const std::vector<double>& s, size_t from, size_t length, int rate) {
    double energy = 0;
    for (size_t i = from; i < from + length; ++i) energy += s[i] * s[i];
    if (std::sqrt(energy / static_cast<double>(length)) < 0.005) return 0;
    size_t minLag = static_cast<size_t>(rate / 1200), maxLag = static_cast<size_t>(rate / 80);
    size_t n = length - maxLag - 1;
    std::vector<double> r(maxLag + 2, 0.0);
    double best = 0;
    for (size_t lag = minLag; lag <= maxLag + 1; ++lag) {
        double num = 0, e1 = 0, e2 = 0;
        for (size_t i = from; i < from + n; ++i) {
            num += s[i] * s[i + lag];
            e1 += s[i] * s[i];
            e2 += s[i + lag] * s[i + lag];
        }
        r[lag] = num / std::sqrt(e1 * e2 + 1e-12);
        if (lag <= maxLag) best = std::max(best, r[lag]);
    }
    if (best < 0.6) return 0;
    for (size_t lag = minLag + 1; lag <= maxLag; ++lag) {
        if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
            double denom = r[lag - 1] - 2 * r[lag] + r[lag + 1];
            double shift = denom == 0 ? 0 : 0.5 * (r[lag - 1] - r[lag + 1]) / denom;
            return rate / (static_cast<double>(lag) + shift);
        }
    }
    return 0;
}

// The stretches of steady pitch at least `minMs` long, in order: their median frequency.
std::vector<double> midiCliNotes(const MidiCliSound& sound, int minMs) {
    const size_t window = static_cast<size_t>(sound.rate / 25), hop = static_cast<size_t>(sound.rate / 50);  // 40 ms, 20 ms
    std::vector<double> notes, run;
    auto close = [&] {
        if (static_cast<int>(run.size()) * 20 >= minMs) {
            std::sort(run.begin(), run.end());
            notes.push_back(run[run.size() / 2]);
        }
        run.clear();
    };
    for (size_t at = 0; at + window < sound.samples.size(); at += hop) {
        double f = midiCliPitch(sound.samples, at, window, sound.rate);
        if (f > 0 && !run.empty() && std::abs(f / run.back() - 1) < 0.03) {
            run.push_back(f);
            continue;
        }
        close();
        if (f > 0) run.push_back(f);
    }
    close();
    return notes;
}

class MidiCli : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "oralix-midi-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        fs::create_directories(dir_ / "home");
    }
    void TearDown() override { fs::remove_all(dir_); }

    struct Run {
        int status = -1;
        std::string err, log, audio;
    };
    Run run(const std::string& script, const std::string& ini = "") {
        std::ofstream(dir_ / "s.txt", std::ios::binary) << script;
        std::ofstream(dir_ / "home" / "Oralix.ini", std::ios::binary) << ini;
        std::string cmd = "cd '" + dir_.string() + "' && ORALIX_HOME='" + (dir_ / "home").string() + "' '" + ORALIX_BIN_DIR +
                          "/roteirix' --headless --audio som.wav --speech-log fala.txt s.txt >out.txt 2>err.txt </dev/null";
        int rc = std::system(cmd.c_str());
        Run r;
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        r.err = midiCliSlurp(dir_ / "err.txt");
        r.log = midiCliSlurp(dir_ / "fala.txt");
        r.audio = midiCliSlurp(dir_ / "som.wav");
        return r;
    }

    fs::path dir_;
};

TEST_F(MidiCli, AMelodyIsRecordedWithTheNotesItsKeysName) {
    // A4, C4 and E5 on the flute (program 73), each held for 600 ms; the end is silent.
    Run r = run(
        "midi inicia\r\nmidi tt 1 73\r\n"
        "midi nl 1 69 110\r\nespera ms 600\r\nmidi nd 1 69\r\n"
        "midi nl 1 60 110\r\nespera ms 600\r\nmidi nd 1 60\r\n"
        "midi nl 1 76 110\r\nespera ms 600\r\nmidi nd 1 76\r\n"
        "espera ms 200\r\nmidi termina\r\ntermina mudo\r\n");
    ASSERT_EQ(r.status, 0) << r.err;
    MidiCliSound sound = midiCliMono(r.audio);
    ASSERT_GT(sound.rate, 0);
    // Every note was heard for nearly its time, each after the other.
    EXPECT_GE(sound.samples.size(), static_cast<size_t>(sound.rate) * 18 / 10);
    std::vector<double> notes = midiCliNotes(sound, 300);
    const double expected[] = {440.0, 261.63, 659.26};
    ASSERT_EQ(notes.size(), std::size(expected)) << "notes found: " << ::testing::PrintToString(notes);
    for (size_t i = 0; i < notes.size(); ++i) EXPECT_NEAR(notes[i], expected[i], expected[i] * 0.015) << "note " << i + 1;
}

TEST_F(MidiCli, AScriptThatLeavesTheOutputOpenStillEnds) {
    Run r = run("midi inicia\r\nmidi nl 1 69 100\r\nespera ms 300\r\ntermina mudo\r\n");
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<double> notes = midiCliNotes(midiCliMono(r.audio), 100);
    ASSERT_FALSE(notes.empty());
    EXPECT_NEAR(notes[0], 440.0, 440.0 * 0.015);
}

TEST_F(MidiCli, AMissingSoundBankStopsTheScriptAndTheUserHearsWhy) {
    Run r = run("midi inicia\r\nescreve \"depois\"\r\n", "[MIDI]\r\nFONTEDESOM=" + (dir_ / "nada.sf2").string() + "\r\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("nada.sf2 não existe"), std::string::npos) << r.err;
    EXPECT_NE(r.log.find("nada.sf2 não existe"), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("depois"), std::string::npos);
}

}  // namespace
