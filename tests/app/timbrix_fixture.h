// timbrix as its user drives it: the real program headless in a fresh ORALIX_HOME with a key
// script; what it wrote, said, played, left on the screen, and what the per-user registry holds
// afterwards (read back with the project's `reg`).
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace timbrix_testing {

namespace fs = std::filesystem;

inline const std::string kDefault = "HKEY_CURRENT_USER\\AppEvents\\Schemes\\Apps\\.Default\\";
inline const std::string kExplorer = "HKEY_CURRENT_USER\\AppEvents\\Schemes\\Apps\\Explorer\\";
inline const std::string kSuccess = "Configurado com sucesso.";

struct TimbrixOutcome {
    int status = -1;
    std::string out;     // what the program wrote, UTF-8
    std::string speech;  // the speech log, UTF-8
    std::vector<std::string> rows;  // the screen when it ended: 25 rows, UTF-8, trailing blanks cut

    // The texts of the speech log's "speak: " lines, in order.
    std::vector<std::string> spoken() const {
        std::vector<std::string> out;
        std::istringstream in(speech);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("speak: ", 0) == 0) out.push_back(line.substr(7));
        return out;
    }
    // What was spoken right after the first `text` said at or after the `nth` time (0-based).
    std::string spokenAfter(const std::string& text, int nth = 0) const {
        std::vector<std::string> s = spoken();
        for (size_t i = 0; i + 1 < s.size(); ++i)
            if (s[i] == text && nth-- == 0) return s[i + 1];
        return "(" + text + " not spoken)";
    }
    bool said(const std::string& text) const { return speech.find("speak: " + text + "\n") != std::string::npos; }
    // Row r (1-based) of the final screen.
    std::string row(int r) const { return r >= 1 && r <= static_cast<int>(rows.size()) ? rows[r - 1] : ""; }
    std::string screen() const {
        std::string s;
        for (size_t i = 0; i < rows.size(); ++i) s += std::to_string(i + 1) + ": " + rows[i] + "\n";
        return s;
    }
};

class Timbrix : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "oralix-timbrix-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        home_ = tmpl;
    }
    void TearDown() override { fs::remove_all(home_); }

    static std::string slurp(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    std::string quoted(const fs::path& p) const { return "'" + p.string() + "'"; }

    // Runs timbrix with the keys (key-script syntax) and records its sound, speech and screen.
    // When the keys run out before the program ends, it ends there and the screen is as the
    // user saw it at that moment.
    TimbrixOutcome timbrix(const std::string& keys) {
        std::ofstream(home_ / "keys.txt", std::ios::binary) << keys;
        fs::remove(home_ / "tela.txt");
        std::string cmd = "cd " + quoted(home_) + " && ORALIX_HOME=" + quoted(home_) + " " +
                          quoted(programs_ / "timbrix") +
                          " --headless --audio som.wav --speech-log fala.txt --screen-dump tela.txt"
                          " --keys-file keys.txt >out.txt 2>err.txt </dev/null";
        TimbrixOutcome r;
        int rc = std::system(cmd.c_str());
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        r.out = slurp(home_ / "out.txt");
        r.speech = slurp(home_ / "fala.txt");
        std::istringstream dump(slurp(home_ / "tela.txt"));
        for (std::string line; std::getline(dump, line);) r.rows.push_back(line);
        return r;
    }
    // Runs the project's reg with the arguments; its output (Windows-1252).
    std::string reg(const std::string& args) {
        std::string cmd = "cd " + quoted(home_) + " && ORALIX_HOME=" + quoted(home_) + " " +
                          quoted(programs_ / "reg") + " " + args + " >reg.txt 2>&1 </dev/null";
        (void)std::system(cmd.c_str());
        return slurp(home_ / "reg.txt");
    }
    // The default value of a key as `reg query` shows it, or nothing when the key has none.
    std::optional<std::string> valueOf(const std::string& key) {
        std::string out = reg("query '" + key + "' /ve");
        size_t p = out.find("REG_SZ");
        if (p == std::string::npos) return std::nullopt;
        std::string v = out.substr(p + 6);
        v = v.substr(0, v.find('\r'));
        size_t start = v.find_first_not_of(' ');
        return start == std::string::npos ? "" : v.substr(start);
    }
    // Sets the default value of a key, as timbrix does.
    void setValue(const std::string& key, const std::string& value) { reg("add '" + key + "' /ve /d '" + value + "' /f"); }
    // A short wave file of 8-bit samples 60, 200, 60, 200, … in C:\sons on the per-user drive.
    void writeSound(const std::string& name) {
        fs::create_directories(home_ / "drive_c" / "sons");
        std::string samples;
        for (int i = 0; i < 2000; ++i) samples += static_cast<char>(i % 2 ? 200 : 60);
        auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
        std::string wave = "RIFF" + le32(36 + samples.size()) + "WAVEfmt " + le32(16) +
                           std::string{1, 0, 1, 0} + le32(11025) + le32(11025) + std::string{1, 0, 8, 0} + "data" +
                           le32(samples.size()) + samples;
        std::ofstream(home_ / "drive_c" / "sons" / name, std::ios::binary) << wave;
    }
    // The program's folder on drive C:.
    fs::path programFolder() const { return home_ / "drive_c" / "oxhome" / "timbrix"; }

    fs::path home_;
    // The folder of the timbrix and reg that run: the build's, or an installation's bin/.
    fs::path programs_ = ORALIX_BIN_DIR;
};

// Main menu: Enter on item 1; event menu: Down to event 13 ("Exclamação").
inline const std::string kToExclamation =
    "{Enter}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}";
inline const std::string kLeave = "{Esc}{Esc}s";

}  // namespace timbrix_testing
